// Handlers of the plot and export commands; see plot_commands.h.
#include "classic/plot_commands.h"

#include <algorithm>

#include "classic/plot_exports.h"
#include "classic/svg_plot.h"
#include "classic/words.h"
#include "core/atomic_file.h"

namespace setcalc::classic {

// The exports read the current result and the table it was made for, even
// when a later "TTABLE" or "FUZZY" made another table current.

namespace {

// Writes `fileName` through the atomic writer; false, after a diagnostic,
// when it could not be written (nothing then goes to standard output).
bool writeExport(CommandContext& context, const std::string& fileName, const ContentProducer& produce) {
    if (fileName.empty()) {
        context.diagnose("ignored: no file name");
        return false;
    }
    const WriteResult written = writeFileAtomically(fileName, produce);
    if (!written) context.diagnose(written.error);
    return static_cast<bool>(written);
}

}  // namespace

void commandPlot(CommandContext& context) {
    MinResult* result = context.requireResult();
    if (result == nullptr) return;
    const std::string fileName = context.nextWord();
    const PlotFormat format = plotFormatFromWord(context.nextWord());
    if (!result->table->fuzzy) {
        context.diagnose("ignored: the result's table is crisp (only fuzzy tables are plotted)");
        return;
    }
    const bool written = writeExport(context, fileName, [&](std::ostream& file) {
        if (format == PlotFormat::Svg) {
            writeSvgPlot(file, *result);
        } else {
            writePlotData(file, *result, format);
        }
    });
    if (written) printPlotSummary(context.out, fileName, countPlotCases(*result));
}

void commandStata(CommandContext& context) {
    MinResult* result = context.requireResult();
    if (result == nullptr) return;
    const std::string fileName = context.nextWord();
    const std::string variable = context.rest;
    // Without a name the script would open with "gen byte  = .", which Stata rejects.
    if (!fileName.empty() && std::all_of(variable.begin(), variable.end(), isSeparator)) {
        context.diagnose("ignored: no variable name");
        return;
    }
    writeExport(context, fileName, [&](std::ostream& file) { writeStataScript(file, *result, variable); });
}

void commandJacal(CommandContext& context) {
    MinResult* result = context.requireResult();
    if (result == nullptr) return;
    writeExport(context, context.rest, [&](std::ostream& file) { writeJacalExpression(file, *result); });
}

}  // namespace setcalc::classic
