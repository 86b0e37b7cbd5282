#include "squares/density.h"
#include "squares/messages.h"

#include "core/colors.h"
#include "core/dataset.h"
#include "core/settings.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <climits>

namespace velmora::squares {

// ---- the square coordinates table

std::vector<SquareCoordinate> ReadSquareCoordinates(core::Dataset& table) {
    core::Field hok = table.FieldByName(QStringLiteral("HOK"));
    core::Field xcoord = table.FieldByName(QStringLiteral("XCOORD"));
    core::Field ycoord = table.FieldByName(QStringLiteral("YCOORD"));
    std::vector<SquareCoordinate> rows;
    for (table.First(); !table.Eof(); table.Next())
        rows.push_back({hok.AsString(), xcoord.AsString(), ycoord.AsString()});
    table.First();
    return rows;
}

std::vector<SquareCoordinate> ReadSquareCoordinates(const QString& path) {
    core::Dataset table;
    table.Open(path, /*readOnly=*/true);
    std::vector<SquareCoordinate> rows = ReadSquareCoordinates(table);
    table.Close();
    return rows;
}

// ---- the density table

namespace {

// The first sample of each KXY code in the order, by the case-folded code: where a look-up
// that ignores letter case finds its square. Codes equal but for letter case need not be
// neighbours in the order, so a later one never replaces the first.
QHash<QString, std::size_t> FirstByCode(SampleOrder samplesByKxy) {
    QHash<QString, std::size_t> first;
    const QString* previous = nullptr;
    for (std::size_t i = 0; i < samplesByKxy.size(); ++i) {
        const QString& code = samplesByKxy[i]->kxy;
        if (previous && *previous == code)
            continue;
        previous = &code;
        const QString folded = code.toCaseFolded();
        if (!first.contains(folded))
            first.insert(folded, i);
    }
    return first;
}

} // namespace

DensityTable DensityFromSquareTable(const std::vector<SquareCoordinate>& coordinates,
                                    SampleOrder samplesByKxy, const SquareOptions& options,
                                    const QHash<int, QString>& locationNames,
                                    const DensityProgress& progress) {
    DensityTable table;
    const auto start = std::find_if(coordinates.begin(), coordinates.end(),
                                    [](const SquareCoordinate& c) { return c.hok == u"1"; });
    for (auto it = start; it != coordinates.end(); ++it)
        table.rows.push_back({it->xcoord, it->ycoord, -1});
    if (table.rows.empty())
        return table;

    const QHash<QString, std::size_t> first = FirstByCode(samplesByKxy);

    const int n = static_cast<int>(table.rows.size());
    SquarePass pass;
    for (int k = 0; k < n; ++k) {
        DensityRow& row = table.rows[static_cast<std::size_t>(k)];
        const QString code = row.xText + QLatin1Char('-') + row.yText;
        const auto found = first.constFind(code.toCaseFolded());
        if (found == first.cend())
            continue;
        const std::size_t at = *found;
        if (!InPeriod(*samplesByKxy[at], options))
            continue; // the whole square is left out
        if (progress)
            progress(k + 1, n);
        CollectSquare(pass, samplesByKxy, at, SquareKind::Km, code, options, locationNames);
        row.taxa = static_cast<int>(pass.species.size());
        table.highest = std::max(table.highest, row.taxa);
    }
    return table;
}

DensityTable DensityFromSamples(SampleOrder samplesByKxy, const SquareOptions& options,
                                const QHash<int, QString>& locationNames,
                                const DensityProgress& progress) {
    DensityTable table;
    const std::size_t count = samplesByKxy.size();
    const int total = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
    SquarePass pass;
    std::size_t i = 0;
    while (i < count) {
        const QString code = samplesByKxy[i]->kxy;
        if (code.isEmpty()) {
            ++i;
            continue;
        }
        if (!InPeriod(*samplesByKxy[i], options)) {
            // The whole square is passed over.
            while (i < count && samplesByKxy[i]->kxy == code)
                ++i;
            continue;
        }
        if (progress)
            progress(static_cast<int>(std::min<std::size_t>(i, INT_MAX)), total);
        i = CollectSquare(pass, samplesByKxy, i, SquareKind::Km, code, options, locationNames);
        if (pass.kmSquares.isEmpty())
            continue;
        const auto x = WholeNumber(code.left(3));
        const auto y = WholeNumber(code.right(3));
        if (!x || !y)
            continue; // a square that has no place on a map
        const int taxa = static_cast<int>(pass.species.size());
        table.rows.push_back({QString::number(*x), QString::number(*y), taxa});
        table.highest = std::max(table.highest, taxa);
    }
    return table;
}

// ---- classes and colours

DensityClassBounds DensityScheme(int scheme) {
    switch (scheme) {
    case 1:
        return {0, 0, 10, 20, 30, 40};
    case 2:
        return {0, 0, 20, 40, 60, 80};
    default:
        return {0, 0, 5, 15, 35, 75};
    }
}

int DensityClass(int n, const DensityClassBounds& bounds) {
    if (n < 0)
        return -1;
    int result = 0;
    if (n == bounds[0])
        result = 0;
    for (int k = 1; k < 6; ++k)
        if (n > bounds[static_cast<std::size_t>(k)])
            result = k;
    return result;
}

namespace {

// floor(difference / divisor) for a positive divisor, rounding toward minus infinity.
int FloorDiv(int difference, int divisor) {
    const int quotient = difference / divisor;
    return (difference % divisor != 0 && difference < 0) ? quotient - 1 : quotient;
}

// Byte by byte: base + sign * floor((to - from) / divisor).
QColor Step(const QColor& base, int sign, const QColor& from, const QColor& to, int divisor) {
    auto channel = [&](int b, int f, int t) {
        return std::clamp(b + sign * FloorDiv(t - f, divisor), 0, 255);
    };
    return QColor(channel(base.red(), from.red(), to.red()),
                  channel(base.green(), from.green(), to.green()),
                  channel(base.blue(), from.blue(), to.blue()));
}

} // namespace

DensityColours RampFromEnds(DensityColours c) {
    c[2] = Step(c[1], 1, c[1], c[5], 8);
    c[3] = Step(c[1], 1, c[1], c[5], 4);
    c[4] = Step(c[5], -1, c[1], c[5], 2);
    return c;
}

DensityColours RampFromMiddle(DensityColours c) {
    c[2] = Step(c[3], -1, c[1], c[3], 2);
    c[4] = Step(c[5], -1, c[3], c[5], 2);
    return c;
}

DensityColours DensityColoursOf(const core::Settings& settings) {
    DensityColours colours;
    for (std::size_t k = 0; k < colours.size(); ++k)
        colours[k] = core::ToQColor(settings.densityClass[k]);
    return colours;
}

QColor RasterColourOf(const core::Settings& settings) {
    return core::ToQColor(settings.densityRaster);
}

void StoreDensityColours(core::Settings& settings, const DensityColours& colours, QColor raster) {
    for (std::size_t k = 0; k < colours.size(); ++k)
        settings.densityClass[k] = core::FromQColor(colours[k]);
    settings.densityRaster = core::FromQColor(raster);
}

// ---- drawing

DensityDrawing DrawDensityMap(QImage& overlay, const SquareMapCalibration& calibration,
                              const DensityTable& table, const DensityClassBounds& bounds,
                              const DensityColours& colours) {
    DensityDrawing drawing;
    QPainter painter(&overlay);
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const DensityRow& row = table.rows[i];
        const auto x = WholeNumber(row.xText);
        const auto y = WholeNumber(row.yText);
        if (!x || !y) {
            drawing.badRow = i;
            drawing.badText = x ? row.yText : row.xText;
            break;
        }
        const int cls = DensityClass(row.taxa, bounds);
        if (cls < 0)
            continue;
        ++drawing.counters[static_cast<std::size_t>(cls)];
        const auto left = calibration.Column(*x);
        const auto top = calibration.Row(*y);
        const auto right = calibration.Column(*x + 1.0);
        const auto bottom = calibration.Row(*y + 1.0);
        if (!left || !top || !right || !bottom)
            continue;
        // The pixels from one corner up to the other, so that neighbouring squares meet
        // without overlapping.
        const QRect rect(QPoint(std::min(*left, *right), std::min(*top, *bottom)),
                         QPoint(std::max(*left, *right) - 1, std::max(*top, *bottom) - 1));
        if (rect.isValid())
            painter.fillRect(rect, colours[static_cast<std::size_t>(cls)]);
    }
    return drawing;
}

DensityLegendGeometry DensityLegendGeometry::ForWidth(int width) {
    DensityLegendGeometry g;
    const int p = width / 32;
    const int q = -(p / 4);
    const int r = width - (15 * p) / 2;
    g.p = p;
    g.q = q;
    g.r = r;
    const int textX = r + (5 * p) / 3;
    for (int k = 0; k < 6; ++k) {
        const int bottom = (k + 3) * p + q;
        g.boxes[static_cast<std::size_t>(k)] = QRect(r, bottom - p / 2, p, p / 2);
        g.rangeLabels[static_cast<std::size_t>(k)] = QPoint(textX, p / 3 + (k + 2) * p + q);
    }
    g.speciesHeading = QPoint(textX, p / 3 + q);
    g.speciesHeading2 = QPoint(textX, q + (7 * p) / 6);
    g.squaresHeading = QPoint(r + (14 * p) / 3, p / 3 + q);
    g.squaresHeading2 = QPoint(r + (14 * p) / 3, q + (7 * p) / 6);
    g.counterX = r + 5 * p;
    return g;
}

std::array<QString, 6> DensityRangeTexts(const DensityClassBounds& bounds, int highest) {
    std::array<QString, 6> texts;
    texts[0] = QString::number(bounds[0]);
    for (std::size_t k = 1; k < 6; ++k) {
        const int upper = k < 5 ? bounds[k + 1] : highest;
        texts[k] = QStringLiteral("%1 - %2").arg(bounds[k] + 1).arg(upper);
    }
    return texts;
}

int DensityLegendPointSize(int width) {
    return std::max(1, DensityLegendGeometry::ForWidth(width).p / 2);
}

void DrawDensityLegend(QImage& overlay, const DensityClassBounds& bounds,
                       const DensityColours& colours, const std::array<int, 6>& counters,
                       int highest, const QFont& legendFont, const QColor& fontColour) {
    const DensityLegendGeometry g = DensityLegendGeometry::ForWidth(overlay.width());
    QPainter painter(&overlay);
    painter.setPen(QPen(Qt::black, 1));
    for (std::size_t k = 0; k < 6; ++k) {
        const QRect& box = g.boxes[k];
        if (box.width() <= 0 || box.height() <= 0)
            continue;
        painter.fillRect(box, colours[k]);
        // The outline on the box's own border pixels.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }

    QFont font = legendFont;
    font.setPointSize(DensityLegendPointSize(overlay.width()));
    painter.setFont(font);
    painter.setPen(fontColour);
    const QFontMetrics metrics(font, &overlay);
    auto write = [&](QPoint topLeft, const QString& text) {
        const QRect area(topLeft, QSize(metrics.horizontalAdvance(text), metrics.height()));
        painter.fillRect(area, Qt::white);
        painter.drawText(QRect(topLeft, QSize(100000, 100000)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    };
    write(g.speciesHeading, ResStr(rsDensityNumberOf));
    write(g.speciesHeading2, ResStr(rsDensitySpecies));
    write(g.squaresHeading, ResStr(rsDensityNumberOf));
    write(g.squaresHeading2, ResStr(rsDensitySquares));
    const std::array<QString, 6> ranges = DensityRangeTexts(bounds, highest);
    for (std::size_t k = 0; k < 6; ++k) {
        write(g.rangeLabels[k], ranges[k]);
        write(QPoint(g.counterX, g.rangeLabels[k].y()), QString::number(counters[k]));
    }
}

} // namespace velmora::squares
