// The species density map: the density table from the samples and from the square
// coordinates table, the classes and colours, and the drawing with its legend.

#include "core/dataset.h"
#include "core/error.h"
#include "core/settings.h"
#include "squares/density.h"
#include "squares/squaredrawing.h"

#include "common/printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::squares;

namespace {

maps::SampleRow Sample(int recNo, const QString& datum, const QString& kxy, const QString& desmid) {
    maps::SampleRow s;
    s.recNo = recNo;
    s.id = 1;
    s.datum = datum;
    s.kxy = kxy;
    s.desmid = desmid;
    return s;
}

// Record numbers give the order within a square.
const std::vector<maps::SampleRow>& Samples() {
    static const std::vector<maps::SampleRow> samples = {
        Sample(1, "2001-01-01", "", "Cosmarium nul"), // no km-square: passed over
        // First sample (record 2) outside 1990..2020, the later ones inside.
        Sample(2, "1985-05-01", "100-400", "Cosmarium a"),
        Sample(3, "2001-05-01", "100-400", "Cosmarium b"),
        Sample(4, "2002-05-01", "100-400", "Cosmarium c"),
        // Only samples without desmids: a visit, no taxa.
        Sample(5, "2001-05-01", "101-400", "Geen sieralgen"),
        // Three taxa, two of them from 1995.
        Sample(6, "2005-05-01", "102-400", "Cosmarium a"),
        Sample(7, "1995-05-01", "102-400", "Cosmarium b"),
        Sample(8, "1995-05-01", "102-400", "Cosmarium c"),
        // Every sample doubtful.
        Sample(9, "2001-05-01", "103-400", "Cosmarium ?"),
        Sample(10, "2001-05-01", "005-007", "Cosmarium a"),
        Sample(11, "2001-05-01", "abc-400", "Cosmarium a"), // no numbers: no place on a map
    };
    return samples;
}

SquareOptions Period(int begin, int end) {
    SquareOptions options;
    options.periodOn = true;
    options.beginYear = begin;
    options.endYear = end;
    return options;
}

QStringList Rows(const DensityTable& table) {
    QStringList rows;
    for (const DensityRow& row : table.rows)
        rows << QStringLiteral("%1,%2:%3").arg(row.xText, row.yText).arg(row.taxa);
    return rows;
}

TEST(DensityClass, BoundsOfEachScheme) {
    struct Case {
        int scheme;
        int n;
        int cls;
    };
    const Case cases[] = {
        {0, 0, 0},  {0, 1, 1},  {0, 5, 1},  {0, 6, 2},   {0, 15, 2},  {0, 16, 3},
        {0, 75, 4}, {0, 76, 5}, {1, 10, 1}, {1, 11, 2},  {1, 40, 4},  {1, 41, 5},
        {2, 20, 1}, {2, 21, 2}, {2, 81, 5}, {0, -1, -1}, {0, -7, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DensityClass(c.n, DensityScheme(c.scheme)), c.cls)
            << "scheme " << c.scheme << ", n " << c.n;
}

TEST(DensityLegend, GeometryAndRangeTexts) {
    const auto g = DensityLegendGeometry::ForWidth(640);
    EXPECT_EQ(g.p, 20);
    EXPECT_EQ(g.q, -5);
    EXPECT_EQ(g.r, 490);
    EXPECT_EQ(g.boxes[0], QRect(QPoint(490, 45), QPoint(509, 54)));
    EXPECT_EQ(g.boxes[5], QRect(QPoint(490, 145), QPoint(509, 154)));
    EXPECT_EQ(g.rangeLabels[0], QPoint(523, 41));
    EXPECT_EQ(g.rangeLabels[5], QPoint(523, 141));
    EXPECT_EQ(g.counterX, 590);
    EXPECT_EQ(g.speciesHeading, QPoint(523, 1));
    EXPECT_EQ(g.speciesHeading2, QPoint(523, 18));
    EXPECT_EQ(g.squaresHeading, QPoint(583, 1));
    EXPECT_EQ(g.squaresHeading2, QPoint(583, 18));
    EXPECT_EQ(DensityLegendPointSize(640), 10);
    EXPECT_EQ(DensityLegendPointSize(40), 1); // p = 1: no text of 0 points

    const auto texts = DensityRangeTexts(DensityScheme(0), 40);
    EXPECT_EQ(QStringList(texts.begin(), texts.end()),
              (QStringList{"0", "1 - 5", "6 - 15", "16 - 35", "36 - 75", "76 - 40"}));
}

TEST(DensityColours, RampsAndConfiguration) {
    const core::Settings defaults;
    DensityColours colours = DensityColoursOf(defaults);
    EXPECT_EQ(colours[0], QColor(Qt::red));
    EXPECT_EQ(colours[1], QColor(255, 255, 128));
    EXPECT_EQ(colours[5], QColor(128, 64, 0));
    EXPECT_EQ(RasterColourOf(defaults), QColor(192, 192, 192));

    const DensityColours ends = RampFromEnds(colours);
    EXPECT_EQ(ends[2], QColor(239, 231, 112));
    EXPECT_EQ(ends[3], QColor(223, 207, 96));
    EXPECT_EQ(ends[4], QColor(192, 160, 64));
    EXPECT_EQ(ends[0], colours[0]);
    EXPECT_EQ(ends[1], colours[1]);
    EXPECT_EQ(ends[5], colours[5]);

    // Rising and falling bytes round toward minus infinity alike.
    colours[1] = QColor(10, 201, 0);
    colours[3] = QColor(15, 100, 0);
    colours[5] = QColor(0, 255, 0);
    const DensityColours middle = RampFromMiddle(colours);
    EXPECT_EQ(middle[2], QColor(15 - 2, 100 + 51, 0));
    EXPECT_EQ(middle[4], QColor(0 + 8, 255 - 77, 0));

    core::Settings settings;
    StoreDensityColours(settings, ends, QColor(1, 2, 3));
    EXPECT_EQ(settings.densityClass[2], 0x0070E7EFu);
    EXPECT_EQ(settings.densityRaster, 0x00030201u);
    EXPECT_EQ(DensityColoursOf(settings), ends);
}

TEST(DensityFromSamples, RowsPerSquareUnderThePeriodAndOptions) {
    const auto order = OrderBySquare(Samples(), SquareKind::Km);
    SquareOptions options;
    options.ignoreDoubtful = true;
    int calls = 0;
    const DensityTable all = DensityFromSamples(order, options, {}, [&](int k, int n) {
        EXPECT_LT(k, n);
        ++calls;
    });
    // 103-400 counted no km-square and abc-400 has no numbers: no rows.
    EXPECT_EQ(Rows(all), (QStringList{"5,7:1", "100,400:3", "101,400:0", "102,400:3"}));
    EXPECT_EQ(all.highest, 3);
    EXPECT_EQ(calls, 6);

    // 100-400 starts with a sample of 1985: left out whole, although two samples lie inside.
    const DensityTable period = DensityFromSamples(order, Period(1990, 2020), {});
    EXPECT_EQ(Rows(period), (QStringList{"5,7:1", "101,400:0", "102,400:3", "103,400:1"}));
    EXPECT_EQ(period.highest, 3);

    // A narrower period lowers the highest.
    const DensityTable narrow = DensityFromSamples(order, Period(2000, 2020), {});
    EXPECT_EQ(narrow.highest, 1);
    EXPECT_EQ(Rows(narrow), (QStringList{"5,7:1", "101,400:0", "102,400:1", "103,400:1"}));
}

TEST(DensityFromSquareTable, FromTheFirstHokOneWithMinusOneForSquaresWithoutSamples) {
    const auto order = OrderBySquare(Samples(), SquareKind::Km);
    const std::vector<SquareCoordinate> coordinates = {
        {"0", "102", "400"}, // before the first HOK "1": not read
        {"11", "102", "400"}, {"1", "100", "400"}, {"", "101", "400"},
        {"1", "102", "400"},  {"x", "200", "400"}, // no samples
        {"", "ABC", "400"},                        // letter case ignored
        {"", "005", "007"},
    };
    int calls = 0;
    const DensityTable table =
        DensityFromSquareTable(coordinates, order, Period(1990, 2020), {}, [&](int, int n) {
            EXPECT_EQ(n, 6);
            ++calls;
        });
    // 100-400's first sample lies outside the period: -1 like a square without samples.
    EXPECT_EQ(Rows(table), (QStringList{"100,400:-1", "101,400:0", "102,400:3", "200,400:-1",
                                        "ABC,400:1", "005,007:1"}));
    EXPECT_EQ(table.highest, 3);
    EXPECT_EQ(calls, 4);

    EXPECT_EQ(DensityFromSquareTable(coordinates, order, Period(2000, 2020), {}).highest, 1);
    EXPECT_TRUE(DensityFromSquareTable({{"0", "100", "400"}, {" 1", "101", "400"}}, order, {}, {})
                    .rows.empty());
}

TEST(ReadSquareCoordinates, StoredOrderWithoutDeletedRecordsAndErrors) {
    QTemporaryDir dir;
    using core::dbf::FieldDef;
    using core::dbf::FieldType;
    const QString path = dir.filePath("Hokken.dbf");
    core::Dataset::CreateTable(path,
                               {{"HOK", FieldType::Character, 4, 0, false, 0},
                                {"XCOORD", FieldType::Character, 3, 0, false, 0},
                                {"YCOORD", FieldType::Character, 3, 0, false, 0}},
                               core::dbf::TableLevel::Level4);
    {
        core::Dataset table;
        table.Open(path);
        table.AppendRecord({"0", "099", "400"});
        table.AppendRecord({"1", "100", "400"});
        table.AppendRecord({"1", "777", "777"});
        table.AppendRecord({"", "101", "401"});
        table.Last();
        table.Prior();
        table.Delete();
        table.Close();
    }
    const auto rows = ReadSquareCoordinates(path);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].hok, "1");
    EXPECT_EQ(rows[1].xcoord, "100");
    EXPECT_EQ(rows[2].hok, "");
    EXPECT_EQ(rows[2].ycoord, "401");

    const QString other = dir.filePath("Anders.dbf");
    core::Dataset::CreateTable(other,
                               {{"HOK", FieldType::Character, 4, 0, false, 0},
                                {"X", FieldType::Character, 3, 0, false, 0}},
                               core::dbf::TableLevel::Level4);
    EXPECT_THROW(ReadSquareCoordinates(other), core::Error);
    EXPECT_THROW(ReadSquareCoordinates(dir.filePath("Geen.dbf")), core::Error);
}

// A 100 x 100 pixel map of 10 x 10 km: (x, y) lies at column 10x, row 100 - 10y.
SquareMapCalibration Map() {
    return *SquareMapCalibration::FromFileName("T_0_10_10_0_.png", QSize(100, 100));
}

TEST(DrawDensityMap, FillsEachSquareInItsClassColour) {
    const DensityColours colours = {QColor(Qt::red),  QColor(Qt::green),  QColor(Qt::blue),
                                    QColor(Qt::cyan), QColor(Qt::yellow), QColor(Qt::magenta)};
    DensityTable table;
    table.rows = {{"2", "3", 0}, {"3", "3", 6}, {"5", "5", -1}, {"7", "1", 80}, {"1", "8", 3}};
    QImage overlay = NewOverlay(QSize(100, 100));
    const DensityDrawing drawing = DrawDensityMap(overlay, Map(), table, DensityScheme(0), colours);
    EXPECT_EQ(drawing.counters, (std::array<int, 6>{1, 1, 1, 0, 0, 1}));
    EXPECT_FALSE(drawing.badRow);
    // (2, 3): columns 20..29, rows 60..69; its neighbour (3, 3) starts at column 30.
    EXPECT_EQ(overlay.pixelColor(20, 60), QColor(Qt::red));
    EXPECT_EQ(overlay.pixelColor(29, 69), QColor(Qt::red));
    EXPECT_EQ(overlay.pixelColor(30, 69), QColor(Qt::blue));
    EXPECT_EQ(overlay.pixelColor(25, 70), QColor(Qt::white));
    EXPECT_EQ(overlay.pixelColor(25, 59), QColor(Qt::white));
    EXPECT_EQ(overlay.pixelColor(55, 45), QColor(Qt::white)); // -1: not drawn
    EXPECT_EQ(overlay.pixelColor(75, 85), QColor(Qt::magenta));
    EXPECT_EQ(overlay.pixelColor(15, 15), QColor(Qt::green));

    // The drawing stops at a row that is not a whole number and says which.
    table.rows = {{"2", "3", 0}, {"3", "3,5", 6}, {"7", "1", 80}};
    overlay = NewOverlay(QSize(100, 100));
    const DensityDrawing bad = DrawDensityMap(overlay, Map(), table, DensityScheme(0), colours);
    EXPECT_EQ(bad.badRow, std::optional<std::size_t>(1));
    EXPECT_EQ(bad.badText, "3,5");
    EXPECT_EQ(bad.counters, (std::array<int, 6>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(overlay.pixelColor(75, 85), QColor(Qt::white));
}

TEST(DrawDensityLegend, BoxesWithOutlineAndTextsOnWhite) {
    const DensityColours colours = {QColor(Qt::red),  QColor(Qt::green),  QColor(Qt::blue),
                                    QColor(Qt::cyan), QColor(Qt::yellow), QColor(Qt::magenta)};
    QImage overlay(QSize(640, 400), QImage::Format_RGB888);
    overlay.fill(Qt::gray);
    DrawDensityLegend(overlay, DensityScheme(0), colours, {1, 2, 3, 4, 5, 6}, 90, QFont(),
                      Qt::black);
    EXPECT_EQ(overlay.pixelColor(490, 45), QColor(Qt::black));
    EXPECT_EQ(overlay.pixelColor(509, 54), QColor(Qt::black));
    EXPECT_EQ(overlay.pixelColor(500, 50), QColor(Qt::red));
    EXPECT_EQ(overlay.pixelColor(500, 150), QColor(Qt::magenta));
    EXPECT_EQ(overlay.pixelColor(510, 50), QColor(Qt::gray));
    EXPECT_EQ(overlay.pixelColor(500, 44), QColor(Qt::gray));
    // The range label's top-left corner lies on its white background; nothing left of it.
    EXPECT_NE(overlay.pixelColor(523, 41), QColor(Qt::gray));
    EXPECT_EQ(overlay.pixelColor(522, 41), QColor(Qt::gray));
    EXPECT_NE(overlay.pixelColor(590, 41), QColor(Qt::gray));
}

} // namespace
