// "elimtt": the standard analyses report.
#include "analysis/standard_analyses.h"

#include "analysis/solution_measures.h"
#include "analysis/solution_terms.h"
#include "core/format.h"
#include "core/text.h"

namespace setcalc {

namespace {

// The end mark must fill a whole line, while the other two marks match anywhere within a line.
const char* const kEndOfResults = "ENDOFRESULTS";
const char* const kSummaryMark = "TRUTH TABLE SUMMARY";
const char* const kSolutionMark = "TRUTH TABLE SOLUTION";

bool contains(const std::string& text, const char* mark) { return text.find(mark) != std::string::npos; }

}  // namespace

// The first line names the kind, and every line up to the exact end mark is a result line. If the
// input ends first, the block is returned with complete left false.
ResultBlock readResultBlock(LineReader& input, std::ostream& diagnostics) {
    ResultBlock block;
    std::string line;
    LineStatus status = input.read(line, kResultLineLimit);
    if (status == LineStatus::End) return block;
    if (status == LineStatus::TooLong) {
        diagnostics << "setcalc: elimtt: kind line longer than " << kResultLineLimit << " characters; cut\n";
    }
    block.kind = line;
    for (std::size_t number = 1;; ++number) {
        status = input.read(line, kResultLineLimit);
        if (status == LineStatus::End) return block;
        // A cut line never counts as the end mark, even if its kept text equals it.
        if (status == LineStatus::Ok && line == kEndOfResults) break;
        if (status == LineStatus::TooLong) {
            diagnostics << "setcalc: elimtt: result line " << number << " longer than " << kResultLineLimit
                        << " characters; cut\n";
        }
        // Each result line keeps its cut flag, so a later step can refuse it as a term.
        block.lines.push_back({line, status == LineStatus::TooLong});
    }
    block.complete = true;
    return block;
}

void runStandardAnalysesReport(const ResultBlock& block, const DataSet* data, const LabelTable* labels,
                               AnalysisState& state, std::ostream& out, std::ostream& diagnostics) {
    if (!block.complete) {
        // A cut block would store a solution that may lack terms.
        diagnostics << "setcalc: elimtt: the input ended before \"" << kEndOfResults
                    << "\"; the result block is ignored\n";
        out << "DONE\n";
        return;
    }
    if (data == nullptr || !state.conditionsChosen || data->selectedNames().empty()) {
        diagnostics << "setcalc: elimtt: no truth table analysis (\"elim crisp\" or \"elim fuzzy\") has chosen "
                       "the conditions to measure the solution on; the result block is ignored\n";
        out << "DONE\n";
        return;
    }

    const std::vector<ResultLine>& lines = block.lines;
    // lines.size() means no solution mark was found; the stored solution is then left as it was.
    std::size_t solutionLine = lines.size();
    bool echo = true;
    // Lines are echoed until a summary mark appears. The scan stops at the solution mark, so that
    // line is echoed only when no summary came before it.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = lines[i].text;
        if (contains(text, kSummaryMark)) {
            echo = false;
        } else if (echo) {
            out << text << "\n";
        }
        if (contains(text, kSolutionMark)) {
            solutionLine = i;
            break;
        }
    }

    const std::string kind = upperCase(block.kind);
    out << "--- " << kind << " SOLUTION ---\n";
    // Both cutoffs are shown only when a frequency cutoff is set.
    if (state.frequencyCutoff != 0.0) {
        out << "frequency cutoff: " << formatF(state.frequencyCutoff) << "\n";
        out << "consistency cutoff: " << formatF(state.consistencyCutoff) << "\n";
    }

    // Any kind other than COMPLEX or PARSIMONIOUS is stored as the intermediate solution. Its
    // assumptions are printed once and then cleared.
    TermList* target = &state.intermediateSolution;
    if (kind == "COMPLEX") {
        target = &state.complexSolution;
    } else if (kind == "PARSIMONIOUS") {
        target = &state.parsimoniousSolution;
    } else {
        out << "Assumptions:\n";
        for (const std::string& assumption : state.assumptions) out << assumption << "\n";
        state.assumptions.clear();
    }

    if (solutionLine < lines.size()) {
        if (solutionLine + 1 < lines.size()) {
            // The line right after the mark is echoed as a heading; terms start one line further
            // on.
            out << lines[solutionLine + 1].text << "\n";
        } else {
            diagnostics << "setcalc: elimtt: no terms follow the solution line; the solution is empty\n";
        }
        target->clear();
        std::size_t rest = solutionLine + 2;
        for (; rest < lines.size(); ++rest) {
            const ResultLine& line = lines[rest];
            // A line that starts with a space ends the terms, and it and all later lines are
            // echoed after the reports.
            if (!line.text.empty() && line.text.front() == ' ') break;
            // Cut lines skip readSolutionLine because of the short-circuit, so this preset reason
            // is the one reported for them.
            std::string error = "it was cut";
            if (line.tooLong || !readSolutionLine(line.text, *data, *target, &error)) {
                // rest + 1 counts result lines from 1, matching the numbers in readResultBlock's
                // diagnostics.
                diagnostics << "setcalc: elimtt: result line " << rest + 1 << " \"" << line.text
                            << "\" is not a term of the selected conditions and is skipped: " << error << "\n";
            }
        }
        // The table has raw coverage, unique coverage and consistency columns, followed by the
        // solution's totals.
        writeCoverageReport(out, *target, *data, "ruc", true);
        if (state.showCases) writeCasesReport(out, *target, *data, labels);
        for (; rest < lines.size(); ++rest) out << lines[rest].text << "\n";
    }
    out << "DONE\n";
}

}  // namespace setcalc
