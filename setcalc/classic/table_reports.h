// Text reports that describe a table: summary blocks, frequencies, cross
// tabulations and listings. They read the table and change nothing in it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "classic/classic_table.h"

namespace setcalc::classic {

// "File:"/"Label:", the model line and the row counts; `truthTableMode`
// selects the wording "Rows" over "Cases".
void printLabelBlock(std::ostream& out, const ClassicTable& table, bool truthTableMode);

// The thresholds of the table's frequency rule (nothing for rule 0).
void printThresholdBlock(std::ostream& out, const ClassicTable& table);

// Recoding lines and the rows (and, outside truth-table mode, cases) per code class.
void printCountsBlock(std::ostream& out, const ClassicTable& table, bool truthTableMode);

// "FREQS" on a crisp table.
void printTruthTableFrequencies(std::ostream& out, const ClassicTable& table);

// "VFREQS"; `raw` counts every row with its original cases.
void printInputFrequencies(std::ostream& out, const ClassicTable& table, bool raw);

// "CTABS"; `raw` as for the input frequencies.
void printCrossTabulations(std::ostream& out, const ClassicTable& table, bool raw);

// Code classes named by class letters ("0", "1", "-" or "2", "C" or "c",
// "L" or "l"), as a set with bit c for class c.
std::uint32_t classesFromLetters(const std::string& letters);

// "PRINT" on a crisp table: the rows of the chosen classes that meet the
// search pattern, at most `limit` of them (0: no limit).
void printTruthTableListing(std::ostream& out, const ClassicTable& table, std::uint32_t classes,
                            const std::string& pattern, std::uint32_t limit);

// "PRINT" and "FREQS" on a fuzzy table.
void printFuzzyListing(std::ostream& out, const ClassicTable& table);
void printFuzzyFrequencies(std::ostream& out, const ClassicTable& table);

}  // namespace setcalc::classic
