// "QMMODELS" as a command of the classic engine: what it replies and says
// when the minimal model search is refused.
#include "classic/model_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "classic/classic_engine.h"

namespace setcalc::classic {
namespace {

// "QMMODELS" in front-end mode on a chart the budget refuses: one line on
// standard error, and the framed block the front end waits for.
TEST(MinimalModels, CommandRefusesAChartTooLargeAndStillReplies) {
    std::istringstream input(
        "SET_TKLGX_ON\nTTABLE\nIV A B C\nDV Y\nREADTK\n0,0,0,1\n1,1,0,0\n1,0,1,1\n0,1,1,1\nLGXENDOFDATA\n"
        "SUMMARY\nMINIMIZE\n1MAT 1\n-MAT L\nQM\n");
    LineReader reader(input);
    std::ostringstream out;
    std::ostringstream diagnostics;
    ClassicEngine engine(reader, out, diagnostics);
    std::string line;
    while (reader.read(line, 254) == LineStatus::Ok) engine.executeClassicCommand(line);
    MinResult* result = engine.state().currentResult();
    ASSERT_NE(result, nullptr);
    out.str("");
    diagnostics.str("");
    CommandContext context(engine.state(), "QMMODELS", "", reader, out, diagnostics);
    runQMModels(context, *result, 100, "", MemoryBudget(1024));
    EXPECT_EQ(out.str(),
              "!MinimalModels\n*** MINIMAL MODELS ***\n\n"
              "Not searched: the chart does not fit in the memory limit.\n\n"
              "@MinimalModels\n^showResults\n");
    const std::string errors = diagnostics.str();
    EXPECT_EQ(errors.rfind("setcalc: QMMODELS: not searched: the chart of 3 rows and 3 implicant classes needs ", 0),
              0u)
        << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);
}

}  // namespace
}  // namespace setcalc::classic
