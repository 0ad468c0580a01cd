// Progress lines of long work: quiet for two seconds, then at most one a
// second, and only on the stream they are given.
#include "minimise/progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace setcalc::classic {
namespace {

// Counts the lines of `text`.
int lines(const std::string& text) {
    int count = 0;
    for (char c : text) count += c == '\n' ? 1 : 0;
    return count;
}

TEST(Progress, QuietAtFirstThenAtMostOneLineASecond) {
    double now = 100.0;
    std::ostringstream diagnostics;
    Progress progress(&diagnostics, "QM", [&now] { return now; });
    int described = 0;
    auto tickSeconds = [&](double from, double to) {
        // 256 ticks read the clock once; ten readings per simulated second.
        for (double t = from; t < to; t += 0.1) {
            now = t;
            for (int i = 0; i < 256; ++i)
                progress.tick([&] {
                    ++described;
                    return std::string("1 of 2 implicants");
                });
        }
    };
    tickSeconds(100.0, 101.95);
    EXPECT_EQ(diagnostics.str(), "");
    EXPECT_EQ(described, 0);
    tickSeconds(102.0, 105.0);
    // Lines at about 102, 103 and 104: never two within a second.
    EXPECT_EQ(lines(diagnostics.str()), 3);
    EXPECT_EQ(described, 3);
    const std::string line = "setcalc: QM: 1 of 2 implicants\n";
    EXPECT_EQ(diagnostics.str().substr(0, line.size()), line);
}

// Searches that report now and then, not in a loop, read the clock at each
// report: one call a simulated tenth of a second gives the same lines.
TEST(Progress, ReportReadsTheClockEveryTime) {
    double now = 100.0;
    std::ostringstream diagnostics;
    Progress progress(&diagnostics, "QMMODELS", [&now] { return now; });
    for (int tenth = 0; tenth < 50; ++tenth) {
        now = 100.0 + 0.1 * tenth;
        progress.report([] { return std::string("counting the covers of size 3: 12 nodes"); });
    }
    EXPECT_EQ(diagnostics.str(), std::string("setcalc: QMMODELS: counting the covers of size 3: 12 nodes\n") +
                                     "setcalc: QMMODELS: counting the covers of size 3: 12 nodes\n" +
                                     "setcalc: QMMODELS: counting the covers of size 3: 12 nodes\n");
}

TEST(Progress, NothingWithoutAStream) {
    double now = 0.0;
    Progress progress(nullptr, "QM", [&now] { return now; });
    bool described = false;
    for (int i = 0; i < 100000; ++i) {
        now += 0.01;
        progress.tick([&] {
            described = true;
            return std::string();
        });
        progress.report([&] {
            described = true;
            return std::string();
        });
    }
    EXPECT_FALSE(described);
}

TEST(Progress, CountsInMillionsAboveAMillion) {
    EXPECT_EQ(progressCount(999999), "999999");
    EXPECT_EQ(progressCount(1200000), "1.2 million");
    EXPECT_EQ(progressCount(4000000), "4.0 million");
}

}  // namespace
}  // namespace setcalc::classic
