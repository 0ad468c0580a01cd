// The prime implicant chart as a bit matrix: implicants are rows, the true
// table rows are columns; its reduction (essential rows, column dominance, row
// dominance) and the automatic selection of implicants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "classic/memory_budget.h"
#include "classic/prime_implicants.h"
#include "classic/progress.h"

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
    void reduce(Progress* progress = nullptr);

    std::size_t rowCount() const { return states_.size(); }
    std::size_t columnCount() const { return coverCounts_.size(); }
    ChartRowState state(std::size_t row) const { return states_[row]; }
    // Undecided rows still covering the column; 0 once the column is settled.
    std::uint32_t coverCount(std::size_t column) const { return coverCounts_[column]; }
    // The row's bit for the column as the reduction left it.
    bool covers(std::size_t row, std::size_t column) const {
        return (bits_.data()[row * words_ + column / 64] >> (column % 64)) & 1u;
    }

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
    // data() rather than [], so that a chart without columns yields an empty range.
    std::uint64_t* rowBits(std::size_t row) { return bits_.data() + row * words_; }
    const std::uint64_t* rowBits(std::size_t row) const { return bits_.data() + row * words_; }
    void clearBit(std::size_t row, std::size_t column);
    // Rows that covered the column when the chart was made, in row order.
    const std::uint32_t* rowsBegin(std::size_t column) const { return coverRows_.data() + coverStart_[column]; }
    const std::uint32_t* rowsEnd(std::size_t column) const { return coverRows_.data() + coverStart_[column + 1]; }

    std::uint64_t hashRow(std::size_t row) const;
    bool sameColumns(std::size_t a, std::size_t b) const;

    bool selectEssentialRows();
    bool settleDominatingColumns(Progress* progress);
    bool removeDominatedRows(Progress* progress);

    std::size_t words_;
    std::vector<std::uint64_t> bits_;           // row by row, `words_` words each
    std::vector<std::uint32_t> rowBitCounts_;   // set bits per row
    std::vector<ChartRowState> states_;
    std::vector<std::uint32_t> coverCounts_;
    // Cover lists by column: a column's rows are coverRows_[coverStart_[c] .. coverStart_[c + 1]).
    std::vector<std::size_t> coverStart_;
    std::vector<std::uint32_t> coverRows_;
    bool columnsReduced_ = false;  // column dominance has run
};

}  // namespace setcalc::classic
