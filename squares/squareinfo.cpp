#include "squares/squareinfo.h"

#include "core/grid/gridsort.h"
#include "core/text/textfile.h"
#include "squares/messages.h"

namespace velmora::squares {

void SquareRecords::Read(core::Dataset& locations, core::Dataset& samples) {
    m_source.Read(locations, samples);
    BuildOrders();
}

void SquareRecords::Assign(std::vector<maps::LocationRow> locations,
                           std::vector<maps::SampleRow> samples) {
    m_source.Assign(std::move(locations), std::move(samples));
    BuildOrders();
}

void SquareRecords::Clear() {
    m_source.Clear();
    BuildOrders();
}

SampleOrder SquareRecords::Order(SquareKind kind) const {
    return kind == SquareKind::Km ? SampleOrder(m_byKm) : SampleOrder(m_byHour);
}

void SquareRecords::BuildOrders() {
    m_byKm = OrderBySquare(m_source.Samples(), SquareKind::Km);
    m_byHour = OrderBySquare(m_source.Samples(), SquareKind::Hour);
    m_locationNames.clear();
    m_locationNames.reserve(qsizetype(m_source.Locations().size()));
    for (const maps::LocationRow& location : m_source.Locations())
        if (!m_locationNames.contains(location.id))
            m_locationNames.insert(location.id, location.locatie);
}

std::optional<SquareInfo> ComputeSquareInfo(const SquareRecords& records, SquareKind kind,
                                            const QString& xText, const QString& yText,
                                            const SquareOptions& options) {
    std::optional<ChosenSquare> square = ChooseSquare(kind, xText, yText);
    if (!square)
        return std::nullopt;
    SquareInfo info;
    info.square = *square;
    const SampleOrder order = records.Order(kind);
    const std::size_t first = FindSquare(order, kind, square->code);
    if (first < order.size())
        CollectSquare(info.pass, order, first, kind, square->code, options,
                      records.LocationNames());
    info.visits = VisitsGrid(info.pass.visits);
    SortVisits(info.visits, false);
    return info;
}

core::Grid VisitsGrid(const std::vector<Visit>& visits) {
    core::Grid grid(vcCount, int(visits.size()) + 1);
    grid.SetRow(0, {QStringLiteral("Nr"), QStringLiteral("Locatie"), QStringLiteral("Datum"),
                    QStringLiteral("ID")});
    for (std::size_t i = 0; i < visits.size(); ++i)
        grid.SetRow(int(i) + 1, {QString::number(i + 1), visits[i].location, visits[i].date,
                                 QString::number(visits[i].id)});
    return grid;
}

namespace {
void Renumber(core::Grid& grid, int column) {
    for (int row = 1; row < grid.RowCount(); ++row)
        grid.SetCell(column, row, QString::number(row));
}
} // namespace

void SortVisits(core::Grid& visits, bool byLocation) {
    if (visits.RowCount() > 2)
        core::SortGridByText(visits, byLocation ? vcLocation : vcDate, false);
    Renumber(visits, vcNr);
}

core::Grid VisitSamplesGrid(int rows) {
    core::Grid grid(vsCount, rows + 1);
    grid.SetRow(0, {QStringLiteral("Nr"), QStringLiteral("Sieralg"), QStringLiteral("Abund "),
                    QStringLiteral("DLO "), QStringLiteral("Zygo "), QStringLiteral("Foto "),
                    QStringLiteral("Zeker "), QStringLiteral("Opmerking")});
    return grid;
}

std::optional<VisitDetails> VisitOf(const SquareRecords& records, int id) {
    const maps::LocationRow* location = records.Source().LocationById(id);
    if (!location)
        return std::nullopt;
    VisitDetails details;
    details.id = id;
    details.location = location->locatie;
    details.remark = location->opmLocatie;
    details.observer = location->analist;
    const std::vector<const maps::SampleRow*> samples = records.Source().SamplesOf(id);
    if (!samples.empty()) {
        details.date = samples.front()->datum;
        details.kmSquare = samples.front()->kxy;
    }
    details.samples = VisitSamplesGrid(int(samples.size()));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const maps::SampleRow& s = *samples[i];
        details.samples.SetRow(
            int(i) + 1, {QString(), s.desmid, s.abund, s.dl, s.zygo, s.foto, s.zeker, s.opmDesmid});
    }
    if (details.samples.RowCount() > 2)
        core::SortGridByText(details.samples, vsDesmid, false);
    Renumber(details.samples, vsNr);
    return details;
}

QString SpeciesListFileName(SquareKind kind, const QString& code) {
    return ResStr(rsSquareSpeciesListName)
        .arg(kind == SquareKind::Km ? QStringLiteral("kmhok") : QStringLiteral("uurhok"), code);
}

QString HourSquareLinesFileName(const QString& database) {
    return ResStr(rsSquareHourLinesName).arg(database);
}

QString MapFileName(const QString& database) {
    return ResStr(rsSquareMapName).arg(database);
}

void SaveTextLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    core::WriteFileAtomically(path, bytes);
}

} // namespace velmora::squares
