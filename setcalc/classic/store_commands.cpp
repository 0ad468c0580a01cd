// Engine-wide commands and the settings of the current table.
#include "classic/store_commands.h"

#include <string>
#include <vector>

#include "classic/data_files.h"
#include "classic/report_format.h"
#include "classic/summary.h"
#include "classic/table_reports.h"
#include "classic/words.h"
#include "core/format.h"

namespace setcalc::classic {

void commandClearAll(CommandContext& context) { context.state.clearAll(); }

void commandSetFrontEndMode(CommandContext& context) { context.state.frontEndMode = true; }

void commandTruthTableMode(CommandContext& context) { context.state.truthTableMode = true; }

void commandTempDir(CommandContext& context) { context.state.temporaryDirectory = context.rest; }

namespace {

// Appends a new table, or explains why the list is full.
ClassicTable* createTable(CommandContext& context, bool fuzzy) {
    ClassicState& state = context.state;
    if (state.tables.size() >= kListCapacity) {
        context.diagnose("ignored: the table list is full (64 tables; CLEARALL empties it)");
        return nullptr;
    }
    state.tables.push_back(std::make_unique<ClassicTable>(fuzzy, state.frontEndMode));
    return state.tables.back().get();
}

}  // namespace

void commandTTable(CommandContext& context) {
    if (ClassicTable* table = createTable(context, false)) table->label = std::to_string(context.state.tables.size());
}

void commandFuzzy(CommandContext& context) { createTable(context, true); }

void commandFile(CommandContext& context) {
    if (ClassicTable* table = context.requireTable()) table->fileName = context.rest;
}

void commandFType(CommandContext& context) {
    ClassicTable* table = context.requireTable();
    if (table == nullptr) return;
    const std::string& option = context.upperRest();
    table->delimiter = option == "TAB" ? '\t' : option == "SPACE" ? ' ' : ',';
}

void commandDV(CommandContext& context) {
    if (ClassicTable* table = context.requireTable()) table->setOutcomeName(context.rest);
}

void commandIV(CommandContext& context) {
    ClassicTable* table = context.requireTable();
    if (table == nullptr) return;
    // Rows hold one value per condition named when they were read; other
    // names would pair them with the wrong conditions, or with none.
    if (!table->crispRows.empty() || !table->fuzzyRows.empty()) {
        context.diagnose("ignored: the table already has rows (TTABLE or FUZZY makes a new table)");
        return;
    }
    std::vector<std::string> names;
    for (std::string name = context.nextWord(); !name.empty(); name = context.nextWord()) {
        // A shortened or partial list would silently pair the wrong columns
        // with the conditions, so the whole command is refused.
        if (names.size() == kMaxConditions) {
            context.diagnose("ignored: more than 29 condition names");
            return;
        }
        if (name.size() > kConditionNameLimit) {
            context.diagnose("ignored: condition name \"" + name + "\" is longer than 15 characters");
            return;
        }
        names.push_back(std::move(name));
    }
    table->setConditionNames(std::move(names));
}

void commandDC(CommandContext& context) {
    if (ClassicTable* table = context.requireTable()) table->strongDontCare = context.nextUpperWord() == "STRONG";
}

namespace {

// The next word as a whole number; nothing, with a line saying what was
// ignored, when it is not one.
std::optional<std::uint32_t> wholeNumberArgument(CommandContext& context) {
    const std::string word = context.nextWord();
    std::uint32_t value = 0;
    switch (parseWholeNumber(word, value)) {
        case NumberStatus::Ok:
            return value;
        case NumberStatus::Empty:
            context.diagnose("ignored: a whole number must follow");
            break;
        case NumberStatus::Overflow:
            context.diagnose("ignored: \"" + word + "\" is larger than 4294967295");
            break;
        case NumberStatus::NotADigit:
            context.diagnose("ignored: \"" + word + "\" is not a whole number");
            break;
    }
    return std::nullopt;
}

// The next word as a real; nothing, with a line saying what was ignored, when
// it is not one.
std::optional<double> realArgument(CommandContext& context) {
    const std::string word = context.nextWord();
    double value = 0.0;
    if (parseReal(word, value)) return value;
    context.diagnose(word.empty() ? std::string("ignored: a number must follow")
                                  : "ignored: \"" + word + "\" is not a number");
    return std::nullopt;
}

void setMinimumCount(CommandContext& context, std::size_t index, std::uint32_t rule) {
    ClassicTable* table = context.requireTable();
    if (table == nullptr) return;
    const std::optional<std::uint32_t> count = wholeNumberArgument(context);
    if (!count) return;
    table->minimumCounts[index] = *count;
    table->frequencyRule = rule;
}

void setMinimumShare(CommandContext& context, std::size_t index, std::uint32_t rule) {
    ClassicTable* table = context.requireTable();
    if (table == nullptr) return;
    const std::optional<double> share = realArgument(context);
    if (!share) return;
    // A share above 1 would silently drop every row, one below 0 would keep them all.
    if (*share < 0.0 || *share > 1.0) {
        context.diagnose("refused: the share " + formatPrintf("%g", *share) + " is not between 0 and 1");
        return;
    }
    table->minimumShares[index] = *share;
    table->frequencyRule = rule;
}

void setRecodeProportion(CommandContext& context, std::uint32_t outcome) {
    ClassicTable* table = context.requireTable();
    if (table == nullptr) return;
    const std::optional<double> proportion = realArgument(context);
    if (!proportion) return;
    // A negative proportion asks for the base rate; one above 1 could never be reached.
    if (*proportion > 1.0) {
        context.diagnose("refused: the proportion " + formatPrintf("%g", *proportion) + " is above 1");
        return;
    }
    table->recodeProportions[outcome] = *proportion;
    table->recodeMode = outcome;
}

}  // namespace

void commandMinFreq0(CommandContext& context) { setMinimumCount(context, 0, 1); }
void commandMinFreq1(CommandContext& context) { setMinimumCount(context, 1, 1); }
void commandMinFreqDC(CommandContext& context) { setMinimumCount(context, 2, 1); }
void commandMinFreqAll(CommandContext& context) { setMinimumCount(context, 3, 4); }
void commandMinProp0(CommandContext& context) { setMinimumShare(context, 0, 2); }
void commandMinProp1(CommandContext& context) { setMinimumShare(context, 1, 2); }
void commandMinPropDC(CommandContext& context) { setMinimumShare(context, 2, 2); }
void commandMinPropAll(CommandContext& context) { setMinimumShare(context, 3, 5); }

void commandPropType(CommandContext& context) {
    ClassicTable* table = context.requireTable();
    if (table == nullptr) return;
    const std::string option = context.nextWord();
    if (upperCase(option) == "TOTAL") {
        table->frequencyRule = 3;
    } else {
        context.diagnose(option.empty() ? std::string("ignored: TOTAL must follow")
                                        : "ignored: \"" + option + "\" is not TOTAL");
    }
}

void commandMinRecP0(CommandContext& context) { setRecodeProportion(context, kOutcome0); }
void commandMinRecP1(CommandContext& context) { setRecodeProportion(context, kOutcome1); }

void commandRecAlpha(CommandContext& context) {
    ClassicTable* table = context.requireTable();
    if (table == nullptr) return;
    if (const std::optional<double> level = realArgument(context)) table->recodeLevel = *level;
}

void commandRecRatio(CommandContext& context) {
    ClassicTable* table = context.requireTable();
    if (table == nullptr) return;
    // The number must be there, but it is not used.
    if (realArgument(context)) table->recodeMode = 99;
}

namespace {

// A table that can take rows: reading needs the conditions to place values.
bool readyForRows(CommandContext& context, const ClassicTable& table) {
    if (table.conditions > 0) return true;
    context.diagnose("ignored: the table has no conditions yet (IV names them)");
    return false;
}

}  // namespace

void commandRead(CommandContext& context) {
    ClassicTable* table = context.requireTable();
    if (table == nullptr || !readyForRows(context, *table)) return;
    const bool withHeading = context.upperRest() != "NONAMES";
    readTableFile(*table, withHeading, context.diagnostics);
}

void commandReadTK(CommandContext& context) {
    std::streambuf* source = context.input.stream().rdbuf();
    if (source == nullptr) return;
    // The front end sees every reply before the engine waits for the rows.
    context.out.flush();
    ClassicTable* table = context.requireTable();
    if (table == nullptr || !readyForRows(context, *table)) {
        // The rows must still be consumed, or each would be run as a command.
        skipTableRows(*source);
        return;
    }
    readTableRows(*table, *source);
}

void commandWrite(CommandContext& context) {
    ClassicTable* table = context.requireTable();
    if (table == nullptr) return;
    const std::string fileName = context.nextWord();
    if (fileName.empty()) return;
    char delimiter = ',';
    for (std::string option = context.nextUpperWord(); !option.empty(); option = context.nextUpperWord()) {
        if (option == "TAB") delimiter = '\t';
        if (option == "SPACE") delimiter = ' ';
    }
    const WriteResult written = writeTableFile(*table, fileName, delimiter);
    if (!written) context.diagnose(written.error);
}

void commandSort(CommandContext& context) {
    ClassicTable* table = context.requireTable();
    if (table == nullptr) return;
    std::uint32_t key = 0;
    if (!table->fuzzy) {
        const std::optional<std::uint32_t> number = context.nextWholeNumber();
        if (!number) return;
        key = *number;
    }
    sortTable(*table, key, context.nextUpperWord() == "ASC");
}

void commandSummary(CommandContext& context) {
    ClassicTable* table = context.requireTable();
    if (table == nullptr) return;
    if (table->fuzzy) {
        // Classifying would find no crisp rows and zero the row count that
        // the fuzzy reports and sort rely on.
        context.diagnose("a fuzzy table has no configurations to classify; its rows stay as they are");
    } else {
        summariseTable(*table);
    }
    if (context.nextUpperWord() != "PRINT") return;
    writeBanner(context.out, "* TRUTH TABLE SUMMARY *");
    printLabelBlock(context.out, *table, context.state.truthTableMode);
    printCountsBlock(context.out, *table, context.state.truthTableMode);
    context.out << '\n';
    if (context.state.frontEndMode) context.out << "^showResults\n";
}

}  // namespace setcalc::classic
