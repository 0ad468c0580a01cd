// The solution report of a minimisation result.
#include "classic/solution_report.h"

#include "classic/table_reports.h"

namespace setcalc::classic {

namespace {

constexpr std::size_t kTermTextCapacity = 255;

}  // namespace

std::string termText(CondSet ones, CondSet zeros, const ClassicTable& table) {
    std::string text;
    for (std::uint32_t i = 0; i < table.conditions; ++i) {
        const CondSet bit = CondSet{1} << i;
        if (((ones | zeros) & bit) == 0) continue;
        if (!text.empty()) text += '*';
        if ((zeros & bit) != 0 && (ones & bit) == 0) text += '~';
        text += table.conditionName(i);
    }
    // Terms longer than the text capacity are cut, as every term text is.
    if (text.size() > kTermTextCapacity) text.resize(kTermTextCapacity);
    return text;
}

std::string termPattern(CondSet ones, CondSet zeros, std::uint32_t conditions, char filler) {
    std::string pattern;
    for (std::uint32_t i = 0; i < conditions; ++i) {
        const CondSet bit = CondSet{1} << i;
        pattern += (ones & bit) != 0 ? '1' : (zeros & bit) != 0 ? '0' : filler;
    }
    return pattern;
}

void printSolutionList(std::ostream& out, const MinResult& result) {
    const std::string rule(32, '-');
    bool groupOpened = false;
    for (auto it = result.implicants.begin(); it != result.implicants.end(); ++it) {
        if (it->selectionMark == kMarkGroupFirst) {
            if (groupOpened) out << rule << '\n';
            out << "\n----- One of the Following -----\n";
            groupOpened = true;
        }
        out << termText(*it, *result.table);
        if (std::next(it) != result.implicants.end()) out << '+';
        out << '\n';
    }
    if (groupOpened) out << rule << '\n';
    out << '\n';
}

void printAlgorithmBlock(std::ostream& out, const MinResult& result) {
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
    if (table.frontEnd) out << "^showResults\n";
}

}  // namespace setcalc::classic
