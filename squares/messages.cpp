#include "squares/messages.h"

namespace velmora::squares {

const std::vector<core::ResourceString>& Messages() {
    static const std::vector<core::ResourceString> block = {
        {rsSquareMapNoCoordinates, "rsSquareMapNoCoordinates", "Deze kaart bevat geen coördinaten"},
        {rsSquareMapOpenAnother, "rsSquareMapOpenAnother", "Open een andere kaart"},
        {rsSquarePeriodWrong, "rsSquarePeriodWrong", "Er zit een fout in de jaartallen"},
        {rsSquareEmptyListSave, "rsSquareEmptyListSave",
         "Het is zinloos om een lege lijst te bewaren"},
        {rsSquareTaxaCount, "rsSquareTaxaCount", "Aantal taxa : "},
        {rsSquareSamplesCount, "rsSquareSamplesCount", "Aantal monsters : "},
        {rsSquareKmSquaresCount, "rsSquareKmSquaresCount", "Aantal km-hokken : "},
        {rsSquareVisitsCount, "rsSquareVisitsCount", "Aantal Bezoeken: "},
        {rsSquareTotalKmSquares, "rsSquareTotalKmSquares", "Totaal aantal kilometerhokken : "},
        {rsSquareTotalHourSquares, "rsSquareTotalHourSquares", "Totaal aantal uurhokken : "},
        {rsSquareVisitSamples, "rsSquareVisitSamples", "Aantal: "},
        {rsSquareSpeciesListName, "rsSquareSpeciesListName", "Soortenlijst van %1 %2"},
        {rsSquareHourLinesName, "rsSquareHourLinesName", "Uurhokgegevens van database %1"},
        {rsSquareMapName, "rsSquareMapName", "Kaartgegevens van database %1"},
        {rsSquareTsvFilter, "rsSquareTsvFilter",
         "Tab Separated File (TSV-bestand) (*.tsv);;All Files (*)"},
        {rsSquareMapFilter, "rsSquareMapFilter", "Kaart (*.bmp)"},
        {rsSquareMapNotInMaps, "rsSquareMapNotInMaps",
         "Een kaart wordt uit de map %1 gelezen: kopieer de kaart eerst daarheen"},
        {rsDensityNumberOf, "rsDensityNumberOf", "Aantal"},
        {rsDensitySpecies, "rsDensitySpecies", "soorten"},
        {rsDensitySquares, "rsDensitySquares", "hokken"},
    };
    return block;
}

QString ResStr(Message id) {
    return core::LookUpText(Messages(), id);
}

} // namespace velmora::squares
