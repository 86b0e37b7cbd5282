// Interoperability with TDbf, the dBase library earlier versions of the program used and
// that may open users' databases again. A Pascal oracle (tests/dbf/dbforacle.pas) drives
// TDbf: it writes tables and indexes that this engine must read, and it walks the tables
// and indexes this engine writes. Dumps on both sides have one line per visible record in
// physical order and in the order of every tag, text in the table's code page.

#include "core/dbf/dbftable.h"
#include "tests/common/dbforacle.h"
#include "tests/core/dbf_testutil.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmora::testing;
namespace dbf = velmora::core::dbf;

namespace {

#ifdef VELMORA_DBF_ORACLE
const char* const kOracle = VELMORA_DBF_ORACLE;
#else
const char* const kOracle = nullptr;
#endif

using Dump = OracleDump;

Dump RunOracle(const QStringList& args) {
    return RunDbfOracle(kOracle, args);
}

bool IsAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::vector<std::string> AsciiOnly(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out), IsAscii);
    return out;
}

class DbfInteropTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kOracle)
            GTEST_SKIP() << "fpc was not found: the TDbf oracle is not built";
    }
    std::string Path(const std::string& name) const {
        return m_dir.path().toStdString() + "/" + name;
    }
    QTemporaryDir m_dir;
};

TEST_F(DbfInteropTest, TablesAndTagsWrittenByTDbfReadTheSame) {
    RunOracle({"create", m_dir.path()});
    for (const char* name : {"Oracle1.dbf", "Oracle2.dbf", "Biotoopcodes.dbf", "Hokken.dbf"}) {
        SCOPED_TRACE(name);
        const Dump theirs = RunOracle({"dump", QString::fromStdString(Path(name))});
        const Dump ours = OurDump(Path(name));
        EXPECT_EQ(ours.tags, theirs.tags);
        EXPECT_EQ(ours.records, theirs.records);
    }
    // Spot checks in UTF-8 on our side.
    dbf::DbfTable t;
    t.Open(Path("Oracle1.dbf"));
    EXPECT_EQ(t.Level(), 7);
    EXPECT_EQ(t.TagCount(), 4);
    EXPECT_EQ(t.Text(t.Record(2), 1), "Ätsch meer");
    EXPECT_EQ(t.Text(t.Record(5), 6), "ëïöü ÀÉ ß");
    EXPECT_EQ(t.Integer(t.Record(4), 0), -2);
    t.Close();
    t.Open(Path("Biotoopcodes.dbf"), true);
    EXPECT_EQ(t.Level(), 4);
    EXPECT_EQ(t.Text(t.Record(3), 1), "Hoogveen, ongestoord; één");
}

TEST_F(DbfInteropTest, TablesAndIndexesWeWriteAreWalkedAndRegeneratedByTDbf) {
    const std::string locations = Path("Ven1.dbf");
    const std::string samples = Path("Ven2.dbf");
    dbf::DbfTable::Create(locations, LocationFields());
    dbf::DbfTable::Create(samples, SampleFields());
    {
        dbf::DbfTable l;
        l.Open(locations);
        AddLocationTags(l);
        const char* places[] = {"Ven bij Oisterwijk", "achterste plas", "Zwarte ven",
                                "Groot Huisven", "ven"};
        for (int i = 0; i < 120; ++i) {
            const std::string day = std::to_string(10 + i % 18);
            const std::string month = (i % 12 < 9 ? "0" : "") + std::to_string(1 + i % 12);
            l.AppendValues({std::to_string(i * 7 % 131), places[i % 5], day, month,
                            std::to_string(1980 + i % 37)});
        }
        l.AppendValues({"500", "Éénhoorn", "01", "02", "2003"});
        l.AppendValues({"501", "éénhoorn", "01", "02", "2003"});
        l.SetDeleted(5, true);
        l.Close();

        dbf::DbfTable s;
        s.Open(samples);
        AddSampleTags(s);
        const char* genera[] = {"Closterium", "closterium",  "Cosmarium",
                                "Euastrum",   "Staurastrum", "Micrasterias"};
        const char* species[] = {"acerosum", "lunula",      "botrytis",      "ansatum",
                                 "rotata",   "punctulatum", "margaritiferum"};
        for (int i = 0; i < 700; ++i) {
            const std::string name = std::string(genera[i % 6]) + " " + species[(i / 6) % 7];
            const std::string kxy =
                i % 9 == 0 ? "" : std::to_string(100 + i % 50) + "-" + std::to_string(300 + i % 7);
            s.AppendValues({std::to_string(i % 120), "2003-05-07", kxy,
                            "A" + std::to_string(i % 4) + "-1" + std::to_string(i % 10), name,
                            std::to_string(i % 5)});
        }
        s.AppendValues({"7", "", "", "", "Äpfelalge", "", "", "", "", "", "Crème"});
        s.AppendValues({"8", "", "", "", "äpfelalge"});
        s.AppendValues({"9", "", "", "", "Zygnema"});
        for (std::uint32_t r = 3; r <= 700; r += 97)
            s.SetDeleted(r, true);
        std::string rec(s.Record(10), static_cast<std::size_t>(s.RecordLength()));
        s.SetText(rec.data(), s.FieldIndex("DESMID"), "Actinotaenium");
        s.WriteRecord(10, rec.data());
        s.Close();
    }
    for (const std::string& path : {locations, samples}) {
        SCOPED_TRACE(path);
        const Dump ours = OurDump(path);
        // TDbf walks the B-trees we wrote, without regenerating: the same records in the
        // same order, accented letters included.
        const Dump walked = RunOracle({"dump", QString::fromStdString(path)});
        EXPECT_EQ(walked.tags, ours.tags);
        EXPECT_EQ(walked.records, ours.records);
        // TDbf regenerates the tags from our tables: the same order again. Both sides order
        // character keys by the DBWINWE0 weights of the raw Windows-1252 bytes, so accented
        // letters agree too; the plain-ASCII check is kept apart to show where a future
        // difference would lie.
        const Dump regenerated = RunOracle({"dump", QString::fromStdString(path), "regen"});
        EXPECT_EQ(regenerated.tags, ours.tags);
        EXPECT_EQ(AsciiOnly(regenerated.records), AsciiOnly(ours.records));
        EXPECT_EQ(regenerated.records, ours.records);
        // The files are still ours to open after TDbf rewrote the index.
        dbf::DbfTable again;
        again.Open(path);
        EXPECT_EQ(again.TagCount(), 4);
    }
}

} // namespace

namespace {

unsigned char HeaderByte(const std::string& path, int at) {
    return static_cast<unsigned char>(ReadFileBytes(path).at(static_cast<std::size_t>(at)));
}

// Copies the table and its index file as they lie on disk now, as a kill would leave them.
void CopyAsKilled(const QString& from, const QString& to) {
    for (const char* file : {"Ven2.dbf", "Ven2.mdx"}) {
        QFile::remove(to + "/" + file);
        QFile::copy(from + "/" + file, to + "/" + file);
    }
}

} // namespace

TEST_F(DbfInteropTest, WhileTheIndexFileLagsOtherReadersDoNotTrustIt) {
    const std::string samples = Path("Ven2.dbf");
    dbf::DbfTable::Create(samples, SampleFields());
    dbf::DbfTable t;
    t.Open(samples);
    AddSampleTags(t);
    for (int i = 0; i < 40; ++i)
        t.AppendValues(
            {std::to_string(i % 7), "2003-05-07", "", "", "Cosmarium " + std::to_string(i)});
    t.Close();
    ASSERT_EQ(HeaderByte(samples, 28), 1);
    const QString table = QString::fromStdString(samples);

    t.Open(samples);
    // A change that no key sees leaves the index file right.
    std::string rec(t.Record(4), static_cast<std::size_t>(t.RecordLength()));
    t.SetText(rec.data(), t.FieldIndex("ABUND"), "3");
    t.WriteRecord(4, rec.data());
    EXPECT_EQ(HeaderByte(samples, 28), 1);
    EXPECT_EQ(TDbfWalkProblems(kOracle, table), "");
    // Keys that move (a new name, an appended sample): TDbf reads the records as they lie
    // until the index file is written again, at every moment in between.
    t.SetText(rec.data(), t.FieldIndex("DESMID"), "Actinotaenium");
    t.WriteRecord(4, rec.data());
    EXPECT_EQ(HeaderByte(samples, 28), 0);
    EXPECT_EQ(TDbfWalkProblems(kOracle, table), "");
    t.AppendValues({"3", "", "", "", "Aaa first"});
    EXPECT_EQ(TDbfWalkProblems(kOracle, table), "");

    // Killed here: the next open finds its tags again and writes the index file at the close.
    QTemporaryDir killed;
    CopyAsKilled(m_dir.path(), killed.path());
    const std::string copy = killed.filePath("Ven2.dbf").toStdString();
    {
        dbf::DbfTable again;
        again.Open(copy);
        EXPECT_EQ(again.TagCount(), 4);
        EXPECT_EQ(again.PhysicalCount(), 41u);
        again.Close();
    }
    EXPECT_EQ(HeaderByte(copy, 28), 1);
    EXPECT_EQ(HeaderByte(copy, 30), 0);
    const Dump walked = RunOracle({"dump", QString::fromStdString(copy)});
    EXPECT_EQ(walked.tags.size(), 4u);
    EXPECT_EQ(walked.records, OurDump(copy).records);

    // A pack writes a new file: its index lags too until the close.
    t.SetDeleted(2, true);
    t.Pack();
    EXPECT_EQ(HeaderByte(samples, 28), 0);
    EXPECT_EQ(TDbfWalkProblems(kOracle, table), "");

    // The close writes the index file and tells other readers to use it again; the index
    // file, written last, is not taken for older than the table at the next open.
    t.Close();
    EXPECT_EQ(HeaderByte(samples, 28), 1);
    t.Open(samples);
    EXPECT_EQ(HeaderByte(samples, 28), 1);
    t.Close();
    EXPECT_EQ(RunOracle({"dump", table}).tags.size(), 4u);
    EXPECT_EQ(TDbfWalkProblems(kOracle, table), "");
}
