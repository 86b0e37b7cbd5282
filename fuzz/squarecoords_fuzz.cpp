// libFuzzer target for the reader of the square coordinates table (Lib\<name>.dbf, chosen per
// database): the table opened read-only through the dataset layer and its HOK, XCOORD and
// YCOORD read in stored order.
//
// Input: the bytes of the table file. Besides "no crash, no hang": a file is either refused
// with a clear error or read whole, one row per record not marked deleted.

#include "core/dataset.h"
#include "core/error.h"
#include "fuzz/fuzz_support.h"
#include "squares/density.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = velmora::fuzz::WriteScratchFile("Hokken.dbf", data, size);
    try {
        const auto rows = velmora::squares::ReadSquareCoordinates(path);
        velmora::core::Dataset table;
        table.Open(path, true);
        VELMORA_FUZZ_CHECK(rows.size() == static_cast<std::size_t>(table.RecordCount()));
        table.Close();
        if (velmora::fuzz::Verbose())
            std::fprintf(stderr, "%zu rows\n", rows.size());
    } catch (const velmora::core::Error& e) {
        if (velmora::fuzz::Verbose())
            std::fprintf(stderr, "refused: %s\n", qPrintable(e.Message()));
    }
    return 0;
}
