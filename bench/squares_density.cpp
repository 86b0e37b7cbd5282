// What the user waits for in the square window over the large database (50,000 events,
// 1,000,000 samples): the density table built from the samples, and the whole-database
// hour-square drawing in number mode on a 2800 x 3250 map. Both are timed whole: the samples
// put in the order of their square codes, every square's pass, and for the drawing the
// overlay made anew, every block drawn and the map blended into the shown image as the
// window does (at most every 100 ms while the pass runs, and once at the end).

#include "bench/bench_database.h"
#include "core/folders.h"
#include "maps/runsource.h"
#include "squares/density.h"
#include "squares/squaredrawing.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

const QString kMap = QStringLiteral(VELMORA_SOURCE_DIR "/data/Maps/Nederland_0_625_280_300_.png");

// The records of the synthetic database, read once as the window reads them when shown.
struct Records {
    maps::RunSource source;
    QHash<int, QString> locationNames;

    Records() {
        core::SetProgramDir(bench::Folder());
        bench::MakeDatabase();
        core::DatabaseStore store;
        store.OpenDatabase("Bench");
        source.Read(store.Locations(), store.Samples());
        store.CloseDatabase();
        for (const maps::LocationRow& location : source.Locations())
            locationNames.insert(location.id, location.locatie);
    }
};

const Records& TheRecords() {
    static const Records records;
    return records;
}

void BM_DensityFromSamplesWholeDatabase(benchmark::State& state) {
    const Records& records = TheRecords();
    const squares::SquareOptions options;
    std::size_t rows = 0;
    int highest = 0;
    for (auto _ : state) {
        const auto order =
            squares::OrderBySquare(records.source.Samples(), squares::SquareKind::Km);
        int steps = 0;
        const squares::DensityTable table = squares::DensityFromSamples(
            order, options, records.locationNames, [&](int, int) { ++steps; });
        benchmark::DoNotOptimize(steps);
        rows = table.rows.size();
        highest = table.highest;
    }
    state.counters["squares"] = double(rows);
    state.counters["highest"] = highest;
}
BENCHMARK(BM_DensityFromSamplesWholeDatabase)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_BlockDataWholeDatabase(benchmark::State& state) {
    const Records& records = TheRecords();
    const QSize size(2800, 3250);
    const auto calibration =
        *squares::SquareMapCalibration::FromFileName("Bench_0_625_280_300_.png", size);
    QImage map = QImage(kMap).convertToFormat(QImage::Format_RGB888);
    if (map.size() != size)
        map = map.scaled(size);
    const squares::BlockStyle style;
    const squares::SquareOptions options;
    int blends = 0, blocks = 0;
    qint64 ordering = 0, blending = 0, runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QImage background = map; // B, a copy of the plain map
        QImage overlay = squares::NewOverlay(size);
        QImage shown;
        QElapsedTimer sinceBlend;
        sinceBlend.start();
        blends = 0;
        blocks = 0;
        const auto order =
            squares::OrderBySquare(records.source.Samples(), squares::SquareKind::Hour);
        ordering += timer.nsecsElapsed();
        qint64 blendStart = 0;
        const QStringList lines = squares::DrawBlockData(
            overlay, order, calibration, style, options, records.locationNames, [&] {
                ++blocks;
                if (sinceBlend.elapsed() >= 100) {
                    blendStart = timer.nsecsElapsed();
                    shown = squares::BlendMaps(background, overlay, squares::BlendMode::Mix, 0.5);
                    blending += timer.nsecsElapsed() - blendStart;
                    ++blends;
                    sinceBlend.restart();
                }
            });
        blendStart = timer.nsecsElapsed();
        shown = squares::BlendMaps(background, overlay, squares::BlendMode::Mix, 0.5);
        blending += timer.nsecsElapsed() - blendStart;
        ++blends;
        ++runs;
        benchmark::DoNotOptimize(shown.constBits());
        benchmark::DoNotOptimize(lines.size());
    }
    state.counters["blocks"] = blocks;
    state.counters["blends"] = blends;
    // The parts of a run, in milliseconds per run.
    state.counters["order ms"] = double(ordering) / double(runs) / 1e6;
    state.counters["blend ms"] = double(blending) / double(runs) / 1e6;
}
BENCHMARK(BM_BlockDataWholeDatabase)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    velmora::bench::RemoveFolder();
    return 0;
}
