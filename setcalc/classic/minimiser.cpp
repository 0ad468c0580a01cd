// "QM" on a minimisation result; see minimiser.h.
#include "classic/minimiser.h"

#include <bit>

#include "minimise/prime_implicants.h"
#include "classic/solution_report.h"

namespace setcalc::classic {

namespace {

// The bit of the remainder class in a class set such as oneMatrixClasses, where class k is bit 1
// << k.
constexpr std::uint32_t kRemainderClassBit = 1u << kClassRemainder;

}  // namespace

// The list is emptied first, so the algorithm and summary blocks that follow the message describe
// a result with no implicants.
void reportStop(std::ostream& out, MinResult& result, const char* message) {
    result.clearImplicants();
    out << message << "\n\n";
    printAlgorithmBlock(out, result);
    printSummaryBlock(out, result);
    out << '\n';
}

namespace {

// The table rows of the result's 1 matrix classes, in list order: the chart's columns.
template <typename Visit>
void forEachColumnRow(const MinResult& result, Visit&& visit) {
    // A row is a column when the bit of its code class is set in the 1 matrix set; for example
    // oneMatrixClasses 0b0110 takes the rows of classes 1 and 2. The order of crispRows is kept,
    // so findResultPrimes and buildChart see the columns in the same order.
    for (const ConfigRow& row : result.table->crispRows)
        if (((result.oneMatrixClasses >> row.codeClass) & 1u) != 0) visit(row);
}

}  // namespace

std::optional<MinimiserOutput> findResultPrimes(MinResult& result, std::ostream& out, std::ostream& diagnostics,
                                                MemoryBudget& budget, Progress* progress, bool forChart) {
    // The list is cleared before any early return, so every way out of this function leaves it
    // empty.
    result.clearImplicants();
    result.algorithm = "Quine-McCluskey";
    const ClassicTable& table = *result.table;
    // The 0 matrix plays no part: configurations are true or they are not.
    const std::uint32_t trueClasses = result.oneMatrixClasses | result.dontCareMatrixClasses;
    // Every crisp row goes in with its truth: true when its class is in the 1 or the don't care
    // matrix set. remaindersTrue makes the same test on the remainder class bit.
    MinimiserInput input;
    input.conditions = table.conditions;
    input.dontCareConditions = table.dontCareConditions;
    input.remaindersTrue = (trueClasses & kRemainderClassBit) != 0;
    input.rows.reserve(table.crispRows.size());
    for (const ConfigRow& row : table.crispRows)
        input.rows.push_back({row.ones, row.zeros, row.dontCares, ((trueClasses >> row.codeClass) & 1u) != 0});
    // Only the 1 matrix rows become columns: onlyCoveringPrimes drops primes that cover none of
    // them, and skipDominatedPrimes is asked for only when a chart will be built.
    forEachColumnRow(result, [&input](const ConfigRow& row) { input.columns.push_back({row.ones, row.zeros}); });
    input.onlyCoveringPrimes = true;
    input.skipDominatedPrimes = forChart;
    MinimiserOutput found = findPrimeImplicants(input, budget, PrimeSearch::Automatic, progress);
    // Input saved by an earlier QM is dropped. This input is kept only when the search reports a
    // first pass, and with skipDominatedPrimes turned off, so that findAllPrimes later finds every
    // prime rather than the reduced set.
    result.allPrimesInput.reset();
    if (found.firstPass) {
        input.skipDominatedPrimes = false;
        result.allPrimesInput = std::move(input);
    }
    // Every status but Ok returns nothing. Three of them print a stop report through reportStop. A
    // mismatched row only empties the list and writes to diagnostics.
    switch (found.status) {
        case MinimiserStatus::EmptyTrueSet:
            reportStop(out, result, kEmptyMatrixMessage);
            return std::nullopt;
        case MinimiserStatus::AllConfigurations:
            reportStop(out, result, kFullMatrixMessage);
            return std::nullopt;
        case MinimiserStatus::OutOfMemory:
            reportStop(out, result, kTooLargeMessage);
            return std::nullopt;
        case MinimiserStatus::MismatchedRow:
            result.clearImplicants();
            diagnostics << "setcalc: QM: a row of the table does not hold one value for each of its "
                        << table.conditions << " conditions; nothing is minimised\n";
            return std::nullopt;
        case MinimiserStatus::Ok:
            break;
    }
    return found;
}

namespace {

// literals counts the conditions the term fixes: ones 0b0101 and zeros 0b0010 give
// popcount(0b0111) = 3.
PrimeImplicant implicantOf(const TermMasks& term, std::uint32_t mark) {
    PrimeImplicant implicant;
    implicant.ones = term.ones;
    implicant.zeros = term.zeros;
    implicant.literals = static_cast<std::uint32_t>(std::popcount(term.ones | term.zeros));
    implicant.selectionMark = mark;
    return implicant;
}

// A term covers a row when every condition it fixes to 1 is 1 in the row and every condition it
// fixes to 0 is 0 in the row. A term with ones 0b01 covers a row with ones 0b11 but not one with
// ones 0b10.
bool termCovers(const TermMasks& term, const ConfigRow& row) {
    return (term.ones & ~row.ones) == 0 && (term.zeros & ~row.zeros) == 0;
}

}  // namespace

bool runMinimiser(MinResult& result, std::ostream& out, std::ostream& diagnostics, MemoryBudget& budget,
                  Progress* progress) {
    // Each prime found goes into the list with kMarkEssential, without any chart. forChart stays
    // false, so no prime is skipped as dominated.
    const std::optional<MinimiserOutput> found = findResultPrimes(result, out, diagnostics, budget, progress);
    if (!found) return false;
    for (const TermMasks& term : found->primes) result.addImplicant(implicantOf(term, kMarkEssential));
    return true;
}

std::optional<PiChart> buildChart(MinResult& result, MinimiserOutput found, MemoryBudget& budget, Progress* progress) {
    // The columns hold pointers into the table's crispRows, so the table must outlive the chart.
    result.clearImplicants();
    PiChart chart;
    chart.result = &result;
    chart.table = result.table;
    std::vector<TermMasks> columnTerms;
    forEachColumnRow(result, [&](const ConfigRow& row) {
        chart.columns.push_back(&row);
        columnTerms.push_back({row.ones, row.zeros});
    });
    chart.implicants = std::move(found.primes);
    // everyPrime holds when no first pass left primes out; commandQM then moves chart.implicants
    // into the result as allPrimes.
    chart.everyPrime = !found.firstPass;
    // When the search supplied each prime's covered columns (coverStart not empty), the matrix is
    // built from those lists instead of testing every prime against every column. The first pass,
    // when there was one, goes along with them.
    std::optional<ChartMatrix> matrix =
        found.coverStart.empty()
            ? ChartMatrix::build(chart.implicants, columnTerms, budget, progress)
            : ChartMatrix::fromCovers(std::move(found.coverStart), std::move(found.coverColumns), columnTerms, budget,
                                      found.firstPass ? &*found.firstPass : nullptr);
    if (!matrix) return std::nullopt;
    chart.matrix = std::move(*matrix);
    return chart;
}

bool findAllPrimes(MinResult& result, MemoryBudget& budget, Progress* progress) {
    // The function returns at once when the primes are already known. It also returns at once when
    // no input was saved, giving false in that case.
    if (result.allPrimesKnown || !result.allPrimesInput) return result.allPrimesKnown;
    MinimiserOutput found = findPrimeImplicants(*result.allPrimesInput, budget, PrimeSearch::Automatic, progress);
    // The same input found them once; only the budget can stop it now.
    if (found.status != MinimiserStatus::Ok) return false;
    result.allPrimes = std::move(found.primes);
    result.allPrimesKnown = true;
    // The saved input is dropped once used, so a later call returns through the first test.
    result.allPrimesInput.reset();
    return true;
}

void selectImplicants(PiChart& chart, Progress* progress) {
    // reduce is given the implicants along with the progress. The selection's rows are indices
    // into chart.implicants.
    chart.matrix.reduce(progress, &chart.implicants);
    MinResult& result = *chart.result;
    result.clearImplicants();
    for (const ChartMatrix::Choice& choice : chart.matrix.automaticSelection()) {
        result.addImplicant(implicantOf(chart.implicants[choice.row], choice.mark));
    }
}

bool writeChartForFrontEnd(PiChart& chart, std::ostream& out, Progress* progress) {
    ChartMatrix& matrix = chart.matrix;
    matrix.reduce(progress, &chart.implicants);
    MinResult& result = *chart.result;
    result.clearImplicants();
    // Selected rows go into the result with kMarkEssential. Undecided rows are only noted, since
    // the front end chooses among them.
    bool undecided = false;
    for (std::size_t r = 0; r < matrix.rowCount(); ++r) {
        if (matrix.state(r) == ChartRowState::Selected) {
            result.addImplicant(implicantOf(chart.implicants[r], kMarkEssential));
        } else if (matrix.state(r) == ChartRowState::Undecided) {
            undecided = true;
        }
    }
    // With no undecided row, nothing is written, and commandQM prints the solution from the
    // selected implicants.
    if (!undecided) return false;
    const std::uint32_t n = chart.table->conditions;
    out << "^createPIChart\n!getChartTerms\n";
    // Only columns still covered by some row are written (coverCount not 0). Each implicant's 1/0
    // lines skip the same columns, so their count matches the terms written. With 3 columns, one
    // of them at coverCount 0, each implicant gets 2 lines.
    for (std::size_t c = 0; c < matrix.columnCount(); ++c)
        if (matrix.coverCount(c) != 0)
            out << termPattern(chart.columns[c]->ones, chart.columns[c]->zeros, n, '-') << '\n';
    out << "@\n";
    for (std::size_t r = 0; r < matrix.rowCount(); ++r) {
        if (matrix.state(r) != ChartRowState::Undecided) continue;
        const TermMasks& implicant = chart.implicants[r];
        out << "!getChartPI\n" << termPattern(implicant.ones, implicant.zeros, n, '-') << '\n';
        for (std::size_t c = 0; c < matrix.columnCount(); ++c)
            if (matrix.coverCount(c) != 0) out << (termCovers(implicant, *chart.columns[c]) ? "1" : "0") << '\n';
        out << "@\n";
    }
    // Next comes the solution so far, the selected implicants. On true, commandQM returns without
    // printing the crisp solution.
    out << "!getChartSolution\n";
    printSolutionList(out, result);
    out << "@\n^showPIChart\n";
    return true;
}

}  // namespace setcalc::classic
