// The prime implicant chart: implicants are rows, the true table rows are
// columns; its reduction (essential rows, column dominance, row dominance)
// and the automatic selection of implicants. Each row is kept as the list of
// columns it covers: a few among hundreds, so lists take a tenth of the room
// of bit rows and stay in cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "minimise/memory_budget.h"
#include "minimise/prime_implicants.h"
#include "minimise/progress.h"

namespace setcalc::classic {

enum class ChartRowState : std::uint8_t { Removed = 0, Selected = 1, Undecided = 2 };

class ChartMatrix {
public:
    // A chart without rows or columns.
    ChartMatrix() : ChartMatrix(0, 0) { finishBuilding(); }
    // An empty chart of the given size, every row undecided. May throw std::bad_alloc.
    ChartMatrix(std::size_t rows, std::size_t columns);

    // The chart of the implicants (rows, in order) over the table rows given
    // by their ones and zeros (columns, in order); nothing when it would not
    // fit in the budget.
    static std::optional<ChartMatrix> build(const std::vector<TermMasks>& implicants,
                                            const std::vector<TermMasks>& columns, MemoryBudget& budget,
                                            Progress* progress = nullptr);

    // The same chart from the columns each implicant covers, as the prime
    // search gives them (see MinimiserOutput); the lists move into the chart.
    // With `firstPass`, the search's account of the first reduction pass over
    // every prime implicant, that pass's essential rows and column dominance
    // are done at once (its rows may then be fewer: see
    // MinimiserInput::skipDominatedPrimes), and reduce goes on from there.
    static std::optional<ChartMatrix> fromCovers(std::vector<std::uint32_t> coverStart,
                                                 std::vector<std::uint32_t> coverColumns,
                                                 const std::vector<TermMasks>& columns, MemoryBudget& budget,
                                                 const ChartFirstPass* firstPass = nullptr);

    // Bytes a chart of this size needs, roughly, before its cover lists.
    static std::size_t estimateBytes(std::size_t rows, std::size_t columns);

    // Marks that `row` covers `column`, before finishBuilding.
    void setCovers(std::size_t row, std::size_t column);
    // Ends the building: counts the covers and makes the cover lists; rows
    // that cover no column are removed at once.
    void finishBuilding();

    // Repeats the essential-row, column-dominance and row-dominance steps
    // until a full repetition changes nothing.
    // With `progress`, a long reduction reports how far it is.
    // `primes`, for a chart made by build or fromCovers, are its implicants
    // when they are the prime implicants of one function, so that none lies
    // inside another: row dominance then compares no row whose term is just
    // the literals its columns share, as no other row can hold those columns
    // (see the .cpp). The result is the same.
    void reduce(Progress* progress = nullptr, const std::vector<TermMasks>* primes = nullptr);

    std::size_t rowCount() const { return states_.size(); }
    std::size_t columnCount() const { return coverCounts_.size(); }
    ChartRowState state(std::size_t row) const { return states_[row]; }
    // Undecided rows still covering the column; 0 once the column is settled.
    std::uint32_t coverCount(std::size_t column) const { return coverCounts_[column]; }
    // The row's bit for the column as the reduction left it: a settled
    // column's bit is cleared in the rows that were undecided when it was
    // settled, and in every row when another column dominated it.
    bool covers(std::size_t row, std::size_t column) const;

    // One implicant of the automatic selection with its selection mark:
    // 0 selected, 1 undecided and alone, 2 first and 3 further member of
    // undecided rows with the same columns.
    struct Choice {
        std::size_t row;
        std::uint32_t mark;
    };
    // The implicants in the order they are added to the result's list: the
    // selected rows in row order, then each undecided row in order, alone or
    // followed by the later undecided rows with exactly its columns. Removed
    // rows are left out.
    std::vector<Choice> automaticSelection() const;

private:
    // The columns a row covered when the chart was made, in increasing order.
    const std::uint32_t* columnsBegin(std::size_t row) const { return rowColumns_.data() + rowStart_[row]; }
    const std::uint32_t* columnsEnd(std::size_t row) const { return rowColumns_.data() + rowStart_[row + 1]; }
    // Rows that covered the column when the chart was made, in row order.
    const std::uint32_t* rowsBegin(std::size_t column) const { return coverRows_.data() + coverStart_[column]; }
    const std::uint32_t* rowsEnd(std::size_t column) const { return coverRows_.data() + coverStart_[column + 1]; }
    bool settled(std::size_t column) const { return settledAt_[column] != 0; }

    // The row's unsettled columns, in increasing order, into `out`.
    void currentColumns(std::size_t row, std::vector<std::uint32_t>& out) const;
    void settle(std::size_t column, bool byDominance);
    // Selects the row, settling its columns (`columns` is room to list them).
    void selectRow(std::size_t row, std::vector<std::uint32_t>& columns);
    // Settles a column that dominates another.
    void settleDominated(std::size_t column);
    void leave(std::size_t row, ChartRowState state, std::uint32_t at);

    bool selectEssentialRows();
    bool settleDominatingColumns(Progress* progress);
    // Removes each undecided row whose unsettled columns lie inside another
    // undecided row's, and the undecided rows without any when some row has
    // them; true when it removed any. In steps (see the .cpp): the items,
    // their distinct sets, the sets ranked by size, and an index of the
    // undominated sets that each smaller set is checked against.
    bool removeDominatedRows(Progress* progress, const std::vector<TermMasks>* primes);

    // Row by row, the columns each covered when the chart was made; offsets
    // of 32 bits, so a chart holds fewer than 2^32 covers.
    std::vector<std::uint32_t> rowStart_;
    std::vector<std::uint32_t> rowColumns_;
    // (row, column) pairs given to setCovers, until finishBuilding.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pending_;
    std::vector<ChartRowState> states_;
    // Per row, one word whose meaning follows its state, so that millions of
    // rows do not carry both: while undecided, its unsettled columns; once
    // selected or removed, when it stopped being undecided, on the clock of
    // settled columns.
    std::vector<std::uint32_t> rowWord_;
    std::vector<std::uint32_t> coverCounts_;
    // When each column was settled (0: not yet), and whether a dominated
    // column settled it, which clears it in every row.
    std::vector<std::uint32_t> settledAt_;
    std::vector<std::uint8_t> settledByDominance_;
    std::uint32_t clock_ = 0;
    // Cover lists by column: a column's rows are coverRows_[coverStart_[c] .. coverStart_[c + 1]).
    std::vector<std::size_t> coverStart_;
    std::vector<std::uint32_t> coverRows_;
    bool columnsReduced_ = false;        // column dominance has run
    bool firstPassBegun_ = false;        // the first pass needs only its row dominance
    bool firstPassRowsReduced_ = false;  // ... and not even that
    // The columns' terms, for a chart made by build or fromCovers; empty otherwise.
    std::vector<TermMasks> columnTerms_;
};

}  // namespace setcalc::classic
