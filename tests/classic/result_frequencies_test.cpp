// The combinations report when its list does not fit in the memory at hand.
#include "classic/result_frequencies.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classic/data_files.h"

namespace setcalc::classic {
namespace {

TEST(CombinationFrequencies, ListTooLargeForTheMemoryEndsTheReport) {
    auto table = std::make_unique<ClassicTable>(false, false);
    table->setConditionNames({"A", "B", "C"});
    table->setOutcomeName("Y");
    // Two configurations, 110 and 011, each with one case of outcome 1.
    for (const char* line : {"110", "011"}) buildCrispRow(*table, std::vector<char>(line, line + 3), '1');
    for (ConfigRow& row : table->crispRows) row.codeClass = kClass1;
    // This count is set by hand because no summary runs. The TOTALS line shows these 2 cases of
    // outcome 1.
    table->classCases[kClass1] = 2;
    MinResult result(table.get());
    result.oneMatrixClasses = 1u << kClass1;
    // A budget of one 32-bit word cannot hold the list for combinations of two variables. The call
    // therefore returns false after the totals block and prints the error between two 56-character
    // rules instead of any combination lines.
    MemoryBudget budget(sizeof(std::uint32_t));
    std::ostringstream out;
    EXPECT_FALSE(printCombinationFrequencies(out, *table, result, 2, 3, 0, budget));
    const std::string rule(56, '=');
    EXPECT_EQ(out.str(),
              "*********************************************\n"
              "* FREQUENCIES FOR COMBINATIONS OF VARIABLES *\n"
              "*********************************************\n\n"
              "TOTALS\n 1 Cases:       2               0 Cases:       0\n" +
                  rule + "\n\n*** ERROR: Not Enough Memory for the Combinations of 2 Variables. ***\n\n" + rule +
                  "\n\n");
}

}  // namespace
}  // namespace setcalc::classic
