// Outputs a user names never land on the program's own files: every writer of core refuses a
// database's tables, index files and settings file, VLX.ini and the files in Lib/, however the
// name reaches them (another letter case, "..", a symbolic or a hard link). A link to any
// other file is written through, and a device is written into, not replaced.

#include "common/tempdir.h"
#include "core/error.h"
#include "core/filelock.h"
#include "core/folders.h"
#include "core/grid/gridfiles.h"
#include "core/imagefiles.h"
#include "core/resourcestrings.h"
#include "core/scriptedprompts.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/text/inifile.h"
#include "core/text/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora::core;
using velmora::testing::ReadAll;
using velmora::testing::WriteAll;

namespace {

struct Writer {
    const char* name;
    std::function<void(const QString&)> write;
};

Grid SmallGrid() {
    Grid grid(2, 2);
    grid.SetRow(0, {QStringLiteral("a"), QStringLiteral("b")});
    grid.SetRow(1, {QStringLiteral("1"), QStringLiteral("2")});
    return grid;
}

const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers = {
        {"bytes", [](const QString& p) { WriteFileAtomically(p, "new"); }},
        {"text lines", [](const QString& p) { WriteTextLines(p, {QStringLiteral("new")}); }},
        {"ini file",
         [](const QString& p) {
             IniFile ini;
             ini.SetValue(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
             ini.Save(p);
         }},
        {"tab-separated grid", [](const QString& p) { SaveGridAsTSV(SmallGrid(), p); }},
        {"minimal spreadsheet", [](const QString& p) { (void)SaveGridAsXLS(SmallGrid(), p); }},
        {"xlsx workbook", [](const QString& p) { WriteXlsxFile(SmallGrid(), "Blad", p); }},
        {"picture",
         [](const QString& p) {
             QImage image(4, 4, QImage::Format_RGB32);
             image.fill(Qt::red);
             (void)SaveImage(image, p);
         }},
    };
    return writers;
}

struct OutputFiles : ::testing::Test {
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    ScriptedPrompts prompts;
    void SetUp() override {
        QDir root(dir.path());
        for (const char* sub : {"Data", "Lib", "Lib/Lijsten"})
            root.mkdir(sub);
        SetProgramDir(dir.path() + '/');
        for (const char* f :
             {"Data/Demo1.dbf", "Data/Demo2.dbf", "Data/Demo1.mdx", "Data/Demo.ini", "Data/VLX.ini",
              "Lib/TaxaListAnnotatedNL.dbf", "Lib/Lijsten/Extra.csv", "Lib/kaart.png"})
            WriteAll(dir.filePath(f), QByteArray("own ") + f);
    }
    void TearDown() override { SetProgramDir({}); }
    // Every file of the program, by name and contents.
    std::map<QString, QByteArray> OwnFiles() const {
        std::map<QString, QByteArray> files;
        for (const char* sub : {"Data", "Lib", "Lib/Lijsten"})
            for (const QString& f : QDir(dir.filePath(sub)).entryList(QDir::Files | QDir::Hidden))
                files[QString(sub) + '/' + f] = ReadAll(dir.filePath(QString(sub) + '/' + f));
        return files;
    }
};

TEST_F(OutputFiles, NoWriterLandsOnTheProgramsOwnFiles) {
    const QString symlink = elsewhere.filePath("link.tsv");
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath("Data/Demo2.dbf")).constData(),
                        QFile::encodeName(symlink).constData()),
              0);
    const QString hardlink = elsewhere.filePath("hard.tsv");
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath("Data/Demo1.dbf")).constData(),
                     QFile::encodeName(hardlink).constData()),
              0);
    const QString targets[] = {
        dir.filePath("Data/Demo2.dbf"),
        dir.filePath("Data/demo2.DBF"), // not there in this letter case, but a table's name
        dir.filePath("Data/Demo1.mdx"),
        dir.filePath("Data/Demo.ini"),
        dir.filePath("Data/VLX.ini"),
        dir.filePath("Lib/../Data/Demo2.dbf"),
        dir.filePath("Lib/TaxaListAnnotatedNL.dbf"),
        dir.filePath("Lib/Lijsten/Extra.csv"),
        dir.filePath("Lib/kaart.png"),
        dir.filePath("Lib/nieuw.tsv"),
        symlink,
        hardlink,
    };
    const auto before = OwnFiles();
    for (const Writer& writer : Writers()) {
        for (const QString& target : targets) {
            SCOPED_TRACE(std::string(writer.name) + " onto " + target.toStdString());
            prompts.answers = {Answer::Yes, Answer::Yes}; // "replace?" where a writer asks
            try {
                writer.write(target);
                ADD_FAILURE() << "written";
            } catch (const Error& e) {
                EXPECT_EQ(e.Reason(), ResStr(rsOutputIsProgramFile));
            }
        }
    }
    EXPECT_EQ(OwnFiles(), before);
    EXPECT_TRUE(QFileInfo(symlink).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Lib/nieuw.tsv")));
    // Other files in Data/ are outputs like any other.
    WriteFileAtomically(dir.filePath("Data/export.tsv"), "new");
    EXPECT_EQ(ReadAll(dir.filePath("Data/export.tsv")), "new");
}

TEST_F(OutputFiles, ALinkIsWrittenThroughAndADeviceIsWrittenInto) {
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.name);
        const QString file = elsewhere.filePath(QString("doel-%1.png").arg(writer.name));
        WriteAll(file, "old");
        const QString link = elsewhere.filePath(QString("link-%1.png").arg(writer.name));
        ASSERT_EQ(
            ::symlink(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
        prompts.answers = {Answer::Yes};
        writer.write(link);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_NE(ReadAll(file), "old");
        // A device is written into: /dev/null stays the device it is.
        prompts.answers = {Answer::Yes};
        EXPECT_NO_THROW(writer.write("/dev/null"));
        struct stat st {};
        ASSERT_EQ(::stat("/dev/null", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    // A new file gets the permissions the user's umask gives, the spreadsheet too.
    const mode_t mask = ::umask(022);
    const QString xlsx = elsewhere.filePath("nieuw.xlsx");
    WriteXlsxFile(SmallGrid(), "Blad", xlsx);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(xlsx).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

} // namespace

// What a killed writer left beside its target (a temporary file, a work folder) is removed at
// the next run of a writer there; one a writer at work still holds is left alone, and so is
// anything outside the writers' name pattern.
TEST_F(OutputFiles, AWritersNextRunRemovesWhatKilledWritersLeft) {
    const QDir out(elsewhere.path());
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        WriteAll(out.filePath(".velmora-tmp-lijst.txt.a1B2c3"), "half");
        out.mkpath(".velmora-tmp-kaart.gpkg.Zz9Yy8/deeper");
        WriteAll(out.filePath(".velmora-tmp-kaart.gpkg.Zz9Yy8/deeper/part"), "half");
        WriteAll(out.filePath(".velmora-tmpfile"), "someone else's");
        WriteAll(out.filePath("velmora-tmp-notes.txt"), "the user's");
        WriteAll(out.filePath(".velmora-tmp-busy.XXyyZZ"), "at work");
        const int busy = ::open(QFile::encodeName(out.filePath(".velmora-tmp-busy.XXyyZZ")),
                                O_RDONLY | O_CLOEXEC);
        ASSERT_TRUE(LockLeftover(busy));

        w.write(out.filePath("result.png")); // a name every writer takes
        ::close(busy);

        QStringList left = out.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.sort();
        EXPECT_EQ(left, (QStringList{".velmora-tmp-busy.XXyyZZ", ".velmora-tmpfile", "result.png",
                                     "velmora-tmp-notes.txt"}));
        for (const QString& f : left)
            QFile::remove(out.filePath(f));
    }
}
