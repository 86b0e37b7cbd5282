// The square window driven as a user does: a click on the map chooses the square under the
// pointer, the square edits take digits and compute on a key, the options and the period,
// the visits with the samples of the visit chosen and "Edit Record" through the main
// window's menu item; the whole-database drawing in colours and numbers, blended with the
// map, and the saves.

#include "common/modalwindow.h"
#include "common/programfolder.h"
#include "core/coordinates.h"
#include "core/databasestore.h"
#include "core/dataset.h"
#include "core/scriptedprompts.h"
#include "core/settings.h"
#include "session/session.h"
#include "squares/density.h"
#include "squares/messages.h"
#include "ui/messages.h"
#include "ui/tdistributionform.h"
#include "ui/tmainform.h"
#include "ui/tsquareform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

// A map of 1200 x 900 pixels over x 0-120 and y 90-0 km: 10 pixels per km, the km-square
// (x, y) between the columns 10x and 10x + 10 and the rows 900 - 10y - 10 and 900 - 10y.
struct SquareWindow : ::testing::Test {
    velmora::testing::ProgramFolder folder;
    core::ScriptedPrompts prompts;
    session::Session session;
    core::DatabaseStore& store = session.Store();

    void SetUp() override {
        QDir(folder.path()).mkdir("Maps");
        QImage map(1200, 900, QImage::Format_RGB32);
        map.fill(Qt::white);
        ASSERT_TRUE(map.save(folder.filePath("Maps/Proef_0_90_120_0_.png")));
        store.CreateDatabase("Test");
        ASSERT_TRUE(store.OpenDatabase("Test"));
        store.SetCoordinateSystem(core::kKmBased);
        store.SetMapName("Proef_0_90_120_0_.png");
        store.Locations().AppendRecord({1, "Plas", "05", "06", "1989", "", "", "20.5", "30.5"});
        store.Locations().AppendRecord({2, "Ven", "07", "08", "2001", "", "", "22.5", "31.5"});
        // Another record of the same pool on the same day: one visit with the first.
        store.Locations().AppendRecord({3, "Plas", "05", "06", "1989", "", "", "21.5", "30.5"});
        store.Locations().AppendRecord({4, "Sloot", "01", "01", "2005", "", "", "60.5", "45.5"});
        store.Samples().AppendRecord(
            {1, "1989-06-05", "020-030", "020-030", "Cosmarium botrytis", "1"});
        store.Samples().AppendRecord(
            {1, "1989-06-05", "020-030", "020-030", "Closterium lunula var. minor", "2"});
        store.Samples().AppendRecord(
            {2, "2001-08-07", "022-031", "020-030", "Closterium lunula", "1"});
        store.Samples().AppendRecord(
            {3, "1989-06-05", "021-030", "020-030", "Cosmarium botrytis", "1"});
        store.Samples().AppendRecord({4, "2005-01-01", "060-045", "060-045", "Geen sieralgen", ""});
        store.MarkLocationsChanged();
        store.MarkSamplesChanged();
    }
    void TearDown() override { store.CloseDatabase(); }

    template <class W> static W* Child(QWidget& form, const char* name) {
        auto* widget = form.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void Click(QWidget& form, const char* name) {
        auto* button = Child<QAbstractButton>(form, name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    static QString Text(QWidget& form, const char* name) {
        if (auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(name)))
            return edit->text();
        return Child<QLabel>(form, name)->text();
    }
    static QStringList Species(QWidget& form) {
        QStringList names;
        auto* list = Child<QListWidget>(form, "DesmidNamenBox");
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    static void ShowTab(QWidget& form, int index) {
        auto* tabs = Child<QTabWidget>(form, "PageControl");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(index).center());
    }
    static void RightDrag(QWidget* panel, QPoint from, QPoint to) {
        QMouseEvent press(QEvent::MouseButtonPress, from, panel->mapToGlobal(from), Qt::RightButton,
                          Qt::RightButton, {});
        QApplication::sendEvent(panel, &press);
        QMouseEvent move(QEvent::MouseMove, to, panel->mapToGlobal(to), Qt::NoButton,
                         Qt::RightButton, {});
        QApplication::sendEvent(panel, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, panel->mapToGlobal(to), Qt::RightButton,
                            Qt::NoButton, {});
        QApplication::sendEvent(panel, &release);
    }
    static void Retype(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
};

TEST_F(SquareWindow, AClickOnTheMapShowsTheSquareAndItsVisits) {
    ui::TSquareForm form(session);
    form.ShowForm();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Proef_0_90_120_0_.png");
    EXPECT_EQ(Text(form, "TotaalKmhokken"), "Totaal aantal kilometerhokken : 4");
    EXPECT_EQ(Text(form, "TotaalUurhokken"), "Totaal aantal uurhokken : 2");
    EXPECT_EQ(Text(form, "kmxEdit"), "234");
    EXPECT_EQ(Text(form, "kmyEdit"), "558");

    // The pointer over the km-square 20-30 (the pixel 205, 595) and a click there: the hour
    // square 20-30 with its three taxa, two visits and three km-squares.
    ui::MapPanel* panel = form.Panel();
    QTest::mouseMove(panel, {205, 595});
    EXPECT_EQ(Text(form, "MuisKmhok"), "20-30");
    // Panned with the right button: the same ground stays under the pointer.
    RightDrag(panel, {205, 595}, {150, 540});
    EXPECT_EQ(panel->ImagePosition(), QPoint(-55, -55));
    EXPECT_EQ(Text(form, "MuisKmhok"), "20-30");
    EXPECT_EQ(core::CurrentSettings().distMapLeft, -55);
    RightDrag(panel, {150, 540}, {205, 595});
    QTest::mouseMove(panel, {2, 595});
    EXPECT_EQ(Text(form, "MuisKmhok"), "") << "hidden near the edge";
    QTest::mouseClick(panel, Qt::LeftButton, {}, {205, 595});
    EXPECT_EQ(Text(form, "kmxEdit"), "20");
    EXPECT_EQ(Text(form, "kmyEdit"), "30");
    EXPECT_EQ(form.CurrentCode(), "020-030");
    EXPECT_EQ(Species(form), QStringList({"Closterium lunula", "Closterium lunula var. minor",
                                          "Cosmarium botrytis"}));
    EXPECT_EQ(Text(form, "AantalTaxa"), "Aantal taxa : 3");
    EXPECT_EQ(Text(form, "AantalMonsters"), "Aantal monsters : 2");
    EXPECT_EQ(Text(form, "AantalKmhokken"), "Aantal km-hokken : 3");
    // The outline of the hour-square: red, between the pixels of (20, 30) and (25, 35).
    EXPECT_EQ(form.WorkingImage().pixel(200, 575) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(form.WorkingImage().pixel(225, 575) & 0xFFFFFF, 0xFFFFFFu);

    // The visits, sorted on the date; the first is shown in the visit panel.
    ShowTab(form, 1);
    auto* views = Child<QStackedWidget>(form, "Views");
    EXPECT_EQ(views->currentWidget()->objectName(), "VisitPanel");
    const core::Grid& visits = form.Visits();
    ASSERT_EQ(visits.RowCount(), 3);
    EXPECT_EQ(visits.Row(1), QStringList({"1", "Plas", "1989-06-05", "1"}));
    EXPECT_EQ(visits.Row(2), QStringList({"2", "Ven", "2001-08-07", "2"}));
    EXPECT_EQ(Text(form, "Locatienaam"), "Plas");
    EXPECT_EQ(Text(form, "XYKmhok"), "020-030");
    EXPECT_EQ(Text(form, "VisitAantal"), "Aantal: 2");
    // The second visit chosen with the keys, then "Edit Record".
    auto* grid = Child<QTableView>(form, "DataGrid");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(Text(form, "Locatienaam"), "Ven");
    EXPECT_EQ(Text(form, "VisitDatum"), "2001-08-07");
    Click(form, "EditRecord");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.EditLocationId(), 2);
}

TEST_F(SquareWindow, SquareEditsOptionsAndPeriod) {
    ui::TSquareForm form(session);
    form.ShowForm();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Click(form, "kmhok");
    auto* x = Child<QLineEdit>(form, "kmxEdit");
    auto* y = Child<QLineEdit>(form, "kmyEdit");
    // Digits only, at most four; Enter computes the square while both edits hold three.
    Retype(x, "02a0");
    EXPECT_EQ(x->text(), "020");
    Retype(y, "030");
    QTest::keyClicks(y, "12");
    EXPECT_EQ(y->text(), "0301");
    QTest::keyClick(y, Qt::Key_Backspace);
    QTest::keyClick(y, Qt::Key_Return);
    EXPECT_EQ(form.CurrentCode(), "020-030");
    EXPECT_EQ(Species(form), QStringList({"Closterium lunula var. minor", "Cosmarium botrytis"}));
    EXPECT_EQ(Text(form, "AantalMonsters"), "Aantal monsters : 1");
    // The square (20.5, 30.5 km: the pixel 205, 595) is in view.
    const QPoint shown = QPoint(205, 595) + form.Panel()->ImagePosition();
    EXPECT_TRUE(form.Panel()->rect().contains(shown)) << shown.x() << "," << shown.y();
    // A square typed far to the right and bottom is brought into view.
    Retype(x, "110");
    Retype(y, "005");
    QTest::keyClick(y, Qt::Key_Return);
    EXPECT_EQ(form.CurrentCode(), "110-005");
    const QPoint far = QPoint(1105, 845) + form.Panel()->ImagePosition();
    EXPECT_TRUE(form.Panel()->rect().contains(far)) << far.x() << "," << far.y();
    Retype(x, "020");
    Retype(y, "030");
    QTest::keyClick(y, Qt::Key_Return);

    // The options recompute at once.
    Click(form, "NegeerVar");
    EXPECT_EQ(Species(form), QStringList({"Closterium lunula", "Cosmarium botrytis"}));
    Click(form, "uurhok");
    EXPECT_EQ(form.CurrentCode(), "020-030");
    EXPECT_EQ(Species(form), QStringList({"Closterium lunula", "Cosmarium botrytis"}));

    // The period: 1990 to 2011 leaves the visit of 2001 only; the period becomes the shared one.
    Retype(Child<QLineEdit>(form, "BeginjaarEdit"), "1990");
    Click(form, "Periode");
    EXPECT_EQ(Species(form), QStringList({"Closterium lunula"}));
    EXPECT_EQ(Text(form, "AantalMonsters"), "Aantal monsters : 1");
    EXPECT_TRUE(store.periodFilterOn);
    EXPECT_EQ(core::CurrentSettings().beginJaar, "1990");
    EXPECT_EQ(Text(form, "TotaalKmhokken"), "Totaal aantal kilometerhokken : 2");

    // An emptied year: the message, and the period switched off.
    Retype(Child<QLineEdit>(form, "EindjaarEdit"), "");
    prompts.shown.clear();
    Click(form, "kmhok");
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0], squares::ResStr(squares::rsSquarePeriodWrong));
    EXPECT_FALSE(Child<QCheckBox>(form, "Periode")->isChecked());
    EXPECT_FALSE(store.periodFilterOn);

    // An emptied square edit: the number message, and the window is not left busy.
    Retype(Child<QLineEdit>(form, "EindjaarEdit"), "2011");
    Retype(x, "");
    prompts.shown.clear();
    Click(form, "uurhok");
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_FALSE(form.Busy());
    EXPECT_FALSE(Child<QLabel>(form, "BusyNotice")->isVisible());

    // Enter computes whatever the edits hold: the hour-square around 23, 30.
    Retype(x, "23");
    QTest::keyClick(x, Qt::Key_Return);
    EXPECT_EQ(form.CurrentCode(), "020-030");
    EXPECT_EQ(x->text(), "20");

    // Escape closes the window.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SquareWindow, HourSquaresDrawnInColoursAndNumbersBlendedAndSaved) {
    ui::TSquareForm form(session);
    form.ShowForm();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ShowTab(form, 2);
    // Colours: 020-030 has three km-squares (lime), 060-045 one (red; its sample without
    // desmids is a visit).
    Click(form, "AantalKmhokkenUurhok");
    EXPECT_EQ(form.Overlay().pixel(225, 575) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(form.Overlay().pixel(625, 425) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(form.Overlay().pixel(200, 575) & 0xFFFFFF, 0x000000u) << "the black outline";
    // Mixed half and half with the white map.
    EXPECT_EQ(form.WorkingImage().pixel(625, 425) & 0xFFFFFF, 0xFF7F7Fu);
    // Overlay: the map where nothing was drawn, the block elsewhere.
    Click(form, "OverlayMaps");
    EXPECT_EQ(form.WorkingImage().pixel(625, 425) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(form.WorkingImage().pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    // Mix with the slider at its end: the plain map.
    Click(form, "MixMaps");
    auto* slider = Child<QSlider>(form, "ScrollBar1");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(form.WorkingImage().pixel(625, 425) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(form.HourSquareLines().isEmpty());

    // Another colour for one km-square per hour-square, then the drawing again.
    prompts.colors = {core::TColor(0x00FF0000)};
    auto* color1 = Child<QLabel>(form, "Color1");
    QTest::mouseClick(color1, Qt::LeftButton, {}, {5, 5});
    QTest::keyClick(slider, Qt::Key_Home);
    Click(form, "AantalKmhokkenUurhok");
    EXPECT_EQ(form.Overlay().pixel(625, 425) & 0xFFFFFF, 0x0000FFu);

    // Numbers: the lines of both hour-squares, saved as text.
    // The numbers in bold: the number drawing again.
    Click(form, "Bold");
    EXPECT_EQ(form.HourSquareLines().size(), 3);
    Click(form, "Bold");
    // The colour of the taxa numbers chosen on its sample label, which the count label follows.
    prompts.colors = {core::TColor(0x00008000)};
    QTest::mouseClick(Child<QLabel>(form, "TaxaColor"), Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(Child<QLabel>(form, "AantalTaxa")->palette().color(QPalette::WindowText),
              QColor(0, 128, 0));
    Click(form, "GegevensPerUurhok");
    EXPECT_EQ(form.HourSquareLines(),
              QStringList({"Uurhok\tAantal taxa\tAantal monsters\tAantal kmhokken/uurhok",
                           "020-030\t3\t2\t3", "060-045\t0\t1\t1"}));
    const QString lines = folder.filePath("uurhokken.tsv");
    prompts.texts = {lines};
    Click(form, "BewaarGegevens");
    QFile file(lines);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "Uurhok\tAantal taxa\tAantal monsters\tAantal kmhokken/uurhok\r\n"
                              "020-030\t3\t2\t3\r\n060-045\t0\t1\t1\r\n");
    // The species list is empty after a drawing: nothing to save.
    ShowTab(form, 0);
    prompts.shown.clear();
    Click(form, "BewaarSoortenlijst");
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0], squares::ResStr(squares::rsSquareEmptyListSave));
    // The map as shown, as a BMP file.
    ShowTab(form, 2);
    const QString saved = folder.filePath("kaart.bmp");
    prompts.texts = {saved};
    Click(form, "BewaarKaart");
    QImage written(saved);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(1200, 900));
}

TEST_F(SquareWindow, ASaveThatCannotBeWrittenSaysSoAndLeavesNoFile) {
    ui::TSquareForm form(session);
    form.ShowForm();
    form.show();
    QTest::mouseClick(form.Panel(), Qt::LeftButton, {}, {205, 595});
    ASSERT_EQ(Species(form).size(), 3);
    const QString missing = folder.filePath("geen/map/soorten.tsv");
    prompts.texts = {missing};
    prompts.shown.clear();
    Click(form, "BewaarSoortenlijst");
    // The dialog's caption, then the message.
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_TRUE(prompts.shown.last().contains("soorten.tsv")) << prompts.shown.last().toStdString();
    EXPECT_FALSE(QFile::exists(missing));
    // A good place: the names, one per line.
    const QString good = folder.filePath("soorten");
    prompts.texts = {good};
    Click(form, "BewaarSoortenlijst");
    QFile file(good + ".tsv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              "Closterium lunula\r\nClosterium lunula var. minor\r\nCosmarium botrytis\r\n");
}

TEST_F(SquareWindow, AMapWithoutCoordinatesInItsNameIsRefused) {
    QImage map(300, 200, QImage::Format_RGB32);
    map.fill(Qt::green);
    ASSERT_TRUE(map.save(folder.filePath("Maps/Noord_0_625_280_300.png")));
    ui::TSquareForm form(session);
    form.ShowForm();
    form.show();
    ShowTab(form, 2);
    prompts.texts = {folder.filePath("Maps/Noord_0_625_280_300.png")};
    prompts.shown.clear();
    Click(form, "AndereKaart");
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown.last(), squares::ResStr(squares::rsSquareMapNoCoordinates) + "\n" +
                                        squares::ResStr(squares::rsSquareMapOpenAnother));
    // A map elsewhere is not taken: the database keeps its maps in the maps folder.
    QDir().mkpath(folder.filePath("elders"));
    ASSERT_TRUE(QFile::copy(folder.filePath("Maps/Proef_0_90_120_0_.png"),
                            folder.filePath("elders/Ander_0_90_120_0_.png")));
    prompts.texts = {folder.filePath("elders/Ander_0_90_120_0_.png")};
    prompts.shown.clear();
    Click(form, "AndereKaart");
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_TRUE(prompts.shown.last().contains("Maps")) << prompts.shown.last().toStdString();
    EXPECT_EQ(store.MapName(), "Proef_0_90_120_0_.png");
    // The image is shown; the former calibration stays.
    EXPECT_EQ(form.PlainMap().size(), QSize(300, 200));
    ASSERT_TRUE(form.Calibration().has_value());
    EXPECT_DOUBLE_EQ(form.Calibration()->scaleX, 10.0);
}

// The density map: the table built from the samples, drawn per class with its legend, the
// scheme and colours changed without a new table, the colours kept in the configuration.
TEST_F(SquareWindow, DensityTableClassesColoursAndLegend) {
    ui::TSquareForm form(session);
    form.ShowForm();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ShowTab(form, 3);
    // A scheme before any table: taken, nothing drawn.
    Click(form, "Klasse2");
    EXPECT_TRUE(form.Overlay().isNull());
    Click(form, "Klasse1");
    Click(form, "GenereerTabel");
    const squares::DensityTable& table = form.DensityTable();
    ASSERT_EQ(table.rows.size(), 4u);
    EXPECT_EQ(table.rows[0].xText, "20");
    EXPECT_EQ(table.rows[0].yText, "30");
    EXPECT_EQ(table.rows[0].taxa, 2);
    EXPECT_EQ(table.rows[3].taxa, 0) << "a square with only samples without desmids";
    EXPECT_EQ(table.highest, 2);
    EXPECT_EQ(Text(form, "TellerLabel"), "4/ 4");
    // Class 1 (1 to 5 taxa) in K1, class 0 in K0, each square filled whole.
    const squares::DensityColours& colours = form.DensityColours();
    EXPECT_EQ(form.Overlay().pixelColor(205, 595), colours[1]);
    EXPECT_EQ(form.Overlay().pixelColor(605, 445), colours[0]);
    EXPECT_EQ(form.DensityCounters(), (std::array<int, 6>{1, 3, 0, 0, 0, 0}));
    // The legend in the top right corner: p = 1200 / 32 = 37, the class 0 box from x 923.
    EXPECT_EQ(form.Overlay().pixelColor(930, 3 * 37 - 9 - 37 / 2 + 5), colours[0]);

    // Another K1 (blue, 0000FF): K2 to K4 follow from K1 and K5, and the map is drawn again.
    prompts.colors = {core::TColor(0x00FF0000)};
    QTest::mouseClick(Child<QLabel>(form, "K1"), Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(form.DensityColours()[1], QColor(0, 0, 255));
    EXPECT_EQ(form.DensityColours()[3], QColor(0 + (128 - 0) / 4, 16, 255 - 64));
    EXPECT_EQ(form.Overlay().pixelColor(205, 595), QColor(0, 0, 255));
    Click(form, "BewaarKleuren");
    EXPECT_EQ(core::CurrentSettings().densityClass[1], core::TColor(0x00FF0000));
    // K3 chosen (green): K2 and K4 halfway to its neighbours, the halves rounded down
    // (64 - floor(-191 / 2) = 160).
    prompts.colors = {core::TColor(0x0000FF00)};
    QTest::mouseClick(Child<QLabel>(form, "K3"), Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(form.DensityColours()[3], QColor(0, 255, 0));
    EXPECT_EQ(form.DensityColours()[2], QColor(0, 128, 128));
    EXPECT_EQ(form.DensityColours()[4], QColor(64, 160, 0));

    // The last bound as a scheme: with Klasse3 and a narrower period the table is rebuilt with
    // a lower highest number.
    Retype(Child<QLineEdit>(form, "BeginjaarEdit"), "1990");
    Click(form, "Periode");
    EXPECT_EQ(form.DensityTable().highest, 2) << "the period alone rebuilds nothing";
    Click(form, "GenereerTabel");
    EXPECT_EQ(form.DensityTable().highest, 1);
    EXPECT_EQ(form.DensityTable().rows.size(), 2u);

    // The legend font chosen (also after Cancel the map is drawn again).
    prompts.fonts = {std::nullopt};
    Click(form, "EcoFontbtn");
    EXPECT_TRUE(prompts.fonts.empty());
}

// The menu item of the main window: refused for a LatLon database and without a map;
// otherwise the window, and "Edit Record" moves the main window to that event.
TEST(SquareMenu, GuardsAndEditRecord) {
    velmora::testing::ProgramFolder dir{velmora::testing::ProgramFolder::Lib::WithBiotopes};
    core::ScriptedPrompts prompts;
    session::Session session;
    core::DatabaseStore& store = session.Store();
    QDir(dir.path()).mkdir("Maps");
    QImage map(1200, 900, QImage::Format_RGB32);
    map.fill(Qt::white);
    ASSERT_TRUE(map.save(dir.filePath("Maps/Proef_0_90_120_0_.png")));
    store.CreateDatabase("Test");
    ASSERT_TRUE(store.OpenDatabase("Test"));
    store.Locations().AppendRecord({1, "Ven", "05", "06", "2019", "", "", "20.5", "30.5"});
    store.Locations().AppendRecord({2, "Poel", "01", "07", "2020", "", "", "20.5", "30.5"});
    store.Samples().AppendRecord({1, "2019-06-05", "020-030", "020-030", "Closterium", "1"});
    store.Samples().AppendRecord({2, "2020-07-01", "020-030", "020-030", "Closterium", "1"});
    store.CloseDatabase();
    core::CurrentSettings().defaultDatabase = "Test";

    ui::TMainForm form(session);
    ui::TSquareForm window(session, &form);
    form.SetSquareDialog([&] { return window.Run(); });
    ASSERT_TRUE(form.FormCreate());
    form.FormShow();
    form.show();
    QAction* item = form.MenuAction("ToonHokInfo");
    ASSERT_TRUE(item && item->isEnabled());

    // No map known for the database yet.
    prompts.shown.clear();
    item->trigger();
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0],
              ui::ResStr(ui::rsNoMapFound) + "\n" + ui::ResStr(ui::rsOpenMapFirst));
    EXPECT_FALSE(window.isVisible());

    store.SetMapName("Proef_0_90_120_0_.png");
    store.WriteDatabaseSettings();
    store.SetCoordinateSystem(core::kLatLon);
    prompts.shown.clear();
    item->trigger();
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0], ui::ResStr(ui::rsNotForLatLon));
    store.SetCoordinateSystem(core::kKmBased);

    auto ran = std::make_shared<bool>(false);
    velmora::testing::InModalWindow(
        &window,
        [&] {
            QTest::mouseClick(window.Panel(), Qt::LeftButton, {}, {205, 595});
            auto* tabs = window.findChild<QTabWidget*>("PageControl");
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                              tabs->tabBar()->tabRect(1).center());
            auto* grid = window.findChild<QTableView*>("DataGrid");
            ASSERT_EQ(window.Visits().RowCount(), 3);
            // Sorted on the location and back on the date.
            QTest::mouseClick(window.findChild<QRadioButton*>("opLocatie"), Qt::LeftButton, {},
                              {8, 8});
            EXPECT_EQ(window.Visits().Row(1), QStringList({"1", "Poel", "2020-07-01", "2"}));
            QTest::mouseClick(window.findChild<QRadioButton*>("opDatum"), Qt::LeftButton, {},
                              {8, 8});
            EXPECT_EQ(window.Visits().Row(1), QStringList({"1", "Ven", "2019-06-05", "1"}));
            // The second visit (Poel, 2020) clicked, then "Edit Record".
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(1, 1)).center());
            QTest::mouseClick(window.findChild<QPushButton*>("EditRecord"), Qt::LeftButton);
        },
        ran);
    item->trigger();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(store.Locations().FieldByName("ID").AsInteger(), 2);
    EXPECT_EQ(store.Locations().FieldByName("LOCATIE").AsString(), "Poel");
    store.CloseDatabase();
}

} // namespace
