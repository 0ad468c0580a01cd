// The solution report of a minimisation result.
#include "classic/solution_report.h"

#include "classic/table_reports.h"

namespace setcalc::classic {

namespace {

// Upper bound on the characters of one term's text.
constexpr std::size_t kTermTextCapacity = 255;

}  // namespace

namespace {

// Appends the term's text to `text`.
void appendTermText(std::string& text, CondSet ones, CondSet zeros, const ClassicTable& table) {
    // Measuring from `start` lets the text be appended to a larger buffer while only this term's
    // part is counted and cut.
    const std::size_t start = text.size();
    for (std::uint32_t i = 0; i < table.conditions; ++i) {
        const CondSet bit = CondSet{1} << i;
        if (((ones | zeros) & bit) == 0) continue;
        // The "*" goes between conditions of this term only, never before its first.
        if (text.size() != start) text += '*';
        // A condition in both ones and zeros is written plain.
        if ((zeros & bit) != 0 && (ones & bit) == 0) text += '~';
        text += table.conditionName(i);
    }
    // Terms longer than the text capacity are cut, as every term text is.
    if (text.size() - start > kTermTextCapacity) text.resize(start + kTermTextCapacity);
}

}  // namespace

std::string termText(CondSet ones, CondSet zeros, const ClassicTable& table) {
    std::string text;
    appendTermText(text, ones, zeros, table);
    return text;
}

std::string termPattern(CondSet ones, CondSet zeros, std::uint32_t conditions, char filler) {
    std::string pattern;
    for (std::uint32_t i = 0; i < conditions; ++i) {
        const CondSet bit = CondSet{1} << i;
        // Ones win over zeros; for example, ones 0b001, zeros 0b100, 3 conditions and filler '-'
        // give "1-0".
        pattern += (ones & bit) != 0 ? '1' : (zeros & bit) != 0 ? '0' : filler;
    }
    return pattern;
}

void printSolutionList(std::ostream& out, const MinResult& result) {
    const std::string rule(32, '-');
    bool groupOpened = false;
    // Lists run to hundreds of thousands of terms: written in blocks.
    constexpr std::size_t kBlock = 1 << 16;
    std::string text;
    // The extra 1024 characters let the term that crosses the block size be appended before the
    // buffer is flushed.
    text.reserve(kBlock + 1024);
    for (auto it = result.implicants.begin(); it != result.implicants.end(); ++it) {
        // A group start closes the previous group with the rule before opening the new one.
        if (it->selectionMark == kMarkGroupFirst) {
            if (groupOpened) text += rule + '\n';
            text += "\n----- One of the Following -----\n";
            groupOpened = true;
        }
        appendTermText(text, it->ones, it->zeros, *result.table);
        // The "+" goes after every term but the last, across group boundaries too.
        if (std::next(it) != result.implicants.end()) text += '+';
        text += '\n';
        if (text.size() >= kBlock) {
            out << text;
            text.clear();
        }
    }
    // The last open group is closed only at the end of the list.
    if (groupOpened) text += rule + '\n';
    text += '\n';
    out << text;
}

void printAlgorithmBlock(std::ostream& out, const MinResult& result) {
    // The result's own mode picks the labels, not the engine's current setting.
    const bool truthTable = result.truthTableMode;
    out << " Algorithm: " << result.algorithm << '\n';
    out << (truthTable ? "      True: " : "  1 Matrix: ") << result.oneMatrixLetters << '\n';
    if (!result.zeroMatrixLetters.empty()) out << "  0 Matrix: " << result.zeroMatrixLetters << '\n';
    if (!result.dontCareMatrixLetters.empty())
        out << (truthTable ? "Don't Care: " : "  - Matrix: ") << result.dontCareMatrixLetters << '\n';
}

void printSummaryBlock(std::ostream& out, const MinResult& result) {
    out << "\n*** TRUTH TABLE SUMMARY ***\n";
    printCountsBlock(out, *result.table, result.truthTableMode);
    out << '\n';
}

void printCrispSolution(std::ostream& out, const MinResult& result) {
    const bool truthTable = result.truthTableMode;
    const ClassicTable& table = *result.table;
    out << "**********************\n"
        << (truthTable ? "*TRUTH TABLE ANALYSIS*" : "* CRISP-SET ANALYSIS *") << '\n'
        << "**********************\n\n";
    printLabelBlock(out, table, truthTable);
    out << '\n';
    printAlgorithmBlock(out, result);
    printSummaryBlock(out, result);
    out << (truthTable ? "** TRUTH TABLE SOLUTION **" : "*** CRISP-SET SOLUTION ***") << "\n\n";
    printSolutionList(out, result);
    // Only tables made in front-end mode add the marker line.
    if (table.frontEnd) out << "^showResults\n";
}

}  // namespace setcalc::classic
