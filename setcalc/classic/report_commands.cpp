// Handlers of the table reports.
#include "classic/report_commands.h"

#include "classic/table_reports.h"

namespace setcalc::classic {

void commandFreqs(CommandContext& context) {
    // Nothing is printed when there is no current table.
    ClassicTable* table = context.requireTable();
    if (table == nullptr) return;
    if (table->fuzzy) {
        printFuzzyFrequencies(context.out, *table);
    } else {
        printTruthTableFrequencies(context.out, *table);
    }
}

void commandVFreqs(CommandContext& context) {
    if (ClassicTable* table = context.requireTable()) {
        // The option word is upper-cased first, so "raw" in any letter case selects the raw form.
        printInputFrequencies(context.out, *table, context.nextUpperWord() == "RAW");
    }
}

void commandCTabs(CommandContext& context) {
    if (ClassicTable* table = context.requireTable()) {
        printCrossTabulations(context.out, *table, context.nextUpperWord() == "RAW");
    }
}

void commandPrint(CommandContext& context) {
    ClassicTable* table = context.requireTable();
    if (table == nullptr) return;
    if (table->fuzzy) {
        printFuzzyListing(context.out, *table);
    } else {
        std::uint32_t limit = 0;
        std::string letters = context.nextWord();
        // "n" is compared as typed: it is the one lower-case option word.
        if (letters == "n") {
            // A missing or unreadable number leaves the limit at 0. The word after the number is
            // then read as the class letters.
            limit = context.nextWholeNumber().value_or(0);
            letters = context.nextWord();
        }
        // Without class letters every classified row is listed.
        const std::uint32_t classes = letters.empty() ? classesFromLetters("01-C") : classesFromLetters(letters);
        printTruthTableListing(context.out, *table, classes, context.rest, limit);
    }
    // In front-end mode, both the fuzzy and the crisp listing end with the "^showResults" line.
    if (context.state.frontEndMode) context.out << "^showResults\n";
}

}  // namespace setcalc::classic
