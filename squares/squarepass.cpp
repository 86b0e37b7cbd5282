#include "squares/squarepass.h"

#include "core/text/textutils.h"
#include "ecology/searchlist.h"
#include "ecology/taxalist.h"
#include "ecology/taxonnames.h"

#include <algorithm>
#include <cstdint>

namespace velmora::squares {

namespace {

// The year of a sample date: its first four characters; nothing when they are no number.
std::optional<int> YearOf(const QString& datum) {
    bool ok = false;
    const int year = datum.left(4).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return year;
}

bool IsDoubtful(const maps::SampleRow& sample) {
    if (sample.desmid.contains(QLatin1Char('?')))
        return true;
    if (!sample.zeker.trimmed().isEmpty())
        return true;
    const QString dl = sample.dl.trimmed();
    if (dl.startsWith(QLatin1Char('D')) || dl.startsWith(QLatin1Char('O')))
        return true;
    return sample.abund.trimmed().startsWith(QLatin1Char('0'));
}

// Adds the name to the sorted list unless it holds it spelled exactly so; true when added.
bool AddSorted(QStringList& list, const QString& name) {
    auto it =
        std::lower_bound(list.begin(), list.end(), name, [](const QString& a, const QString& b) {
            return core::CompareText(a, b) < 0;
        });
    for (auto same = it; same != list.end() && core::CompareText(*same, name) == 0; ++same)
        if (*same == name)
            return false;
    list.insert(it, name);
    return true;
}

} // namespace

QString CutAfterTwoWords(const QString& name) {
    const qsizetype first = name.indexOf(QLatin1Char(' '));
    if (first < 0)
        return name;
    const qsizetype second = name.indexOf(QLatin1Char(' '), first + 1);
    return second < 0 ? name : name.left(second);
}

bool IsNoDesmidsName(const QString& name) {
    return ecology::IsNoDesmidsName(name);
}

bool InPeriod(const maps::SampleRow& sample, const SquareOptions& options) {
    if (!options.periodOn)
        return true;
    const auto year = YearOf(sample.datum);
    return year && *year >= options.beginYear && *year <= options.endYear;
}

const QString& SquareCode(const maps::SampleRow& sample, SquareKind kind) {
    return kind == SquareKind::Km ? sample.kxy : sample.uxy;
}

std::vector<const maps::SampleRow*> OrderBySquare(std::span<const maps::SampleRow> samples,
                                                  SquareKind kind) {
    // Many samples share a code: the distinct codes are sorted once, and the samples by the
    // rank of their code and their record number, both whole numbers.
    QHash<QString, std::uint32_t> codeIds;
    std::vector<const QString*> codes;
    std::vector<std::uint32_t> sampleCode(samples.size());
    const QString* previous = nullptr;
    std::uint32_t previousId = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const QString& code = SquareCode(samples[i], kind);
        if (!previous || code != *previous) {
            auto it = codeIds.constFind(code);
            if (it == codeIds.cend()) {
                it = codeIds.insert(code, static_cast<std::uint32_t>(codes.size()));
                codes.push_back(&code);
            }
            previous = &code;
            previousId = *it;
        }
        sampleCode[i] = previousId;
    }
    std::vector<std::uint32_t> byCode(codes.size());
    for (std::uint32_t k = 0; k < byCode.size(); ++k)
        byCode[k] = k;
    std::sort(byCode.begin(), byCode.end(),
              [&](std::uint32_t a, std::uint32_t b) { return codes[a]->compare(*codes[b]) < 0; });
    std::vector<std::uint32_t> rank(codes.size());
    for (std::uint32_t r = 0; r < byCode.size(); ++r)
        rank[byCode[r]] = r;

    struct Key {
        std::uint32_t rank;
        int recNo;
        const maps::SampleRow* sample;
    };
    std::vector<Key> keys;
    keys.reserve(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        keys.push_back({rank[sampleCode[i]], samples[i].recNo, &samples[i]});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.recNo < b.recNo;
    });
    std::vector<const maps::SampleRow*> order;
    order.reserve(samples.size());
    for (const Key& key : keys)
        order.push_back(key.sample);
    return order;
}

std::size_t FindSquare(SampleOrder samples, SquareKind kind, const QString& code) {
    // The samples are in code order: the code spelled as asked is found by halving; only a
    // code in other letter case needs the walk over all of them.
    const auto first =
        std::lower_bound(samples.begin(), samples.end(), code,
                         [kind](const maps::SampleRow* sample, const QString& wanted) {
                             return SquareCode(*sample, kind).compare(wanted) < 0;
                         });
    if (first != samples.end() && SquareCode(**first, kind) == code)
        return std::size_t(first - samples.begin());
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (SquareCode(*samples[i], kind).compare(code, Qt::CaseInsensitive) == 0)
            return i;
    return samples.size();
}

void AddVisit(std::vector<Visit>& visits, const maps::SampleRow& sample,
              const QHash<int, QString>& locationNames) {
    const QString location = locationNames.value(sample.id);
    for (const Visit& visit : visits)
        if (visit.location == location && visit.date == sample.datum)
            return;
    visits.push_back({location, sample.datum, sample.id});
}

std::size_t CollectSquare(SquarePass& pass, SampleOrder samples, std::size_t start, SquareKind kind,
                          const QString& code, const SquareOptions& options,
                          const QHash<int, QString>& locationNames) {
    pass = SquarePass{};
    std::size_t i = start;
    while (i < samples.size()) {
        const maps::SampleRow& sample = *samples[i];
        if (InPeriod(sample, options)) {
            QString name = sample.desmid;
            if (options.currentNames)
                name = options.currentNames->CurrentName(name);
            const bool excluded = (options.ignoreNoDesmids && IsNoDesmidsName(name)) ||
                                  (options.ignoreDoubtful && IsDoubtful(sample));
            if (excluded) {
                pass.doubtfulHint << name;
            } else {
                if (options.ignoreVarieties)
                    name = CutAfterTwoWords(name);
                if (!IsNoDesmidsName(name) && AddSorted(pass.species, name) &&
                    options.currentNames && name != sample.desmid)
                    pass.currentNamesHint << sample.desmid + QStringLiteral("  -->  ") + name;
                AddVisit(pass.visits, sample, locationNames);
                if (!pass.kmSquares.contains(sample.kxy))
                    pass.kmSquares << sample.kxy;
            }
        }
        ++i;
        if (i < samples.size() && SquareCode(*samples[i], kind) != code)
            break;
    }
    if (options.knownNames) {
        for (qsizetype k = pass.species.size() - 1; k >= 0; --k) {
            if (!options.knownNames->ContainsExactly(pass.species[k])) {
                pass.notInListHint << pass.species[k];
                pass.species.removeAt(k);
            }
        }
    }
    return i;
}

} // namespace velmora::squares
