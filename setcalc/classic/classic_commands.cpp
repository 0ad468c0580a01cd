// The classic engine's command table.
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

// A linear scan of the table; the match is exact and case-sensitive, so callers pass the keyword
// already upper-cased, and with a duplicate keyword the first entry would win.
CommandHandler findCommand(std::string_view keyword) {
    for (const CommandEntry& entry : kCommandTable) {
        // The string_view comparison covers the whole text, so "READ" does not match "READTK" or
        // the reverse, and an empty keyword matches nothing.
        if (keyword == entry.keyword) return entry.handler;
    }
    // Unknown keywords give nullptr, which the engine takes as "ignore the line".
    return nullptr;
}

}  // namespace setcalc::classic
