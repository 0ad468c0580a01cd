// The prime implicant chart's reduction. A column's bit is cleared only when
// the column is settled, so the rows covering an unsettled column are always
// the ones that covered it when the chart was made: the reduction reads those
// cover lists instead of scanning every row.
#include "classic/pi_chart.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <new>
#include <string>

#include "classic/bit_vector.h"

namespace setcalc::classic {

ChartMatrix::ChartMatrix(std::size_t rows, std::size_t columns)
    : words_(BitVector::wordCount(columns)),
      bits_(rows * words_, 0),
      rowBitCounts_(rows, 0),
      states_(rows, ChartRowState::Undecided),
      coverCounts_(columns, 0) {}

std::size_t ChartMatrix::estimateBytes(std::size_t rows, std::size_t columns) {
    return rows * (BitVector::wordCount(columns) * sizeof(std::uint64_t) + sizeof(std::uint32_t) + 1) +
           columns * (sizeof(std::uint32_t) + 2 * sizeof(std::size_t)) + 2 * 32 * BitVector::wordCount(columns) * sizeof(std::uint64_t);
}

std::optional<ChartMatrix> ChartMatrix::build(const std::vector<TermMasks>& implicants,
                                              const std::vector<TermMasks>& columns, MemoryBudget& budget,
                                              Progress* progress) {
    const std::size_t base = estimateBytes(implicants.size(), columns.size());
    if (!budget.fits(base)) return std::nullopt;
    try {
        ChartMatrix chart(implicants.size(), columns.size());
        // Per literal, the columns where it holds (plain literal of condition
        // i at 2i + 1, negated at 2i); an implicant covers the columns where
        // all of its literals hold.
        const std::size_t words = chart.words_;
        std::vector<std::uint64_t> holds(2 * 32 * words, 0);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::uint64_t bit = std::uint64_t{1} << (c % 64);
            for (std::uint32_t rest = columns[c].ones; rest != 0; rest &= rest - 1)
                holds[(2 * static_cast<std::size_t>(std::countr_zero(rest)) + 1) * words + c / 64] |= bit;
            for (std::uint32_t rest = columns[c].zeros; rest != 0; rest &= rest - 1)
                holds[(2 * static_cast<std::size_t>(std::countr_zero(rest))) * words + c / 64] |= bit;
        }
        for (std::size_t r = 0; r < implicants.size(); ++r) {
            if (progress != nullptr) {
                progress->tick([&] {
                    return "building the chart: " + progressCount(r) + " of " + progressCount(implicants.size()) +
                           " implicants";
                });
            }
            std::uint64_t* row = chart.rowBits(r);
            std::fill(row, row + words, ~std::uint64_t{0});
            if (columns.size() % 64 != 0 && words > 0) row[words - 1] = (std::uint64_t{1} << (columns.size() % 64)) - 1;
            const TermMasks& term = implicants[r];
            for (std::uint32_t rest = term.ones; rest != 0; rest &= rest - 1) {
                const std::uint64_t* literal = holds.data() + (2 * static_cast<std::size_t>(std::countr_zero(rest)) + 1) * words;
                for (std::size_t w = 0; w < words; ++w) row[w] &= literal[w];
            }
            for (std::uint32_t rest = term.zeros; rest != 0; rest &= rest - 1) {
                const std::uint64_t* literal = holds.data() + (2 * static_cast<std::size_t>(std::countr_zero(rest))) * words;
                for (std::size_t w = 0; w < words; ++w) row[w] &= literal[w];
            }
        }
        const std::size_t covers = countBits(chart.bits_.data(), chart.bits_.size());
        if (!budget.fits(base + covers * sizeof(std::uint32_t))) return std::nullopt;
        chart.finishBuilding();
        return chart;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

void ChartMatrix::setCovers(std::size_t row, std::size_t column) {
    bits_[row * words_ + column / 64] |= std::uint64_t{1} << (column % 64);
}

void ChartMatrix::finishBuilding() {
    // Counts and cover lists from the bits; rows in increasing order, so each
    // column's list is sorted.
    std::fill(rowBitCounts_.begin(), rowBitCounts_.end(), 0);
    std::fill(coverCounts_.begin(), coverCounts_.end(), 0);
    for (std::size_t r = 0; r < rowCount(); ++r) {
        const std::uint64_t* bits = rowBits(r);
        const auto count = static_cast<std::uint32_t>(countBits(bits, words_));
        for (std::size_t w = 0; w < words_; ++w) {
            for (std::uint64_t rest = bits[w]; rest != 0; rest &= rest - 1)
                ++coverCounts_[w * 64 + static_cast<std::size_t>(std::countr_zero(rest))];
        }
        rowBitCounts_[r] = count;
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
    for (std::size_t r = 0; r < rowCount(); ++r) {
        const std::uint64_t* bits = rowBits(r);
        for (std::size_t w = 0; w < words_; ++w)
            for (std::uint64_t rest = bits[w]; rest != 0; rest &= rest - 1)
                coverRows_[next[w * 64 + static_cast<std::size_t>(std::countr_zero(rest))]++] =
                    static_cast<std::uint32_t>(r);
    }
    // An implicant that covers no column can never be needed: it is a row left
    // with no column from the start.
    for (std::size_t r = 0; r < rowCount(); ++r)
        if (rowBitCounts_[r] == 0) states_[r] = ChartRowState::Removed;
}

void ChartMatrix::clearBit(std::size_t row, std::size_t column) {
    std::uint64_t& word = bits_[row * words_ + column / 64];
    const std::uint64_t bit = std::uint64_t{1} << (column % 64);
    if ((word & bit) != 0) {
        word &= ~bit;
        --rowBitCounts_[row];
    }
}

void ChartMatrix::reduce(Progress* progress) {
    // Column dominance reads the cover lists made with the chart, which never
    // change, over the unsettled columns, which only become fewer: a second
    // run finds nothing the first left. Row dominance leaves no undecided row
    // inside another, so it needs a new run only after the other steps change
    // something.
    bool rowsReduced = false;
    for (;;) {
        bool changed = selectEssentialRows();
        if (!columnsReduced_) {
            changed = settleDominatingColumns(progress) || changed;
            columnsReduced_ = true;
        }
        if (changed || !rowsReduced) {
            changed = removeDominatedRows(progress) || changed;
            rowsReduced = true;
        }
        if (!changed) break;
    }
}

bool ChartMatrix::selectEssentialRows() {
    bool changed = false;
    for (std::size_t i = 0; i < columnCount(); ++i) {
        if (coverCounts_[i] != 1) continue;
        std::size_t selected = rowCount();
        for (const std::uint32_t* r = rowsBegin(i); r != rowsEnd(i); ++r) {
            if (states_[*r] == ChartRowState::Undecided && covers(*r, i)) {
                selected = *r;
                break;
            }
        }
        assert(selected < rowCount());
        if (selected >= rowCount()) continue;
        states_[selected] = ChartRowState::Selected;
        changed = true;
        // The other undecided rows lose every column the selected row covers;
        // a row left with none is removed, and those columns are settled.
        const std::uint64_t* bits = rowBits(selected);
        for (std::size_t w = 0; w < words_; ++w) {
            for (std::uint64_t rest = bits[w]; rest != 0; rest &= rest - 1) {
                const std::size_t j = w * 64 + static_cast<std::size_t>(std::countr_zero(rest));
                for (const std::uint32_t* r = rowsBegin(j); r != rowsEnd(j); ++r) {
                    if (*r == selected || states_[*r] != ChartRowState::Undecided || !covers(*r, j)) continue;
                    clearBit(*r, j);
                    if (rowBitCounts_[*r] == 0) states_[*r] = ChartRowState::Removed;
                }
                coverCounts_[j] = 0;
            }
        }
    }
    return changed;
}

bool ChartMatrix::settleDominatingColumns(Progress* progress) {
    bool changed = false;
    auto settle = [this](std::size_t column) {
        coverCounts_[column] = 0;
        for (const std::uint32_t* r = rowsBegin(column); r != rowsEnd(column); ++r) clearBit(*r, column);
    };
    for (std::size_t i = 0; i < columnCount(); ++i) {
        if (coverCounts_[i] == 0) continue;
        if (progress != nullptr) {
            progress->tick([&] {
                return "reducing the chart: " + progressCount(i) + " of " + progressCount(columnCount()) +
                       " columns compared";
            });
        }
        for (std::size_t c = i + 1; c < columnCount(); ++c) {
            if (coverCounts_[c] == 0) continue;
            // The rows covering each column, whatever their state, are its
            // cover list (see the file comment). One walk over both sorted
            // lists tells whether either is contained in the other.
            const std::uint32_t* a = rowsBegin(i);
            const std::uint32_t* aEnd = rowsEnd(i);
            const std::uint32_t* b = rowsBegin(c);
            const std::uint32_t* bEnd = rowsEnd(c);
            bool iInC = aEnd - a <= bEnd - b;
            bool cInI = bEnd - b <= aEnd - a;
            while ((iInC || cInI) && a != aEnd && b != bEnd) {
                if (*a == *b) {
                    ++a;
                    ++b;
                } else if (*a < *b) {
                    iInC = false;  // *a covers i but not c
                    ++a;
                } else {
                    cInI = false;
                    ++b;
                }
            }
            if (a != aEnd) iInC = false;
            if (b != bEnd) cInI = false;
            if (iInC) {
                settle(c);
                changed = true;
            } else if (cInI) {
                settle(i);
                changed = true;
                break;
            }
        }
    }
    return changed;
}

std::uint64_t ChartMatrix::hashRow(std::size_t row) const {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL;
    const std::uint64_t* bits = rowBits(row);
    for (std::size_t w = 0; w < words_; ++w) h = (h ^ bits[w]) * 0x100000001b3ULL + (h >> 29);
    return h ^ (h >> 32);
}

bool ChartMatrix::sameColumns(std::size_t a, std::size_t b) const {
    return std::equal(rowBits(a), rowBits(a) + words_, rowBits(b));
}

bool ChartMatrix::removeDominatedRows(Progress* progress) {
    // Removing a row whose columns are a proper subset of another undecided
    // row's never makes another row maximal or not, so the pairwise
    // comparisons remove exactly the rows that are not maximal among the
    // undecided rows, whatever the order. Rows with equal columns share the
    // answer, so each distinct column set is examined once, against the
    // larger sets that hold its least shared column.
    constexpr std::uint32_t kNone = ~std::uint32_t{0};
    bool anyWithColumns = false;
    std::size_t undecided = 0;
    for (std::size_t r = 0; r < rowCount(); ++r) {
        if (states_[r] != ChartRowState::Undecided) continue;
        ++undecided;
        if (rowBitCounts_[r] > 0) anyWithColumns = true;
    }
    if (undecided == 0) return false;

    // Distinct column sets of the undecided rows with columns.
    std::vector<std::uint32_t> setOfRow(rowCount(), kNone);
    std::vector<std::uint32_t> setRows;  // a row of each set
    {
        std::size_t slots = 16;
        while (slots < 2 * undecided) slots *= 2;
        std::vector<std::uint32_t> table(slots, kNone);
        for (std::size_t r = 0; r < rowCount(); ++r) {
            if (states_[r] != ChartRowState::Undecided || rowBitCounts_[r] == 0) continue;
            for (std::size_t i = hashRow(r) & (slots - 1);; i = (i + 1) & (slots - 1)) {
                if (table[i] == kNone) {
                    table[i] = static_cast<std::uint32_t>(setRows.size());
                    setOfRow[r] = table[i];
                    setRows.push_back(static_cast<std::uint32_t>(r));
                    break;
                }
                if (sameColumns(setRows[table[i]], r)) {
                    setOfRow[r] = table[i];
                    break;
                }
            }
        }
    }
    const std::size_t sets = setRows.size();

    // Sets numbered by rank, largest first; per column, the ranks of the sets
    // holding it in increasing order, so the larger sets come first.
    std::vector<std::uint32_t> rankRows(sets);
    std::vector<std::uint32_t> rankSizes(sets);
    std::vector<std::uint64_t> signatures(sets);
    // firstRankOfSize[s]: the first rank whose set has at most s columns.
    std::vector<std::uint32_t> firstRankOfSize(columnCount() + 2, 0);
    {
        std::vector<std::size_t> start(columnCount() + 2, 0);
        for (std::uint32_t row : setRows) ++start[columnCount() - rowBitCounts_[row] + 1];
        for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
        for (std::size_t s = 0; s <= columnCount(); ++s)
            firstRankOfSize[s] = static_cast<std::uint32_t>(start[columnCount() - s]);
        for (std::uint32_t row : setRows) {
            const std::size_t rank = start[columnCount() - rowBitCounts_[row]]++;
            rankRows[rank] = row;
            rankSizes[rank] = rowBitCounts_[row];
        }
    }
    // A set's columns folded into one word: a set inside another has its
    // signature inside the other's.
    auto signatureOf = [this](std::size_t row) {
        std::uint64_t signature = 0;
        const std::uint64_t* bits = rowBits(row);
        for (std::size_t w = 0; w < words_; ++w) signature |= std::rotl(bits[w], static_cast<int>((w * 23) % 64));
        return signature;
    };
    for (std::size_t rank = 0; rank < sets; ++rank) signatures[rank] = signatureOf(rankRows[rank]);
    std::vector<std::size_t> listStart(columnCount() + 1, 0);
    for (std::uint32_t row : rankRows) {
        const std::uint64_t* bits = rowBits(row);
        for (std::size_t w = 0; w < words_; ++w)
            for (std::uint64_t rest = bits[w]; rest != 0; rest &= rest - 1)
                ++listStart[w * 64 + static_cast<std::size_t>(std::countr_zero(rest))];
    }
    std::size_t total = 0;
    for (std::size_t c = 0; c < columnCount(); ++c) {
        const std::size_t count = listStart[c];
        listStart[c] = total;
        total += count;
    }
    listStart[columnCount()] = total;
    std::vector<std::uint32_t> lists(total + 1);
    {
        std::vector<std::size_t> next(listStart.begin(), listStart.end() - 1);
        for (std::size_t rank = 0; rank < sets; ++rank) {
            const std::uint64_t* bits = rowBits(rankRows[rank]);
            for (std::size_t w = 0; w < words_; ++w)
                for (std::uint64_t rest = bits[w]; rest != 0; rest &= rest - 1)
                    lists[next[w * 64 + static_cast<std::size_t>(std::countr_zero(rest))]++] =
                        static_cast<std::uint32_t>(rank);
        }
    }

    std::vector<std::uint8_t> rankDominated(sets, 0);
    std::vector<std::size_t> largerCounts(columnCount(), 0);
    struct Word {
        std::size_t index;
        std::uint64_t bits;
    };
    std::vector<Word> setWords;
    setWords.reserve(words_);
    for (std::size_t rank = 0; rank < sets; ++rank) {
        if (progress != nullptr) {
            progress->tick([&] {
                return "reducing the chart: " + progressCount(rank) + " of " + progressCount(sets) +
                       " column sets compared";
            });
        }
        // Ranks below this one hold the larger sets.
        const std::uint32_t larger = firstRankOfSize[rankSizes[rank]];
        if (larger == 0) continue;
        const std::uint64_t* bits = rowBits(rankRows[rank]);
        // A larger set holding this one holds each of its columns: the column
        // with the fewest larger sets gives the candidates.
        setWords.clear();
        const std::uint32_t* best = nullptr;
        std::size_t bestCount = 0;
        for (std::size_t w = 0; w < words_; ++w) {
            if (bits[w] == 0) continue;
            setWords.push_back({w, bits[w]});
            if (best != nullptr && bestCount == 0) continue;
            for (std::uint64_t rest = bits[w]; rest != 0; rest &= rest - 1) {
                const std::size_t c = w * 64 + static_cast<std::size_t>(std::countr_zero(rest));
                const std::uint32_t* first = lists.data() + listStart[c];
                const std::uint32_t* last = lists.data() + listStart[c + 1];
                // Ranks come in increasing order, so `larger` never falls and
                // each column's count of larger sets only grows.
                std::size_t& count = largerCounts[c];
                while (first + count != last && first[count] < larger) ++count;
                if (best == nullptr || count < bestCount) {
                    best = first;
                    bestCount = count;
                }
            }
        }
        const std::uint64_t signature = signatures[rank];
        for (std::size_t k = 0; k < bestCount; ++k) {
            if ((signature & ~signatures[best[k]]) != 0) continue;
            const std::uint64_t* other = rowBits(rankRows[best[k]]);
            bool contained = true;
            for (const Word& word : setWords) {
                if ((word.bits & ~other[word.index]) != 0) {
                    contained = false;
                    break;
                }
            }
            if (contained) {
                rankDominated[rank] = 1;
                break;
            }
        }
    }
    std::vector<std::uint8_t> setDominated(sets, 0);
    for (std::size_t rank = 0; rank < sets; ++rank)
        if (rankDominated[rank] != 0) setDominated[setOfRow[rankRows[rank]]] = 1;

    bool changed = false;
    for (std::size_t r = 0; r < rowCount(); ++r) {
        if (states_[r] != ChartRowState::Undecided) continue;
        const bool dominated = rowBitCounts_[r] == 0 ? anyWithColumns : setDominated[setOfRow[r]] != 0;
        if (!dominated) continue;
        changed = true;
        states_[r] = ChartRowState::Removed;
        const std::uint64_t* bits = rowBits(r);
        for (std::size_t w = 0; w < words_; ++w)
            for (std::uint64_t rest = bits[w]; rest != 0; rest &= rest - 1)
                --coverCounts_[w * 64 + static_cast<std::size_t>(std::countr_zero(rest))];
    }
    return changed;
}

std::vector<ChartMatrix::Choice> ChartMatrix::automaticSelection() const {
    std::vector<Choice> choices;
    for (std::size_t r = 0; r < rowCount(); ++r)
        if (states_[r] == ChartRowState::Selected) choices.push_back({r, 0});
    // Undecided rows with equal columns, in row order: rows sorted by the
    // hash of their columns, then by row, so a row's possible partners follow it.
    struct Hashed {
        std::uint64_t hash;
        std::size_t row;
    };
    std::vector<Hashed> byHash;
    for (std::size_t r = 0; r < rowCount(); ++r)
        if (states_[r] == ChartRowState::Undecided) byHash.push_back({hashRow(r), r});
    std::sort(byHash.begin(), byHash.end(), [](const Hashed& a, const Hashed& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.row < b.row;
    });
    std::vector<std::size_t> positionOf(rowCount(), 0);
    for (std::size_t i = 0; i < byHash.size(); ++i) positionOf[byHash[i].row] = i;
    std::vector<bool> taken(rowCount(), false);
    for (std::size_t a = 0; a < rowCount(); ++a) {
        if (states_[a] != ChartRowState::Undecided || taken[a]) continue;
        bool grouped = false;
        const std::uint64_t hash = byHash[positionOf[a]].hash;
        for (std::size_t i = positionOf[a] + 1; i < byHash.size() && byHash[i].hash == hash; ++i) {
            const std::size_t b = byHash[i].row;
            if (taken[b] || !sameColumns(a, b)) continue;
            if (!grouped) choices.push_back({a, 2});
            grouped = true;
            choices.push_back({b, 3});
            taken[b] = true;
        }
        if (!grouped) choices.push_back({a, 1});
    }
    return choices;
}

}  // namespace setcalc::classic
