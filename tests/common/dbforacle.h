#pragma once
// TDbf, the dBase library earlier versions of the program used, as a second reader of our
// tables: the Pascal oracle (tests/dbf/dbforacle.pas) dumps a table in physical order and
// in the order of every tag it finds in the production index, and OurDump makes the same
// dump with our engine. One line per visible record, text in the table's code page.

#include "core/dbf/dbftable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::testing {

struct OracleDump {
    std::vector<std::string> tags;    // "NAME<TAB>expression<TAB>descending"
    std::vector<std::string> records; // "ORDER<TAB>recno<TAB>fields..."
};

inline OracleDump RunDbfOracle(const char* oracle, const QStringList& args) {
    QProcess p;
    p.start(QString::fromUtf8(oracle), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("dbforacle " + args.join(' ').toStdString() +
                                 " failed: " + p.readAllStandardError().toStdString());
    OracleDump d;
    const QByteArray out = p.readAllStandardOutput();
    for (const QByteArray& line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        std::string s = line.toStdString();
        if (s.rfind("#tag\t", 0) == 0)
            d.tags.push_back(s.substr(5));
        else if (s[0] != '#')
            d.records.push_back(s);
    }
    return d;
}

inline std::string UpperAsciiText(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The same dump from our engine (the table opened read-only).
inline OracleDump OurDump(const std::string& path) {
    namespace dbf = core::dbf;
    dbf::DbfTable t;
    t.Open(path, true);
    OracleDump d;
    auto line = [&](const std::string& order, std::uint32_t r) {
        std::string s = order + "\t" + std::to_string(r);
        for (int f = 0; f < static_cast<int>(t.Fields().size()); ++f) {
            const char* rec = t.Record(r);
            s += "\t" + (t.IsNull(rec, f) ? std::string("<null>")
                                          : dbf::FromUtf8(t.Text(rec, f), t.Codepage()));
        }
        return s;
    };
    for (int i = 0; i < t.TagCount(); ++i)
        d.tags.push_back(UpperAsciiText(t.Tag(i).name) + "\t" + t.Tag(i).expression + "\t" +
                         (t.Tag(i).descending ? "1" : "0"));
    for (std::uint32_t r = 1; r <= t.PhysicalCount(); ++r)
        if (!t.IsDeleted(r))
            d.records.push_back(line("-", r));
    for (int i = 0; i < t.TagCount(); ++i)
        for (std::uint32_t r : t.TagOrder(i))
            if (!t.IsDeleted(r))
                d.records.push_back(line(UpperAsciiText(t.Tag(i).name), r));
    return d;
}

// What TDbf reads in a copy of a table and its index file as they lie on disk, against the
// records: every tag it walks must visit the records in the order our engine builds from
// them (a stale index file must not be used). Returns "" when it does, else why not.
inline std::string TDbfWalkProblems(const char* oracle, const QString& table) {
    QTemporaryDir copy;
    const QFileInfo info(table);
    const QDir dir = info.dir();
    for (const QString& file : dir.entryList({info.completeBaseName() + ".*"}, QDir::Files)) {
        const QString suffix = QFileInfo(file).suffix().toLower();
        if (suffix == "dbf" || suffix == "mdx")
            QFile::copy(dir.filePath(file), copy.filePath(file));
    }
    const std::string path = copy.filePath(info.fileName()).toStdString();
    // Ours first: TDbf may write to the files it opens (its header, the end-of-file mark).
    const OracleDump ours = OurDump(path);
    const OracleDump theirs = RunDbfOracle(oracle, {"dump", QString::fromStdString(path)});
    std::vector<std::string> expected = ours.records;
    if (theirs.tags.empty()) // TDbf was told there is no index: physical order only
        std::erase_if(expected, [](const std::string& r) { return r.rfind("-\t", 0) != 0; });
    else if (theirs.tags != ours.tags)
        return "TDbf finds other tags";
    for (std::size_t i = 0; i < std::max(theirs.records.size(), expected.size()); ++i) {
        const std::string a = i < theirs.records.size() ? theirs.records[i] : "<none>";
        const std::string b = i < expected.size() ? expected[i] : "<none>";
        if (a != b) {
            copy.setAutoRemove(false); // kept for a look
            return "TDbf reads " + a.substr(0, 60) + " where the records give " + b.substr(0, 60) +
                   " (files kept in " + copy.path().toStdString() + ")";
        }
    }
    return {};
}

} // namespace velmora::testing
