// libFuzzer target for dot settings files (.dbd): OpenDotSettingsFile, the style of a record
// for every tab and kind of run, the symbols drawn in those styles, and the file written
// back.
//
// Input: the file. Besides "no crash, no hang", the checks are:
// - a file is refused (core::Error, the "no dot settings file" message) exactly when it has
//   none of the sections of a dot settings file; a refusal is a clean answer, not a fault;
// - every shape position read is -1 to 8;
// - a style either resolves to a size and line width within the drawing's limits or fails
//   with core::Error (a size or width that is no valid number), never otherwise;
// - the styles and map name written to a new file read back the same.

#include "core/error.h"
#include "core/folders.h"
#include "core/text/inifile.h"
#include "fuzz/fuzz_support.h"
#include "maps/dotstyles.h"
#include "maps/messages.h"
#include "maps/symbolpainter.h"

#include <QImage>
#include <cstdint>
#include <cstdio>

namespace core = velmora::core;
namespace maps = velmora::maps;

namespace {

// Whether the file holds a section of a dot settings file: the map, the legend font or a style
// slot (names compared without regard to letter case, as the file is read).
bool HasDotSettingsSection(const core::IniFile& ini) {
    if (ini.HasSection(QStringLiteral("Kaart")) || ini.HasSection(QStringLiteral("Font")))
        return true;
    for (int slot = 0; slot < maps::kStyleSlotCount; ++slot) {
        if (ini.HasSection(maps::SlotSection(static_cast<maps::StyleSlot>(slot))))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmora::fuzz::InstallQuietPrompts();
    // The program folder in the scratch folder: saving looks there for the program's own
    // files, which the files written here are not.
    core::SetProgramDir(QString::fromStdString(velmora::fuzz::ScratchDir()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = velmora::fuzz::WriteScratchFile("input.dbd", data, size);
    const bool settings = HasDotSettingsSection(core::IniFile::Load(path));
    maps::DotSettingsFile file;
    try {
        file = maps::OpenDotSettingsFile(path);
    } catch (const core::Error& e) {
        if (velmora::fuzz::Verbose())
            std::fprintf(stderr, "refused: %s\n", qPrintable(e.Message()));
        VELMORA_FUZZ_CHECK(!settings);
        VELMORA_FUZZ_CHECK(e.Reason() ==
                           maps::ResStr(maps::rsNotDotSettings).arg(QStringLiteral("input.dbd")));
        return 0;
    }
    VELMORA_FUZZ_CHECK(settings);
    for (const maps::DotStyle& style : file.styles.entries)
        VELMORA_FUZZ_CHECK(style.shape >= -1 && style.shape < maps::kShapeCount);
    const int fontSize = maps::LegendFontSize(file.styles);
    VELMORA_FUZZ_CHECK(fontSize >= 4 && fontSize <= 100);

    static QImage image = [] {
        QImage i(64, 64, QImage::Format_RGB32);
        i.fill(0xFFFFFFFF);
        return i;
    }();
    maps::SymbolPainter painter(image);
    for (int tab = 0; tab <= int(maps::StyleTab::AllLocations); ++tab) {
        for (const maps::RunKind run : {maps::RunKind::Taxon, maps::RunKind::AllLocations}) {
            maps::StyleRequest request;
            request.tab = static_cast<maps::StyleTab>(tab);
            request.run = run;
            request.year = QStringLiteral("1989");
            request.separationYear = QStringLiteral("1990");
            try {
                const maps::ResolvedStyle style = maps::ResolveStyle(file.styles, request);
                VELMORA_FUZZ_CHECK(style.size >= 0 && style.size <= maps::kMaxDotSize);
                VELMORA_FUZZ_CHECK(style.lineWidth >= 0 && style.lineWidth <= maps::kMaxLineWidth);
                // Large symbols are worked out once each; keep the run quick.
                if (style.size <= 200)
                    painter.DrawSymbol(QPoint(32, 32), style.shape, style.size, style.lineWidth,
                                       style.color);
            } catch (const core::Error& e) {
                VELMORA_FUZZ_CHECK(!e.Reason().isEmpty());
            }
        }
    }

    const QString copy = QString::fromStdString(velmora::fuzz::ScratchDir() + "/copy.dbd");
    maps::SaveDotSettingsFile(copy, file);
    const maps::DotSettingsFile again = maps::OpenDotSettingsFile(copy);
    VELMORA_FUZZ_CHECK(again.mapName == file.mapName);
    VELMORA_FUZZ_CHECK(again.styles == file.styles);
    return 0;
}
