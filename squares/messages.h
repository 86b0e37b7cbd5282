#pragma once
// The message texts of the square window's logic: the calibration of its map. Squares owns
// the identifiers 7001-7099. The lookup, and the ranges of every module, are in
// core/resourcestrings.h.

#include "core/resourcestrings.h"

#include <QString>
#include <vector>

namespace velmora::squares {

enum Message : int {
    // Map files
    rsSquareMapNoCoordinates = 7001, // first line of the message for a file name without edges
    rsSquareMapOpenAnother = 7002,   // its second line
    // The square window
    rsSquarePeriodWrong = 7003,      // period years that are no whole numbers
    rsSquareEmptyListSave = 7004,    // an empty list to save
    rsSquareTaxaCount = 7050,        // "Aantal taxa : "
    rsSquareSamplesCount = 7051,     // "Aantal monsters : "
    rsSquareKmSquaresCount = 7052,   // "Aantal km-hokken : "
    rsSquareVisitsCount = 7053,      // "Aantal Bezoeken: "
    rsSquareTotalKmSquares = 7054,   // "Totaal aantal kilometerhokken : "
    rsSquareTotalHourSquares = 7055, // "Totaal aantal uurhokken : "
    rsSquareVisitSamples = 7056,     // "Aantal" beside the samples of a visit
    rsSquareSpeciesListName = 7057,  // proposed file name: "Soortenlijst van " + kind + code
    rsSquareHourLinesName = 7058,    // "Uurhokgegevens van database " + database
    rsSquareMapName = 7059,          // "Kaartgegevens van database " + database
    rsSquareTsvFilter = 7063,        // the save dialogs' filter of the text files
    rsSquareMapFilter = 7064,        // the save dialog's filter of the map
    rsSquareMapNotInMaps = 7065,     // a map chosen outside the maps folder (%1: the folder)
    // The density map's legend
    rsDensityNumberOf = 7060, // "Aantal", the first line of both headings
    rsDensitySpecies = 7061,  // "soorten"
    rsDensitySquares = 7062,  // "hokken"
};

// The text of one of squares's messages, translated when the interface language has it.
QString ResStr(Message id);

// squares's block, in source order.
const std::vector<core::ResourceString>& Messages();

} // namespace velmora::squares
