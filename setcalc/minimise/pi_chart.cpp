// The prime implicant chart's reduction. A column leaves a row only when the
// column is settled, so the rows covering an unsettled column are always the
// ones that covered it when the chart was made, and a row's columns are its
// list from the building less the settled columns: the reduction reads those
// lists instead of keeping a bit matrix up to date.
#include "minimise/pi_chart.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <memory>
#include <new>
#include <string>

#include "minimise/bit_vector.h"

namespace setcalc::classic {

namespace {

constexpr std::uint32_t kNone = ~std::uint32_t{0};

std::uint64_t hashColumns(std::uint64_t h, std::uint32_t column) { return (h ^ column) * 0x100000001b3ULL + (h >> 29); }

}  // namespace

ChartMatrix::ChartMatrix(std::size_t rows, std::size_t columns)
    : rowStart_(rows + 1, 0),
      states_(rows, ChartRowState::Undecided),
      rowWord_(rows, 0),
      coverCounts_(columns, 0),
      settledAt_(columns, 0),
      settledByDominance_(columns, 0) {}

std::size_t ChartMatrix::estimateBytes(std::size_t rows, std::size_t columns) {
    return rows * (2 * sizeof(std::uint32_t) + 1) + columns * (3 * sizeof(std::uint32_t) + 1 + sizeof(std::size_t)) +
           2 * 32 * BitVector::wordCount(columns) * sizeof(std::uint64_t);
}

namespace {

// Whether a chart of `base` bytes and `covers` covers fits together with the
// room its reduction and selection need while it lives: per row its item and
// its set (the set's hash, table slots, columns and rank: at most one set a
// row), or its place among the equal rows; per cover its copy once columns
// are settled, its list entry and its place among the undominated sets. Each
// cover is held twice in the chart: in its row's list and in its column's.
bool fitsWithReduction(std::size_t base, std::size_t rows, std::size_t covers, MemoryBudget& budget) {
    return budget.fits(base + 2 * covers * sizeof(std::uint32_t) + rows * 12 * sizeof(std::uint32_t) +
                       covers * (2 * sizeof(std::uint32_t) + 2 * sizeof(std::uint64_t)));
}

}  // namespace

std::optional<ChartMatrix> ChartMatrix::build(const std::vector<TermMasks>& implicants,
                                              const std::vector<TermMasks>& columns, MemoryBudget& budget,
                                              Progress* progress) {
    const std::size_t base = estimateBytes(implicants.size(), columns.size());
    if (!budget.fits(base)) return std::nullopt;
    // Each cover is held twice: in its row's list and in its column's.
    const auto fits = [&](std::size_t covers) { return budget.fits(base + 2 * covers * sizeof(std::uint32_t)); };
    try {
        ChartMatrix chart(implicants.size(), columns.size());
        // Per literal, the columns where it holds (plain literal of condition
        // i at 2i + 1, negated at 2i); an implicant covers the columns where
        // all of its literals hold.
        const std::size_t words = BitVector::wordCount(columns.size());
        std::vector<std::uint64_t> holds(2 * 32 * words, 0);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::uint64_t bit = std::uint64_t{1} << (c % 64);
            for (std::uint32_t rest = columns[c].ones; rest != 0; rest &= rest - 1)
                holds[(2 * static_cast<std::size_t>(std::countr_zero(rest)) + 1) * words + c / 64] |= bit;
            for (std::uint32_t rest = columns[c].zeros; rest != 0; rest &= rest - 1)
                holds[(2 * static_cast<std::size_t>(std::countr_zero(rest))) * words + c / 64] |= bit;
        }
        std::vector<std::uint64_t> row(words);
        std::vector<std::uint32_t>& list = chart.rowColumns_;
        // Room for four covers a row reserved, not touched: growing the list
        // would copy it and fault in its pages again.
        list.reserve(4 * implicants.size());
        for (std::size_t r = 0; r < implicants.size(); ++r) {
            if (progress != nullptr) {
                progress->tick([&] {
                    return "building the chart: " + progressCount(r) + " of " + progressCount(implicants.size()) +
                           " implicants";
                });
            }
            std::fill(row.begin(), row.end(), ~std::uint64_t{0});
            if (columns.size() % 64 != 0 && words > 0) row[words - 1] = (std::uint64_t{1} << (columns.size() % 64)) - 1;
            const TermMasks& term = implicants[r];
            const auto intersect = [&](std::uint32_t literals, std::size_t plain) {
                for (std::uint32_t rest = literals; rest != 0; rest &= rest - 1) {
                    const std::uint64_t* literal =
                        holds.data() + (2 * static_cast<std::size_t>(std::countr_zero(rest)) + plain) * words;
                    for (std::size_t w = 0; w < words; ++w) row[w] &= literal[w];
                }
            };
            intersect(term.ones, 1);
            intersect(term.zeros, 0);
            for (std::size_t w = 0; w < words; ++w)
                for (std::uint64_t rest = row[w]; rest != 0; rest &= rest - 1)
                    list.push_back(
                        static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(rest))));
            if (list.size() >= kNone) return std::nullopt;
            chart.rowStart_[r + 1] = static_cast<std::uint32_t>(list.size());
            if ((r & 0xFFFF) == 0xFFFF && !fits(list.size())) return std::nullopt;
        }
        if (!fitsWithReduction(base, implicants.size(), list.size(), budget)) return std::nullopt;
        chart.columnTerms_ = columns;
        chart.finishBuilding();
        return chart;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<ChartMatrix> ChartMatrix::fromCovers(std::vector<std::uint32_t> coverStart,
                                                   std::vector<std::uint32_t> coverColumns,
                                                   const std::vector<TermMasks>& columns, MemoryBudget& budget,
                                                   const ChartFirstPass* firstPass) {
    assert(!coverStart.empty() && coverStart.back() == coverColumns.size());
    const std::size_t rows = coverStart.size() - 1;
    if (!fitsWithReduction(estimateBytes(rows, columns.size()), rows, coverColumns.size(), budget)) return std::nullopt;
    try {
        ChartMatrix chart(rows, columns.size());
        chart.rowStart_ = std::move(coverStart);
        chart.rowColumns_ = std::move(coverColumns);
        chart.columnTerms_ = columns;
        chart.finishBuilding();
        if (firstPass != nullptr) {
            std::vector<std::uint32_t> taken;
            for (const std::uint32_t row : firstPass->selectedRows) {
                assert(row < rows && chart.states_[row] == ChartRowState::Undecided);
                if (row >= rows || chart.states_[row] != ChartRowState::Undecided) return std::nullopt;
                chart.selectRow(row, taken);
            }
            for (const std::uint32_t column : firstPass->dominatingColumns) {
                assert(column < chart.columnCount() && !chart.settled(column));
                if (column >= chart.columnCount() || chart.settled(column)) return std::nullopt;
                chart.settleDominated(column);
            }
            chart.columnsReduced_ = true;
            chart.firstPassBegun_ = true;
            chart.firstPassRowsReduced_ = firstPass->rowsReduced;
        }
        return chart;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

void ChartMatrix::setCovers(std::size_t row, std::size_t column) {
    pending_.emplace_back(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
}

void ChartMatrix::finishBuilding() {
    if (!pending_.empty()) {
        std::sort(pending_.begin(), pending_.end());
        pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
        rowColumns_.clear();
        std::fill(rowStart_.begin(), rowStart_.end(), 0);
        assert(pending_.size() < kNone);
        for (const auto& [row, column] : pending_) {
            rowColumns_.push_back(column);
            ++rowStart_[row + 1];
        }
        for (std::size_t r = 0; r < rowCount(); ++r) rowStart_[r + 1] += rowStart_[r];
        pending_.clear();
        pending_.shrink_to_fit();
    }
    // Counts and cover lists from the row lists; rows in increasing order, so
    // each column's list is sorted.
    std::fill(coverCounts_.begin(), coverCounts_.end(), 0);
    for (std::size_t r = 0; r < rowCount(); ++r) {
        rowWord_[r] = rowStart_[r + 1] - rowStart_[r];
        for (const std::uint32_t* c = columnsBegin(r); c != columnsEnd(r); ++c) ++coverCounts_[*c];
    }
    coverStart_.assign(columnCount() + 1, 0);
    std::size_t total = 0;
    for (std::size_t c = 0; c < columnCount(); ++c) {
        coverStart_[c] = total;
        total += coverCounts_[c];
    }
    coverStart_[columnCount()] = total;
    // One spare entry keeps rowsEnd valid for an empty chart.
    coverRows_.assign(total + 1, 0);
    std::vector<std::size_t> next(coverStart_.begin(), coverStart_.end() - 1);
    for (std::size_t r = 0; r < rowCount(); ++r)
        for (const std::uint32_t* c = columnsBegin(r); c != columnsEnd(r); ++c)
            coverRows_[next[*c]++] = static_cast<std::uint32_t>(r);
    // An implicant that covers no column can never be needed: it is a row left
    // with no column from the start.
    for (std::size_t r = 0; r < rowCount(); ++r)
        if (rowWord_[r] == 0) leave(r, ChartRowState::Removed, clock_);
}

bool ChartMatrix::covers(std::size_t row, std::size_t column) const {
    if (!std::binary_search(columnsBegin(row), columnsEnd(row), static_cast<std::uint32_t>(column))) return false;
    if (!settled(column)) return true;
    if (settledByDominance_[column] != 0) return false;
    // Settled by a selected row: cleared in the rows undecided at that moment.
    return states_[row] != ChartRowState::Undecided && settledAt_[column] > rowWord_[row];
}

void ChartMatrix::currentColumns(std::size_t row, std::vector<std::uint32_t>& out) const {
    out.clear();
    for (const std::uint32_t* c = columnsBegin(row); c != columnsEnd(row); ++c)
        if (!settled(*c)) out.push_back(*c);
}

void ChartMatrix::leave(std::size_t row, ChartRowState state, std::uint32_t at) {
    states_[row] = state;
    rowWord_[row] = at;
}

void ChartMatrix::settle(std::size_t column, bool byDominance) {
    coverCounts_[column] = 0;
    settledAt_[column] = ++clock_;
    settledByDominance_[column] = byDominance ? 1 : 0;
}

void ChartMatrix::reduce(Progress* progress, const std::vector<TermMasks>* primes) {
    assert(primes == nullptr || primes->size() == rowCount());
    if (primes != nullptr && (primes->size() != rowCount() || columnTerms_.size() != columnCount())) primes = nullptr;
    // Column dominance reads the cover lists made with the chart, which never
    // change, over the unsettled columns, which only become fewer: a second
    // run finds nothing the first left. Row dominance leaves no undecided row
    // inside another, so it needs a new run only after the other steps change
    // something.
    bool rowsReduced = false;
    if (firstPassBegun_) {
        // The first pass's essential rows and column dominance were done when
        // the chart was made, from every prime implicant; its row dominance
        // here removes the rows the search could not leave out, if any. That
        // the search left out rows the second pass would have seen gone does
        // not matter, but whether anything changed does: the next pass runs.
        firstPassBegun_ = false;
        if (!firstPassRowsReduced_) removeDominatedRows(progress, primes);
        rowsReduced = true;
    }
    for (;;) {
        bool changed = selectEssentialRows();
        if (!columnsReduced_) {
            changed = settleDominatingColumns(progress) || changed;
            columnsReduced_ = true;
        }
        if (changed || !rowsReduced) {
            changed = removeDominatedRows(progress, primes) || changed;
            rowsReduced = true;
        }
        if (!changed) break;
    }
}

bool ChartMatrix::selectEssentialRows() {
    bool changed = false;
    std::vector<std::uint32_t> columns;
    for (std::size_t i = 0; i < columnCount(); ++i) {
        if (coverCounts_[i] != 1) continue;
        // An unsettled column is in the list of every undecided row that had it.
        std::size_t selected = rowCount();
        for (const std::uint32_t* r = rowsBegin(i); r != rowsEnd(i); ++r) {
            if (states_[*r] == ChartRowState::Undecided) {
                selected = *r;
                break;
            }
        }
        assert(selected < rowCount());
        if (selected >= rowCount()) continue;
        selectRow(selected, columns);
        changed = true;
    }
    return changed;
}

void ChartMatrix::selectRow(std::size_t row, std::vector<std::uint32_t>& columns) {
    currentColumns(row, columns);
    leave(row, ChartRowState::Selected, clock_);
    // The other undecided rows lose every column the selected row covers;
    // a row left with none is removed, and those columns are settled.
    for (const std::uint32_t j : columns) {
        const std::uint32_t now = clock_ + 1;
        for (const std::uint32_t* r = rowsBegin(j); r != rowsEnd(j); ++r) {
            if (states_[*r] != ChartRowState::Undecided) continue;
            if (--rowWord_[*r] == 0) leave(*r, ChartRowState::Removed, now);
        }
        settle(j, false);
    }
}

void ChartMatrix::settleDominated(std::size_t column) {
    for (const std::uint32_t* r = rowsBegin(column); r != rowsEnd(column); ++r)
        if (states_[*r] == ChartRowState::Undecided) --rowWord_[*r];
    settle(column, true);
}

bool ChartMatrix::settleDominatingColumns(Progress* progress) {
    // A column whose cover list holds all of another's is settled: every row
    // covering the other covers it. Of columns with equal lists the first
    // stays. Each open column is compared with the columns that could hold
    // its list, those of the row of its list that covers the fewest, not
    // with every column: charts of tens of thousands of columns made the
    // pairwise comparison the slowest step of all. Settling only takes
    // columns away and containment is transitive, so the columns left, and
    // the clock, are those of any order of comparison.
    bool changed = false;
    for (std::size_t i = 0; i < columnCount(); ++i) {
        if (coverCounts_[i] == 0) continue;
        if (progress != nullptr) {
            progress->tick([&] {
                return "reducing the chart: " + progressCount(i) + " of " + progressCount(columnCount()) +
                       " columns compared";
            });
        }
        // The rows covering each column, whatever their state, are its cover
        // list (see the file comment).
        const std::uint32_t* iBegin = rowsBegin(i);
        const std::uint32_t* iEnd = rowsEnd(i);
        if (iBegin == iEnd) continue;
        std::uint32_t narrowest = *iBegin;
        for (const std::uint32_t* r = iBegin; r != iEnd; ++r)
            if (columnsEnd(*r) - columnsBegin(*r) < columnsEnd(narrowest) - columnsBegin(narrowest)) narrowest = *r;
        for (const std::uint32_t* cp = columnsBegin(narrowest); cp != columnsEnd(narrowest); ++cp) {
            const std::size_t c = *cp;
            if (c == i || coverCounts_[c] == 0) continue;
            const std::uint32_t* cBegin = rowsBegin(c);
            const std::uint32_t* cEnd = rowsEnd(c);
            if (cEnd - cBegin < iEnd - iBegin || !std::includes(cBegin, cEnd, iBegin, iEnd)) continue;
            if (cEnd - cBegin == iEnd - iBegin && c < i) {
                settleDominated(i);
                changed = true;
                break;
            }
            settleDominated(c);
            changed = true;
        }
    }
    return changed;
}

namespace {

// The items row dominance compares: the undecided rows that still cover a
// column, in row order, each with its unsettled columns in increasing order.
// While no column is settled an item's columns are its row's list; after,
// packed copies one item after the other.
class DominanceItems {
public:
    // `settledAt` is null when no column is settled yet.
    DominanceItems(std::vector<std::uint32_t> rows, const std::vector<std::uint32_t>& rowStart,
                   const std::vector<std::uint32_t>& rowColumns, const std::vector<std::uint32_t>* settledAt)
        : rows_(std::move(rows)), rowStart_(rowStart), rowColumns_(rowColumns), pristine_(settledAt == nullptr) {
        if (pristine_) return;
        packedStart_.reserve(rows_.size() + 1);
        packedStart_.push_back(0);
        for (const std::uint32_t r : rows_) {
            for (std::uint32_t i = rowStart_[r]; i != rowStart_[r + 1]; ++i)
                if ((*settledAt)[rowColumns_[i]] == 0) packed_.push_back(rowColumns_[i]);
            packedStart_.push_back(static_cast<std::uint32_t>(packed_.size()));
        }
    }

    std::size_t count() const { return rows_.size(); }
    std::uint32_t row(std::size_t item) const { return rows_[item]; }
    const std::uint32_t* begin(std::size_t item) const {
        return pristine_ ? rowColumns_.data() + rowStart_[rows_[item]] : packed_.data() + packedStart_[item];
    }
    const std::uint32_t* end(std::size_t item) const {
        return pristine_ ? rowColumns_.data() + rowStart_[rows_[item] + 1] : packed_.data() + packedStart_[item + 1];
    }
    std::size_t size(std::size_t item) const { return static_cast<std::size_t>(end(item) - begin(item)); }

private:
    std::vector<std::uint32_t> rows_;
    const std::vector<std::uint32_t>& rowStart_;
    const std::vector<std::uint32_t>& rowColumns_;
    bool pristine_;
    std::vector<std::uint32_t> packed_;
    std::vector<std::uint32_t> packedStart_;
};

// The distinct column sets of the items, numbered in the order of their
// first item; a set is pinned when its one item's row is known maximal
// without comparing (a second item with the set unpins it).
struct DistinctSets {
    std::vector<std::uint32_t> setOfItem;  // per item, its set
    std::vector<std::uint32_t> itemOfSet;  // per set, its first item
    std::vector<std::uint8_t> pinned;      // per set

    std::size_t count() const { return itemOfSet.size(); }
};

// Finds the distinct sets in a table that grows with the sets rather than
// with the items: sets are often a fraction of them. `pins(item)` tells
// whether the first item of a set pins it.
template <typename Pins>
DistinctSets distinctSets(const DominanceItems& items, Pins&& pins) {
    DistinctSets sets;
    sets.setOfItem.assign(items.count(), kNone);
    // Reserved rather than grown: growing copies millions of entries and
    // faults their pages in twice.
    sets.itemOfSet.reserve(items.count());
    sets.pinned.reserve(items.count());
    std::vector<std::uint64_t> setHashes;
    setHashes.reserve(items.count());
    std::vector<std::uint32_t> table(1024, kNone);
    const auto place = [&table](std::uint64_t hash, std::uint32_t set) {
        const std::size_t mask = table.size() - 1;
        std::size_t i = hash & mask;
        while (table[i] != kNone) i = (i + 1) & mask;
        table[i] = set;
    };
    for (std::size_t item = 0; item < items.count(); ++item) {
        std::uint64_t h = 0x9e3779b97f4a7c15ULL;
        for (const std::uint32_t* c = items.begin(item); c != items.end(item); ++c) h = hashColumns(h, *c);
        h ^= h >> 32;
        const std::size_t mask = table.size() - 1;
        std::size_t i = h & mask;
        for (; table[i] != kNone; i = (i + 1) & mask) {
            const std::uint32_t other = sets.itemOfSet[table[i]];
            if (setHashes[table[i]] == h &&
                std::equal(items.begin(item), items.end(item), items.begin(other), items.end(other)))
                break;
        }
        if (table[i] != kNone) {
            sets.setOfItem[item] = table[i];
            sets.pinned[table[i]] = 0;
            continue;
        }
        sets.setOfItem[item] = static_cast<std::uint32_t>(sets.itemOfSet.size());
        table[i] = sets.setOfItem[item];
        sets.itemOfSet.push_back(static_cast<std::uint32_t>(item));
        setHashes.push_back(h);
        sets.pinned.push_back(pins(item) ? 1 : 0);
        if (2 * sets.itemOfSet.size() > table.size()) {
            table.assign(2 * table.size(), kNone);
            for (std::size_t set = 0; set < sets.itemOfSet.size(); ++set)
                place(setHashes[set], static_cast<std::uint32_t>(set));
        }
    }
    return sets;
}

// The distinct sets numbered by rank, largest first. A rank's columns are
// found through the pointer kept here, not through its item and row: the
// ranks are visited in an order unrelated to the rows, and each step of that
// walk would be a cache miss.
struct RankedSets {
    std::vector<const std::uint32_t*> columns;  // per rank, its first column
    std::vector<std::uint32_t> rankOfSet;
    std::vector<std::uint8_t> pinned;  // per rank
    // classStart[columnCount - s]: the first rank of the sets of s columns.
    std::vector<std::size_t> classStart;
};

RankedSets rankSets(const DominanceItems& items, const DistinctSets& sets, std::size_t columnCount) {
    RankedSets ranked;
    ranked.columns.resize(sets.count());
    ranked.rankOfSet.resize(sets.count());
    ranked.pinned.resize(sets.count());
    ranked.classStart.assign(columnCount + 2, 0);
    for (std::uint32_t item : sets.itemOfSet) ++ranked.classStart[columnCount - items.size(item) + 1];
    for (std::size_t i = 1; i < ranked.classStart.size(); ++i) ranked.classStart[i] += ranked.classStart[i - 1];
    std::vector<std::size_t> start(ranked.classStart);
    for (std::size_t set = 0; set < sets.count(); ++set) {
        const std::size_t rank = start[columnCount - items.size(sets.itemOfSet[set])]++;
        ranked.columns[rank] = items.begin(sets.itemOfSet[set]);
        ranked.pinned[rank] = sets.pinned[set];
        ranked.rankOfSet[set] = static_cast<std::uint32_t>(rank);
    }
    return ranked;
}

// A set's columns folded two ways; a set inside another has its folds inside
// the other's.
struct Folds {
    std::uint64_t modulo;  // bit c % 64 for each column c
    std::uint32_t hashed;  // a bit chosen by all the bits of c
};

Folds foldsOf(const std::uint32_t* first, const std::uint32_t* last) {
    Folds folds{0, 0};
    for (const std::uint32_t* c = first; c != last; ++c) {
        folds.modulo |= std::uint64_t{1} << (*c % 64);
        folds.hashed |= std::uint32_t{1} << ((*c * 0x9E3779B9u) >> 27);
    }
    return folds;
}

// Per column, the undominated sets holding it, in rank order. A set inside a
// dominated set is inside the set dominating that one too, so the undominated
// larger sets are the only candidates; a set joins the lists once it is found
// undominated. Sets are asked about and joined in rank order, largest first,
// and beginSizeClass is called as each size begins. An entry carries the
// set's folds and where its columns stand in `joined_`, so a scan reads no
// other table until a candidate passes both folds: reading `joined_` is a
// cache miss, the second fold is not.
class DominanceIndex {
public:
    DominanceIndex(const DominanceItems& items, const DistinctSets& sets, std::size_t columnCount)
        : columnCount_(columnCount), listStart_(columnCount + 1, 0), largerCounts_(columnCount, 0) {
        for (std::uint32_t item : sets.itemOfSet)
            for (const std::uint32_t* c = items.begin(item); c != items.end(item); ++c) ++listStart_[*c];
        std::size_t total = 0;
        for (std::size_t c = 0; c < columnCount_; ++c) {
            const std::size_t count = listStart_[c];
            listStart_[c] = total;
            total += count;
        }
        listStart_[columnCount_] = total;
        // Filled as sets join, read only up to each list's end: left unset.
        lists_ = std::make_unique_for_overwrite<Entry[]>(total + 1);
        listEnd_.assign(listStart_.begin(), listStart_.end() - 1);
        joined_.reserve(total + sets.count());
    }

    // From here on the sets asked about are smaller than every set joined.
    void beginSizeClass() {
        for (std::size_t c = 0; c < columnCount_; ++c) largerCounts_[c] = listEnd_[c] - listStart_[c];
    }

    // Whether a joined set larger than [first, last) holds it: the column with
    // the fewest larger sets gives the candidates, as a larger set holding
    // this one holds each of its columns.
    bool isDominated(const std::uint32_t* first, const std::uint32_t* last, const Folds& folds) const {
        const Entry* best = nullptr;
        std::size_t bestCount = 0;
        for (const std::uint32_t* c = first; c != last; ++c) {
            const std::size_t count = largerCounts_[*c];
            if (best == nullptr || count < bestCount) {
                best = lists_.get() + listStart_[*c];
                bestCount = count;
                if (count == 0) return false;
            }
        }
        for (std::size_t k = 0; k < bestCount; ++k) {
            if ((folds.modulo & ~best[k].modulo) != 0 || (folds.hashed & ~best[k].hashed) != 0) continue;
            // The sets passing the folds are mostly much larger ones: a search
            // for each column stops at the first one missing, where a walk
            // through the larger set would read it all.
            const std::uint32_t* other = joined_.data() + best[k].at;
            const std::uint32_t* otherEnd = other + 1 + *other;
            const bool holds = std::all_of(
                first, last, [&](std::uint32_t column) { return std::binary_search(other + 1, otherEnd, column); });
            if (holds) return true;
        }
        return false;
    }

    // Adds the undominated set [first, last) to the lists of its columns.
    void join(const std::uint32_t* first, const std::uint32_t* last, const Folds& folds) {
        const Entry entry{folds.modulo, folds.hashed, static_cast<std::uint32_t>(joined_.size())};
        joined_.push_back(static_cast<std::uint32_t>(last - first));
        joined_.insert(joined_.end(), first, last);
        for (const std::uint32_t* c = first; c != last; ++c) lists_[listEnd_[*c]++] = entry;
    }

private:
    // Folds split into their fields: 16 bytes an entry, not 24.
    struct Entry {
        std::uint64_t modulo;
        std::uint32_t hashed;
        std::uint32_t at;  // in `joined_`: the column count, then the columns
    };
    std::size_t columnCount_;
    std::vector<std::size_t> listStart_;
    std::unique_ptr<Entry[]> lists_;
    std::vector<std::size_t> listEnd_;
    // Per column, how many sets in its list have more columns than the set
    // being examined: the whole list when its size class began.
    std::vector<std::size_t> largerCounts_;
    std::vector<std::uint32_t> joined_;
};

}  // namespace

bool ChartMatrix::removeDominatedRows(Progress* progress, const std::vector<TermMasks>* primes) {
    // Removing a row whose columns are a proper subset of another undecided
    // row's never makes another row maximal or not, so the pairwise
    // comparisons remove exactly the rows that are not maximal among the
    // undecided rows, whatever the order. Rows with equal columns share the
    // answer, so each distinct column set is examined once, against the
    // larger sets that hold its least shared column.
    //
    // With prime implicants most maximal sets need no comparison at all. A
    // term covering columns contains the smallest term holding them all:
    // the literals they share. When that is the row's own term, another row
    // whose columns include this row's would contain its term, and no prime
    // implicant contains another: the set is maximal and the row alone with it.
    bool anyWithColumns = false;
    std::size_t undecided = 0;
    std::vector<std::uint32_t> itemRows;
    itemRows.reserve(rowCount());
    for (std::size_t r = 0; r < rowCount(); ++r) {
        if (states_[r] != ChartRowState::Undecided) continue;
        ++undecided;
        if (rowWord_[r] == 0) continue;
        anyWithColumns = true;
        itemRows.push_back(static_cast<std::uint32_t>(r));
    }
    if (undecided == 0) return false;
    const DominanceItems items(std::move(itemRows), rowStart_, rowColumns_, clock_ == 0 ? nullptr : &settledAt_);

    // Whether the literals an item's columns share are its row's term.
    const auto pinsItsTerm = [&](std::size_t item) {
        if (primes == nullptr) return false;
        std::uint32_t ones = ~std::uint32_t{0};
        std::uint32_t zeros = ~std::uint32_t{0};
        for (const std::uint32_t* c = items.begin(item); c != items.end(item); ++c) {
            ones &= columnTerms_[*c].ones;
            zeros &= columnTerms_[*c].zeros;
        }
        return (*primes)[items.row(item)] == TermMasks{ones, zeros};
    };
    const DistinctSets sets = distinctSets(items, pinsItsTerm);
    const RankedSets ranked = rankSets(items, sets, columnCount());
    DominanceIndex index(items, sets, columnCount());

    std::vector<std::uint8_t> rankDominated(sets.count(), 0);
    std::size_t sizeClass = 0;  // columnCount() - the size of the sets being examined
    for (std::size_t rank = 0; rank < sets.count(); ++rank) {
        if (progress != nullptr) {
            progress->tick([&] {
                return "reducing the chart: " + progressCount(rank) + " of " + progressCount(sets.count()) +
                       " column sets compared";
            });
        }
        if (rank >= ranked.classStart[sizeClass + 1]) {
            while (rank >= ranked.classStart[sizeClass + 1]) ++sizeClass;
            index.beginSizeClass();
        }
        const std::uint32_t* first = ranked.columns[rank];
        const std::uint32_t* last = first + (columnCount() - sizeClass);
        const Folds folds = foldsOf(first, last);
        // A pinned set is maximal (see the top of this function).
        if (ranked.pinned[rank] == 0 && index.isDominated(first, last, folds)) {
            rankDominated[rank] = 1;
            continue;
        }
        index.join(first, last, folds);
    }

    bool changed = false;
    std::size_t item = 0;
    for (std::size_t r = 0; r < rowCount(); ++r) {
        if (states_[r] != ChartRowState::Undecided) continue;
        const bool withColumns = item < items.count() && items.row(item) == r;
        const bool dominated =
            withColumns ? rankDominated[ranked.rankOfSet[sets.setOfItem[item]]] != 0 : anyWithColumns;
        if (withColumns) ++item;
        if (!dominated) continue;
        changed = true;
        leave(r, ChartRowState::Removed, clock_);
        for (const std::uint32_t* c = columnsBegin(r); c != columnsEnd(r); ++c)
            if (!settled(*c)) --coverCounts_[*c];
    }
    return changed;
}

std::vector<ChartMatrix::Choice> ChartMatrix::automaticSelection() const {
    std::vector<Choice> choices;
    for (std::size_t r = 0; r < rowCount(); ++r)
        if (states_[r] == ChartRowState::Selected) choices.push_back({r, 0});
    // Undecided rows with equal columns, in row order: the rows are placed in
    // buckets by the hash of their columns, each bucket in row order, so a
    // row's possible partners follow it in its bucket.
    struct Hashed {
        std::uint64_t hash;
        std::uint32_t row;
    };
    std::vector<Hashed> hashed;
    for (std::size_t r = 0; r < rowCount(); ++r) {
        if (states_[r] != ChartRowState::Undecided) continue;
        std::uint64_t h = 0x9e3779b97f4a7c15ULL;
        for (const std::uint32_t* c = columnsBegin(r); c != columnsEnd(r); ++c)
            if (!settled(*c)) h = hashColumns(h, *c);
        hashed.push_back({h ^ (h >> 32), static_cast<std::uint32_t>(r)});
    }
    const std::size_t bucketBits = static_cast<std::size_t>(std::bit_width(hashed.size()));
    const std::uint64_t bucketMask = (std::uint64_t{1} << bucketBits) - 1;
    std::vector<std::uint32_t> bucketStart((std::size_t{1} << bucketBits) + 1, 0);
    for (const Hashed& h : hashed) ++bucketStart[(h.hash & bucketMask) + 1];
    for (std::size_t b = 1; b < bucketStart.size(); ++b) bucketStart[b] += bucketStart[b - 1];
    std::vector<Hashed> byBucket(hashed.size());
    std::vector<std::uint32_t> positionOf(hashed.size());  // per undecided row, in row order
    {
        std::vector<std::uint32_t> next(bucketStart.begin(), bucketStart.end() - 1);
        for (std::size_t i = 0; i < hashed.size(); ++i) {
            const std::uint32_t at = next[hashed[i].hash & bucketMask]++;
            byBucket[at] = hashed[i];
            positionOf[i] = at;
        }
    }
    std::vector<bool> taken(byBucket.size(), false);
    std::vector<std::uint32_t> columnsOfA;
    std::vector<std::uint32_t> columnsOfB;
    for (std::size_t i = 0; i < hashed.size(); ++i) {
        const std::size_t a = hashed[i].row;
        const std::uint32_t at = positionOf[i];
        if (taken[at]) continue;
        bool grouped = false;
        bool knowA = false;
        const std::uint32_t end = bucketStart[(hashed[i].hash & bucketMask) + 1];
        for (std::uint32_t j = at + 1; j < end; ++j) {
            if (taken[j] || byBucket[j].hash != hashed[i].hash) continue;
            const std::size_t b = byBucket[j].row;
            if (!knowA) currentColumns(a, columnsOfA);
            knowA = true;
            currentColumns(b, columnsOfB);
            if (columnsOfA != columnsOfB) continue;
            if (!grouped) choices.push_back({a, 2});
            grouped = true;
            choices.push_back({b, 3});
            taken[j] = true;
        }
        if (!grouped) choices.push_back({a, 1});
    }
    return choices;
}

}  // namespace setcalc::classic
