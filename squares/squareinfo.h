#pragma once
// What the square window computes without its widgets: the records it works on (read once,
// until the tables change), the information of one chosen square, the visits table and the
// visit shown beside it, and the text files it saves.

#include "core/grid/grid.h"
#include "maps/runsource.h"
#include "squares/squarepass.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velmora::core {
class Dataset;
}

namespace velmora::squares {

// The locations and samples of the open database with the samples in the orders of both
// square kinds and the location names by ID.
class SquareRecords {
public:
    // Reads both tables; their order and position are kept.
    void Read(core::Dataset& locations, core::Dataset& samples);
    // Takes records made elsewhere (the samples in any order).
    void Assign(std::vector<maps::LocationRow> locations, std::vector<maps::SampleRow> samples);
    void Clear();
    bool IsEmpty() const { return m_source.IsEmpty(); }

    const maps::RunSource& Source() const { return m_source; }
    // The samples by KXY (a km-square) or UXY (an hour-square), then by record number.
    SampleOrder Order(SquareKind kind) const;
    const QHash<int, QString>& LocationNames() const { return m_locationNames; }

private:
    void BuildOrders();

    maps::RunSource m_source;
    std::vector<const maps::SampleRow*> m_byKm;
    std::vector<const maps::SampleRow*> m_byHour;
    QHash<int, QString> m_locationNames;
};

// The columns of the visits table; the location ID is kept in a column the window hides.
enum VisitColumn { vcNr, vcLocation, vcDate, vcId, vcCount };

struct SquareInfo {
    ChosenSquare square; // the code, and the edits' texts after the choice
    SquarePass pass;
    core::Grid visits; // header row and one row per visit, sorted on "Datum"
};

// The information of the square the two edits name: its pass over the samples from the
// first sample whose code equals the square's code (letter case aside). A square without
// samples gives empty lists. Nothing when an edit holds no whole number.
std::optional<SquareInfo> ComputeSquareInfo(const SquareRecords& records, SquareKind kind,
                                            const QString& xText, const QString& yText,
                                            const SquareOptions& options);

// The visits table of a pass: "Nr", "Locatie", "Datum", "ID", in the order found.
core::Grid VisitsGrid(const std::vector<Visit>& visits);
// Sorts the visits on "Locatie" or on "Datum" (the grid text order) and numbers them from 1.
void SortVisits(core::Grid& visits, bool byLocation);

// The columns of the samples of a visit.
enum VisitSampleColumn {
    vsNr,
    vsDesmid,
    vsAbund,
    vsDl,
    vsZygo,
    vsFoto,
    vsZeker,
    vsRemark,
    vsCount
};

// The samples table of a visit with its header row only.
core::Grid VisitSamplesGrid(int rows = 0);

struct VisitDetails {
    int id = 0;
    QString location;   // LOCATIE
    QString date;       // DATUM of the location's first sample
    QString kmSquare;   // KXY of that sample
    QString remark;     // OPMLOCATIE
    QString observer;   // ANALIST
    core::Grid samples; // header row and every sample of the location, sorted on the name
};

// The location with that ID and all of its samples (the options play no part here).
// Nothing when no location has that ID.
std::optional<VisitDetails> VisitOf(const SquareRecords& records, int id);

// The proposed file names of the window's saves.
QString SpeciesListFileName(SquareKind kind, const QString& code);
QString HourSquareLinesFileName(const QString& database);
QString MapFileName(const QString& database);

// Writes the lines as single-byte text (characters outside Latin-1 as "?"), each ended by
// CR LF, into a new file renamed over the path only when it was written whole. Throws
// core::Error with the file name and the reason.
void SaveTextLines(const QString& path, const QStringList& lines);

} // namespace velmora::squares
