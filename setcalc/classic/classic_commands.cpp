// The classic engine's command table and the argument helpers of its handlers.
#include "classic/classic_commands.h"

#include "classic/minimise_commands.h"
#include "classic/model_commands.h"
#include "classic/pelmo_commands.h"
#include "classic/plot_commands.h"
#include "classic/report_commands.h"
#include "classic/result_commands.h"
#include "classic/store_commands.h"
#include "classic/table_set_commands.h"
#include "classic/test_parameters.h"
#include "classic/words.h"

namespace setcalc::classic {

namespace {

// Every keyword of the language.
const CommandEntry kCommandTable[] = {
    {"TTABLE", &commandTTable},
    {"FUZZY", &commandFuzzy},
    {"FILE", &commandFile},
    {"FTYPE", &commandFType},
    {"DV", &commandDV},
    {"IV", &commandIV},
    {"READ", &commandRead},
    {"READTK", &commandReadTK},
    {"WRITE", &commandWrite},
    {"SORT", &commandSort},
    {"DC", &commandDC},
    {"MINFREQ0", &commandMinFreq0},
    {"MINFREQ1", &commandMinFreq1},
    {"MINFREQDC", &commandMinFreqDC},
    {"MINFREQALL", &commandMinFreqAll},
    {"MINPROP0", &commandMinProp0},
    {"MINPROP1", &commandMinProp1},
    {"MINPROPDC", &commandMinPropDC},
    {"MINPROPALL", &commandMinPropAll},
    {"PROPTYPE", &commandPropType},
    {"MINRECP0", &commandMinRecP0},
    {"MINRECP1", &commandMinRecP1},
    {"RECALPHA", &commandRecAlpha},
    {"RECRATIO", &commandRecRatio},
    {"SUMMARY", &commandSummary},
    {"FREQS", &commandFreqs},
    {"VFREQS", &commandVFreqs},
    {"CTABS", &commandCTabs},
    {"PRINT", &commandPrint},
    // Minimisation and the prime implicant chart.
    {"MINIMIZE", &commandMinimize},
    {"0MAT", &commandZeroMatrix},
    {"1MAT", &commandOneMatrix},
    {"-MAT", &commandDontCareMatrix},
    {"QM", &commandQM},
    {"PRINTCRISPSOL", &commandPrintCrispSol},
    {"ADDPRIME", &commandAddPrime},
    {"QMMODELS", &commandQMModels},
    // Intersection and union of tables.
    {"INTERSECT", &commandIntersect},
    {"UNION", &commandUnion},
    // Result frequency reports.
    {"MFFREQS", &commandMFFreqs},
    {"MFFOUT", &commandMFFOut},
    {"SCFREQS", &commandSCFreqs},
    // Test parameters and tests.
    {"NCALPHA", &commandNCAlpha},
    {"NCPOPP", &commandNCPopP},
    {"NCSTRICTN", &commandNCStrictN},
    {"NCTEST", &commandNCTest},
    {"NCEXCLUDE", &commandNCExclude},
    {"SAEXCLUDE", &commandSAExclude},
    {"SCALPHA", &commandSCAlpha},
    {"SCPOPP", &commandSCPopP},
    {"SCSTRICTN", &commandSCStrictN},
    {"SCTEST", &commandSCTest},
    {"PELMO", &commandPelmo},
    {"PELMOSC", &commandPelmoSC},
    {"PELMOSCB", &commandPelmoSCB},
    {"PELMONC", &commandPelmoNC},
    {"PELMONCB", &commandPelmoNCB},
    {"PELMOSELNCTK", &commandPelmoSelNCTK},
    {"PELMOSELSATK", &commandPelmoSelSATK},
    // Plots and exports.
    {"PLOT", &commandPlot},
    {"STATA", &commandStata},
    {"JACAL", &commandJacal},
    // Engine state.
    {"CLEARALL", &commandClearAll},
    {"SET_TKLGX_ON", &commandSetFrontEndMode},
    {"TT", &commandTruthTableMode},
    {"TEMPDIR", &commandTempDir},
};

}  // namespace

CommandHandler findCommand(std::string_view keyword) {
    for (const CommandEntry& entry : kCommandTable) {
        if (keyword == entry.keyword) return entry.handler;
    }
    return nullptr;
}

std::string CommandContext::nextWord() { return takeWord(rest); }

std::string CommandContext::nextUpperWord() { return upperCase(takeWord(rest)); }

std::optional<std::uint32_t> CommandContext::nextWholeNumber() {
    std::uint32_t value = 0;
    if (parseWholeNumber(takeWord(rest), value) != NumberStatus::Ok) return std::nullopt;
    return value;
}

std::optional<double> CommandContext::nextReal() {
    double value = 0.0;
    if (!parseReal(takeWord(rest), value)) return std::nullopt;
    return value;
}

const std::string& CommandContext::upperRest() {
    rest = upperCase(rest);
    return rest;
}

ClassicTable* CommandContext::requireTable() {
    ClassicTable* table = state.currentTable();
    if (table == nullptr) diagnose("ignored: no table yet (TTABLE or FUZZY makes one)");
    return table;
}

MinResult* CommandContext::requireResult() {
    MinResult* result = state.currentResult();
    if (result == nullptr) diagnose("ignored: no result yet (MINIMIZE makes one)");
    return result;
}

void CommandContext::diagnose(std::string_view message) {
    diagnostics << "setcalc: " << keyword << ": " << message << "\n";
}

}  // namespace setcalc::classic
