// Files the classic engine writes for other tools after an analysis: fuzzy
// plot data in several dialects with its classification summary, a Stata
// script that codes the cases of the 1 matrix, and a JACAL expression.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "classic/min_result.h"

namespace setcalc::classic {

// Format codes of "PLOT"; only Gnuplot and Spss change the data file, Svg
// writes a picture instead of data, and every other code gives the comma form.
enum class PlotFormat : std::uint32_t {
    Csv = 0,
    Gnuplot = 1,
    Ox = 2,
    Rda = 3,
    Spss = 4,
    Stata = 5,
    Other = 6,
    Svg = 7
};

// The format of a format word, compared after upper-casing; an unknown or
// empty word gives Other.
PlotFormat plotFormatFromWord(const std::string& word);

// The counts the fuzzy plot summary reports.
struct PlotCounts {
    bool withNecessity = false;  // the result has a necessary condition
    std::uint32_t cases = 0;     // cases with an outcome score above 0
    std::uint32_t necessityCorrect = 0;
    std::uint32_t necessityIncorrect = 0;
    std::uint32_t sufficiencyCorrect = 0;
    std::uint32_t sufficiencyIncorrect = 0;
};

// A case's membership (whole percentage) in the conjunction of the result's
// necessary conditions: 100 when there are none.
std::int32_t necessaryMembership(const FuzzyRow& row, const MinResult& result);

// A case's membership in the solution: its greatest membership in any
// implicant of the result, 0 when the result has none.
std::int32_t solutionMembership(const FuzzyRow& row, const MinResult& result);

// The counts over the cases of the result's (fuzzy) table.
PlotCounts countPlotCases(const MinResult& result);

// The plot data file of "PLOT": a header line and one line per case with an
// outcome score above 0 (outcome, fitted necessary and solution scores).
// `format` other than Gnuplot and Spss writes the comma form.
void writePlotData(std::ostream& file, const MinResult& result, PlotFormat format);

// The "FUZZY PLOTS" summary on standard output.
void printPlotSummary(std::ostream& out, const std::string& fileName, const PlotCounts& counts);

// The Stata script of "STATA": `variable` is set to 1 for the cases of the
// configurations in the 1 matrix classes and to 2 for contradictions.
void writeStataScript(std::ostream& file, const MinResult& result, const std::string& variable);

// The JACAL expression of "JACAL": the result's implicants as a sum of
// products, factored.
void writeJacalExpression(std::ostream& file, const MinResult& result);

}  // namespace setcalc::classic
