#pragma once
// The species density map: a table of km-squares with their number of taxa, built from the
// samples or from a prepared list of km-squares, and its drawing on the map's overlay in six
// colour classes with a legend of the class limits and the number of squares per class.
//
// The number of taxa of a square is the size of the species list the square pass leaves, so
// every option of the pass applies. Changing the class bounds, a colour or the legend font
// redraws from the same table.

#include "squares/squaremap.h"
#include "squares/squarepass.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace velmora::core {
struct Settings;
class Dataset;
} // namespace velmora::core

namespace velmora::squares {

// ---- the density table

struct DensityRow {
    QString xText; // the square's x number in km, as text
    QString yText; // its y number
    int taxa = 0;  // the number of taxa; -1 for a square that is not drawn
};

// One row per km-square; a row's number ("Nr") is its index + 1.
struct DensityTable {
    std::vector<DensityRow> rows;
    int highest = 0; // the highest number of taxa of the rows
};

// A record of the square coordinates table (Lib\<name>.dbf): HOK, XCOORD, YCOORD as text
// with trailing blanks dropped.
struct SquareCoordinate {
    QString hok;
    QString xcoord;
    QString ycoord;
};

// The records of the square coordinates table in their stored order, records marked deleted
// left out. Throws core::Error (naming the file) for a file that cannot be opened as a table
// or that lacks one of the fields HOK, XCOORD and YCOORD. The file is opened read-only.
std::vector<SquareCoordinate> ReadSquareCoordinates(const QString& path);
// The same from a table already open (the main window keeps it open); reads in the table's
// active order and leaves the table on its first record.
std::vector<SquareCoordinate> ReadSquareCoordinates(core::Dataset& table);

// Told before each square is counted: k of n.
using DensityProgress = std::function<void(int k, int n)>;

// The table from the square coordinates: from the first record whose HOK is "1" to the end,
// one row per record with XCOORD and YCOORD as they stand and the code "XCOORD-YCOORD". A
// square gets -1 when no sample's KXY equals its code (letter case ignored), and also when
// the period is on and the year of its first sample (in KXY order) lies outside it, whatever
// its other samples; otherwise the number of taxa of its pass. No record with HOK "1" gives
// an empty table. The progress is told k of the number of rows.
DensityTable DensityFromSquareTable(const std::vector<SquareCoordinate>& coordinates,
                                    SampleOrder samplesByKxy, const SquareOptions& options,
                                    const QHash<int, QString>& locationNames,
                                    const DensityProgress& progress = {});

// The table from the samples: one row per KXY code, in KXY order, samples with an empty KXY
// passed over. When the period is on and a square's first sample lies outside it, the whole
// square is passed over; a square whose pass counted no km-square gets no row. The x and y
// texts are the code's first three and last three characters as plain numbers ("085-457"
// gives 85 and 457); a code whose parts are not whole numbers cannot be placed on a map and
// gets no row. The progress is told the number of samples passed of all samples.
DensityTable DensityFromSamples(SampleOrder samplesByKxy, const SquareOptions& options,
                                const QHash<int, QString>& locationNames,
                                const DensityProgress& progress = {});

// ---- classes and colours

// The class bounds b0..b5, numbers of taxa.
using DensityClassBounds = std::array<int, 6>;
using DensityColours = std::array<QColor, 6>; // K0..K5

// The three schemes of the window: 0 (the start scheme), 1 and 2.
DensityClassBounds DensityScheme(int scheme);

// The class of a square of n taxa: 0 when n = b0, then 1 when n > b1, 2 when n > b2, ... 5
// when n > b5, each later test that holds overriding the earlier; 0 when none holds. A
// negative n (the table's -1) has no class: -1.
int DensityClass(int n, const DensityClassBounds& bounds);

// K2, K3 and K4 after the ends K1 and K5: K2 = K1 + floor((K5 - K1) / 8), K3 = K1 +
// floor((K5 - K1) / 4), K4 = K5 - floor((K5 - K1) / 2), red, green and blue separately.
DensityColours RampFromEnds(DensityColours colours);
// K2 and K4 after the middle K3: K2 = K3 - floor((K3 - K1) / 2), K4 = K5 - floor((K5 - K3) / 2).
DensityColours RampFromMiddle(DensityColours colours);

// The configuration's density colours and raster colour, and back.
DensityColours DensityColoursOf(const core::Settings& settings);
QColor RasterColourOf(const core::Settings& settings);
void StoreDensityColours(core::Settings& settings, const DensityColours& colours, QColor raster);

// ---- drawing

struct DensityDrawing {
    std::array<int, 6> counters{}; // squares drawn per class
    // The first row whose x or y text is not a whole number: the drawing stopped there (the
    // rows before it are drawn). The window reports it with core's rsNotAnInteger.
    std::optional<std::size_t> badRow;
    QString badText;
};

// Fills every drawn row's square, the rectangle between the pixel points of (x, y) and (x + 1,
// y + 1) (each truncate(value * scale + offset + 0.5)), in its class colour on the overlay.
// Rows of -1 taxa are not drawn; squares far off the map are counted but not drawn.
DensityDrawing DrawDensityMap(QImage& overlay, const SquareMapCalibration& calibration,
                              const DensityTable& table, const DensityClassBounds& bounds,
                              const DensityColours& colours);

// Where the legend of an overlay of this width goes; all lengths in pixels, divisions
// dropping the remainder.
struct DensityLegendGeometry {
    int p = 0; // unit: width / 32
    int q = 0; // vertical offset: -(p / 4)
    int r = 0; // left edge: width - (15 * p) / 2
    // Class k's box: from (r, (k + 3) * p + q - p / 2), p wide and p / 2 high.
    std::array<QRect, 6> boxes;
    QPoint speciesHeading;             // "Aantal"
    QPoint speciesHeading2;            // "soorten"
    QPoint squaresHeading;             // "Aantal"
    QPoint squaresHeading2;            // "hokken"
    std::array<QPoint, 6> rangeLabels; // top-left corners of the class ranges
    int counterX = 0;                  // the counters stand at this x on the range rows

    static DensityLegendGeometry ForWidth(int width);
};

// The range texts of the classes: "b0", "b1+1 - b2", ..., "b5+1 - highest", written as they
// come.
std::array<QString, 6> DensityRangeTexts(const DensityClassBounds& bounds, int highest);

// The point size of the legend texts: p / 2, at least 1.
int DensityLegendPointSize(int width);

// Draws the legend on the overlay: the six boxes in the class colours with a black outline,
// the headings, ranges and counters in the legend font's face and style at p / 2 points in
// the font colour on a white background, each text's top-left corner at its point.
void DrawDensityLegend(QImage& overlay, const DensityClassBounds& bounds,
                       const DensityColours& colours, const std::array<int, 6>& counters,
                       int highest, const QFont& legendFont, const QColor& fontColour);

} // namespace velmora::squares
