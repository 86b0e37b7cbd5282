#include "common/smallfs.h"
#include "common/tempdir.h"
#include "core/databasestore.h"
#include "core/dataset.h"
#include "core/error.h"
#include "core/filelock.h"
#include "core/folders.h"
#include "core/resourcestrings.h"
#include "core/scriptedprompts.h"
#include "core/settings.h"
#include "ecology/ecologydata.h"
#include "session/session.h"
#include "ui/application.h"
#include "ui/startup.h"
#include "ui/tmainform.h"
#include "ui/tprogress.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;
using velmora::testing::WriteAll;

namespace {

// A program folder in a temporary place with a copy of the real executable.
struct ProgramFolder {
    QTemporaryDir dir;
    QString exe;
    ProgramFolder() {
        QDir root(dir.path());
        for (const char* sub : {"Data", "Lib", "Maps", "Lang", "help"})
            root.mkdir(sub);
        // The real reference files, so that the first copy starts without a message.
        const QDir lib(QStringLiteral(VELMORA_PROGRAM_DIR) + "/Lib");
        for (const QString& f : lib.entryList(QDir::Files))
            QFile::copy(lib.filePath(f), dir.filePath("Lib/" + f));
        exe = dir.filePath("velmora");
        QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR) + "/velmora", exe);
    }
};

TEST(Startup, SecondCopyIsRefusedWhileTheFirstRuns) {
    // With the reference files, and without the biotope table (the guard must not depend on
    // a reference file being there).
    for (const bool withBiotopes : {true, false}) {
        ProgramFolder folder;
        ASSERT_TRUE(QFile::exists(folder.exe));
        if (!withBiotopes) {
            ASSERT_TRUE(QFile::remove(folder.dir.filePath("Lib/Biotoopcodes.dbf")));
        }
        QProcess first;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        first.setProcessEnvironment(env);
        first.start(folder.exe, {});
        ASSERT_TRUE(first.waitForStarted(10000));

        const QString lock = folder.dir.filePath("Data/Velmora.lock");
        QElapsedTimer timer;
        timer.start();
        while (!core::IsFileInUse(lock) && timer.elapsed() < 20000)
            QThread::msleep(50);
        ASSERT_TRUE(core::IsFileInUse(lock)) << "the first copy never took its lock";

        core::SetProgramDir(folder.dir.path());
        {
            core::ScriptedPrompts prompts;
            core::FileLock runLock;
            EXPECT_TRUE(session::SecondCopyRefused(runLock)) << withBiotopes;
            EXPECT_FALSE(runLock.Held());
            ASSERT_EQ(prompts.shown.size(), 1);
            EXPECT_EQ(prompts.shown[0], "De database is al open in een ander programma");
        }
        first.kill();
        first.waitForFinished(5000);
        {
            core::ScriptedPrompts prompts;
            core::FileLock runLock;
            EXPECT_FALSE(session::SecondCopyRefused(runLock));
            EXPECT_TRUE(runLock.Held());
            EXPECT_TRUE(prompts.shown.isEmpty());
        }
        // The refused copy wrote nothing: no settings file appeared.
        EXPECT_FALSE(QFile::exists(folder.dir.filePath("Data/VLX.ini")));
        core::SetProgramDir({});
    }
}

// A database "Oud" in the folder, its samples table of an earlier version (no DESMIDINFO), so
// that opening it at start-up shows a message; the default database of the settings.
void MakeOlderDatabase(const QString& folder) {
    core::SetProgramDir(folder);
    {
        core::ScriptedPrompts prompts;
        core::CurrentSettings() = core::DefaultSettings();
        core::DatabaseStore store;
        store.CreateDatabase("Oud");
        ASSERT_TRUE(store.OpenDatabase("Oud"));
        store.Locations().AppendRecord({1, "Ven", "05", "06", "2001", "", "", "162", "458"});
        store.Samples().AppendRecord({1, "2001-06-05", "162-458", "160-455", "Cosmarium a"});
        store.CloseDatabase();
        core::Dataset samples;
        samples.Open(folder + "/Data/Oud2.dbf");
        std::vector<core::dbf::FieldDef> fields;
        for (const core::DatasetFieldDef& def : samples.FieldDefs()) {
            if (def.name == "DESMIDINFO")
                continue;
            core::dbf::FieldDef f;
            f.name = def.name.toStdString();
            f.type = def.type;
            f.length = def.size;
            f.decimals = def.decimals;
            fields.push_back(f);
        }
        samples.Restructure(fields);
        samples.Close();
        core::CurrentSettings().defaultDatabase = "Oud";
        core::SaveSettings();
    }
    core::CurrentSettings() = core::DefaultSettings();
    core::SetProgramDir({});
}

// The program started on the offscreen screen with its error stream kept in a file.
pid_t StartProgram(const QString& exe, const QString& errFile) {
    const QByteArray path = QFile::encodeName(exe);
    const QByteArray err = QFile::encodeName(errFile);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // In the sanitizer build the exit status is the program's own, not the leak report's.
        const char* asan = ::getenv("ASAN_OPTIONS");
        const std::string options = std::string(asan ? asan : "") + ":detect_leaks=0";
        ::setenv("ASAN_OPTIONS", options.c_str(), 1);
        const int fd = ::open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            ::dup2(fd, 2);
        ::execl(path.constData(), path.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Waits up to `milliseconds` for the process; its exit code, or -1 when it has not ended (it
// is killed then) or did not end by itself.
int WaitForExit(pid_t pid, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    while (timer.elapsed() < milliseconds) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        QThread::msleep(20);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

bool WaitUntil(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The time a terminate request may take to end the program: 2 s, and more in the sanitizer
// build, whose program starts and ends several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kEndWithin = 8000;
#else
constexpr int kEndWithin = 2000;
#endif

// What TDbf, another dBase reader, makes of a table: its exit code (0: read whole).
int TDbfReads(const QString& table) {
#ifdef VELMORA_DBF_ORACLE
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execl(VELMORA_DBF_ORACLE, VELMORA_DBF_ORACLE, "dump",
                QFile::encodeName(table).constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
    Q_UNUSED(table);
    return 0;
#endif
}

TEST(Startup, ATerminateRequestClosesAMessageBoxAndEndsTheProgram) {
    ProgramFolder folder;
    MakeOlderDatabase(folder.dir.path());
    const QString err = folder.dir.filePath("stderr.txt");
    const pid_t pid = StartProgram(folder.exe, err);
    ASSERT_GT(pid, 0);
    // The samples table is brought up to date, then the message about it waits for OK.
    const bool upgraded = WaitUntil(
        [&] {
            QFile f(folder.dir.filePath("Data/Oud2.dbf"));
            return f.open(QIODevice::ReadOnly) && f.read(4096).contains("DESMIDINFO");
        },
        20000);
    ASSERT_TRUE(upgraded);
    QThread::msleep(500);
    ::kill(pid, SIGTERM);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(WaitForExit(pid, kEndWithin + 3000), 0);
    EXPECT_LT(timer.elapsed(), kEndWithin);
    // What the box said went to the error stream; the tables are closed whole.
    QFile errors(err);
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLocal8Bit(errors.readAll()).contains("DESMIDINFO"));
    EXPECT_FALSE(core::IsFileInUse(folder.dir.filePath("Data/Velmora.lock")));
    EXPECT_EQ(TDbfReads(folder.dir.filePath("Data/Oud1.dbf")), 0);
    EXPECT_EQ(TDbfReads(folder.dir.filePath("Data/Oud2.dbf")), 0);
}

TEST(Startup, ATerminateRequestOnAFullDiskEndsWithStatusOne) {
    ProgramFolder folder;
    // The database is made beside the folder and copied onto a small file system in Data/.
    QTemporaryDir staging;
    for (const char* sub : {"Data", "Lib"})
        QDir(staging.path()).mkdir(sub);
    MakeOlderDatabase(staging.path());
    const QString data = folder.dir.filePath("Data");
    const QString err = folder.dir.filePath("stderr.txt");
    const int code = velmora::testing::RunOnSmallFileSystem(data, 4L << 20, [&] {
        for (const QString& f : QDir(staging.filePath("Data")).entryList(QDir::Files))
            if (!QFile::copy(staging.filePath("Data/" + f), data + "/" + f))
                return 2;
        const pid_t pid = StartProgram(folder.exe, err);
        if (pid <= 0)
            return 3;
        // Running, the message of the older table answered by nobody; then the disk fills.
        if (!WaitUntil([&] { return core::IsFileInUse(data + "/Velmora.lock"); }, 20000))
            return 4;
        QThread::msleep(500);
        velmora::testing::FillDisk(data);
        ::kill(pid, SIGTERM);
        QElapsedTimer timer;
        timer.start();
        const int status = WaitForExit(pid, kEndWithin + 3000);
        if (status != 1)
            return 10 + std::max(status, -1) + 1;
        if (timer.elapsed() > kEndWithin)
            return 5;
        QFile::remove(data + "/fill"); // room for TDbf's own lock and reading
        if (TDbfReads(data + "/Oud1.dbf") != 0 || TDbfReads(data + "/Oud2.dbf") != 0)
            return 6;
        return 0;
    });
    if (code == velmora::testing::kNoSmallFileSystem)
        GTEST_SKIP() << "no small file system can be made here";
    // 11: ended with status 0 although the close failed; 10: did not end by itself.
    EXPECT_EQ(code, 0);
    QFile errors(err);
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    EXPECT_FALSE(errors.readAll().isEmpty()); // the reason the close failed
}

// Each window is created once at start-up, in a fixed order (a window's creation may rely on
// those made before it). Read from the start-up's source: the windows not built yet are
// simply absent from it.
TEST(Startup, TheWindowsAreCreatedInTheirOrder) {
    const QStringList order = {
        "TMainForm",     "TDataForm",    "TNWForm",       "TDistributionForm", "TPrefForm",
        "TLocationForm", "TFotoMapForm", "TSquareForm",   "TTableForm",        "TGridColumnSelect",
        "TAboutBox",     "TProgress",    "TSelectDBForm", "TBoxplotForm",      "TCheckForm"};
    const QString startup = QString::fromUtf8(
        velmora::testing::ReadAll(QStringLiteral(VELMORA_SOURCE_DIR "/ui/startup.cpp")));
    static const QRegularExpression created(
        QStringLiteral(R"((?:make_unique<|new\s+)(?:ui::)?(T[A-Z]\w*)\b)"));
    qsizetype previous = -1;
    QString previousName;
    for (const QRegularExpressionMatch& m : created.globalMatch(startup)) {
        const QString name = m.captured(1);
        const qsizetype position = order.indexOf(name);
        EXPECT_GE(position, 0) << name.toStdString() << " has no place in the order";
        EXPECT_GT(position, previous)
            << name.toStdString() << " is created after " << previousName.toStdString();
        previous = std::max(previous, position);
        previousName = name;
    }
}

TEST(MainForm, CaptionRule) {
    EXPECT_EQ(ui::TMainForm::MainCaption("velmora", "/home/u/velmora/"),
              "VelmoraDataBase Versie 2.92");
    EXPECT_EQ(ui::TMainForm::MainCaption("velmora", "/opt/prog/"), "Velmora Database");
}

TEST(MainForm, MenuAndPlacementFromSettings) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("Data");
    QDir(dir.path()).mkdir("Lib");
    QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR) + "/Lib/Biotoopcodes.dbf",
                dir.filePath("Lib/Biotoopcodes.dbf"));
    core::SetProgramDir(dir.path());
    core::CurrentSettings() = core::DefaultSettings();
    core::ScriptedPrompts prompts;
    session::Session session;
    ui::TMainForm form(session);
    ASSERT_TRUE(form.FormCreate());
    form.FormShow();
    form.show();
    EXPECT_EQ(form.width(), 800); // width fixed by the size limits
    for (const char* name : {"SelectDatabase", "Importeer", "Afsluiten", "Natuurwaarde",
                             "Stippenkaart1", "Preferences", "HelpItem", "About"})
        EXPECT_NE(form.MenuAction(name), nullptr) << name;
    EXPECT_TRUE(form.MenuAction("Afsluiten")->isEnabled());
    EXPECT_FALSE(form.ExpertMode());
    form.SetExpertMode(true);
    EXPECT_TRUE(form.findChild<QLabel*>("ExpertLabel")->isVisibleTo(&form));

    form.resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(core::CurrentSettings().mainHeight, 600);
    EXPECT_EQ(core::CurrentSettings().mainWidth, 800);
    form.MenuAction("Afsluiten")->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(prompts.shown.isEmpty());
    core::SetProgramDir({});
}

TEST(Progress, CancelIsSeenByTheLoop) {
    ui::TProgress::SetFinishPause(10);
    ui::TProgress progress;
    progress.SetRange(0, 100);
    progress.StartProgress();
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.windowTitle(), "Progress");
    EXPECT_EQ(progress.Label()->text(), "Data wordt verwerkt.....");
    int stoppedAt = -1;
    for (int i = 0; i <= 100; ++i) {
        if (i == 30)
            QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);
        if (progress.StepProgress(i)) {
            stoppedAt = i;
            break;
        }
    }
    EXPECT_EQ(stoppedAt, 30);
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.Bar()->value(), 30);
    progress.StartProgress(); // a new run clears the request
    EXPECT_FALSE(progress.StepProgress(1));
    progress.FinishProgress();
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.Label()->text(), "Klaar");
}

TEST(Application, AnErrorEscapingAHandlerBecomesAMessage) {
    core::ScriptedPrompts prompts;
    core::SetUserPrompts(&prompts);
    struct Case {
        std::function<bool()> deliver;
        bool handled;
        QStringList shown;
    };
    const Case cases[] = {
        {[] { return true; }, true, {}},
        {[]() -> bool { throw core::Error("disk full", "/data/Ven2.dbf"); },
         false,
         {"/data/Ven2.dbf: disk full"}},
        {[]() -> bool { throw std::bad_alloc(); }, false, {core::ResStr(core::rsNotEnoughMemory)}},
        {[]() -> bool { throw std::runtime_error("odd"); }, false, {"odd"}},
        {[]() -> bool { throw core::Refusal{}; }, false, {}}, // already said
    };
    for (const Case& c : cases) {
        prompts.shown.clear();
        EXPECT_EQ(ui::DeliverGuarded(c.deliver), c.handled);
        EXPECT_EQ(prompts.shown, c.shown);
    }
    core::SetUserPrompts(nullptr);
}

} // namespace
