// Minimal models of a prime implicant chart; see minimal_models.h.
//
// The chart is first made smaller without losing a single minimum cover:
// essential implicants belong to every one; an implicant covering no column
// they leave open is never in one; a column whose implicants all cover another
// open column makes that other column redundant; and implicants that cover the
// same remaining columns are interchangeable, so the search runs over classes
// of them and each cover of classes stands for every choice of members.
// Implicant dominance would lose tied covers and is not used.
#include "classic/minimal_models.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>
#include <string>
#include <unordered_map>

namespace setcalc::classic {

namespace {

// Lists in one array: list i is items[start[i] .. start[i + 1]).
struct PackedLists {
    std::vector<std::size_t> start{0};
    std::vector<std::uint32_t> items;

    void closeList() { start.push_back(items.size()); }
    const std::uint32_t* begin(std::size_t i) const { return items.data() + start[i]; }
    const std::uint32_t* end(std::size_t i) const { return items.data() + start[i + 1]; }
    std::size_t size(std::size_t i) const { return start[i + 1] - start[i]; }
};

std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b) {
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
    return a * b;
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Depth-first search for every cover of the columns by exactly `target`
// classes. Branches on the open column with the fewest classes left, trying
// them in order and excluding each from its later siblings, so every cover is
// met once; prunes with a bound from open columns that share no class. All
// work memory is sized before a search starts.
class CoverSearch {
public:
    CoverSearch(std::size_t columns, std::size_t classes, const std::vector<std::uint64_t>& classBits,
                const PackedLists& columnClasses, const ModelsProgressCallback& progress)
        : words_((columns + 63) / 64), columns_(columns), classes_(classes), classBits_(classBits),
          columnClasses_(columnClasses), progress_(progress), excluded_(classes, 0), marks_(classes, 0) {
        undo_.reserve(classes);
    }

    // Bound on the cover size of all columns; 0 when some column has no class.
    std::size_t rootBound() {
        std::vector<std::uint64_t> all(words_, ~std::uint64_t{0});
        if (columns_ % 64 != 0) all.back() = (std::uint64_t{1} << (columns_ % 64)) - 1;
        std::size_t branchColumn = 0;
        const std::size_t bound = boundOf(all.data(), branchColumn);
        return bound == kUncoverable ? 0 : bound;
    }

    // Appends to `covers` every cover of exactly `target` classes (each its
    // classes in branch order); assumes none smaller exists.
    void run(std::size_t target, std::vector<std::uint32_t>& covers) {
        target_ = target;
        covers_ = &covers;
        open_.assign((target + 1) * words_, ~std::uint64_t{0});
        if (columns_ % 64 != 0) open_[words_ - 1] = (std::uint64_t{1} << (columns_ % 64)) - 1;
        chosen_.assign(target, 0);
        visit(0);
    }

    std::uint64_t nodes() const { return nodes_; }

private:
    static constexpr std::size_t kUncoverable = std::numeric_limits<std::size_t>::max();

    const std::uint64_t* bitsOf(std::uint32_t cls) const { return classBits_.data() + cls * words_; }

    // Number of open columns that pairwise share no class still allowed (each
    // needs a class of its own), and in `branchColumn` the open column with
    // the fewest allowed classes; kUncoverable when an open column has none.
    // Columns are numbered by increasing class count, so the greedy choice
    // takes the most constrained ones first.
    std::size_t boundOf(const std::uint64_t* open, std::size_t& branchColumn) {
        if (++stamp_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0);
            stamp_ = 1;
        }
        std::size_t bound = 0;
        std::size_t fewest = std::numeric_limits<std::size_t>::max();
        for (std::size_t w = 0; w < words_; ++w) {
            for (std::uint64_t bits = open[w]; bits != 0; bits &= bits - 1) {
                const std::size_t column = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                std::size_t allowed = 0;
                bool disjoint = true;
                for (const std::uint32_t* q = columnClasses_.begin(column); q != columnClasses_.end(column); ++q) {
                    if (excluded_[*q] != 0) continue;
                    ++allowed;
                    if (marks_[*q] == stamp_) disjoint = false;
                }
                if (allowed == 0) return kUncoverable;
                if (disjoint) {
                    ++bound;
                    for (const std::uint32_t* q = columnClasses_.begin(column); q != columnClasses_.end(column); ++q) {
                        if (excluded_[*q] == 0) marks_[*q] = stamp_;
                    }
                }
                if (allowed < fewest) {
                    fewest = allowed;
                    branchColumn = column;
                }
            }
        }
        return bound;
    }

    void visit(std::size_t depth) {
        ++nodes_;
        if (progress_ && (nodes_ & 0xFFFF) == 0) {
            progress_(ModelsProgress{nodes_, covers_->size() / std::max<std::size_t>(target_, 1), target_});
        }
        const std::uint64_t* open = open_.data() + depth * words_;
        bool anyOpen = false;
        for (std::size_t w = 0; w < words_ && !anyOpen; ++w) anyOpen = open[w] != 0;
        if (!anyOpen) {
            // A smaller cover would have been found by an earlier, smaller target.
            assert(depth == target_);
            if (depth == target_) covers_->insert(covers_->end(), chosen_.begin(), chosen_.end());
            return;
        }
        if (depth == target_) return;
        std::size_t branchColumn = 0;
        const std::size_t bound = boundOf(open, branchColumn);
        if (bound == kUncoverable || depth + bound > target_) return;

        const std::size_t undoMark = undo_.size();
        std::uint64_t* next = open_.data() + (depth + 1) * words_;
        for (const std::uint32_t* q = columnClasses_.begin(branchColumn); q != columnClasses_.end(branchColumn); ++q) {
            if (excluded_[*q] != 0) continue;
            const std::uint64_t* bits = bitsOf(*q);
            for (std::size_t w = 0; w < words_; ++w) next[w] = open[w] & ~bits[w];
            chosen_[depth] = *q;
            visit(depth + 1);
            // Later siblings do without this class: their covers with it were met here.
            excluded_[*q] = 1;
            undo_.push_back(*q);
        }
        while (undo_.size() > undoMark) {
            excluded_[undo_.back()] = 0;
            undo_.pop_back();
        }
    }

    std::size_t words_;
    std::size_t columns_;
    std::size_t classes_;
    const std::vector<std::uint64_t>& classBits_;
    const PackedLists& columnClasses_;
    const ModelsProgressCallback& progress_;
    std::vector<std::uint8_t> excluded_;
    std::vector<std::uint32_t> marks_;
    std::uint32_t stamp_ = 0;
    std::vector<std::uint32_t> undo_;
    std::vector<std::uint64_t> open_;  // open columns, one row of words per depth
    std::vector<std::uint32_t> chosen_;
    std::size_t target_ = 0;
    std::vector<std::uint32_t>* covers_ = nullptr;
    std::uint64_t nodes_ = 0;
};

// Keeps the `limit` lexicographically smallest index sequences offered.
class SmallestModels {
public:
    explicit SmallestModels(std::size_t limit) : limit_(limit) {}

    // Offers a model; false when it was not kept because `limit` smaller ones
    // are held (so any later, larger model of the same kind is not kept either).
    bool offer(const std::vector<std::uint32_t>& model) {
        if (limit_ == 0) return false;
        if (kept_.size() == limit_ && !(model < kept_.back())) return false;
        kept_.insert(std::lower_bound(kept_.begin(), kept_.end(), model), model);
        if (kept_.size() > limit_) kept_.pop_back();
        return true;
    }

    std::vector<std::vector<std::uint32_t>>& kept() { return kept_; }

private:
    std::size_t limit_;
    std::vector<std::vector<std::uint32_t>> kept_;
};

// Offers the members' combinations of one cover of classes in lexicographic
// order: the sequence is built from its smallest index upwards, each position
// taking the candidates of the classes not yet used in increasing order.
// Stops once an offer is refused, as every later combination is larger.
class CombinationWalk {
public:
    CombinationWalk(const std::vector<std::uint32_t>& classes, const PackedLists& members, SmallestModels& sink)
        : classes_(classes), members_(members), sink_(sink), used_(classes.size(), 0) {}

    void run() {
        sequence_.clear();
        stopped_ = false;
        step(0);
    }

private:
    void step(std::uint32_t after) {
        if (sequence_.size() == classes_.size()) {
            if (!sink_.offer(sequence_)) stopped_ = true;
            return;
        }
        const std::size_t k = classes_.size();
        // Per unused class, the next member above the last index placed.
        std::vector<const std::uint32_t*> next(k, nullptr);
        for (std::size_t j = 0; j < k; ++j) {
            if (used_[j] != 0) continue;
            const std::uint32_t* first = members_.begin(classes_[j]);
            const std::uint32_t* last = members_.end(classes_[j]);
            next[j] = sequence_.empty() ? first : std::upper_bound(first, last, after);
        }
        while (!stopped_) {
            std::size_t pick = k;
            for (std::size_t j = 0; j < k; ++j) {
                if (used_[j] != 0 || next[j] == members_.end(classes_[j])) continue;
                if (pick == k || *next[j] < *next[pick]) pick = j;
            }
            if (pick == k) return;
            const std::uint32_t index = *next[pick];
            // Every other unused class must still have a member above it; if
            // not, no larger index helps either.
            for (std::size_t j = 0; j < k; ++j) {
                if (j == pick || used_[j] != 0) continue;
                if (*(members_.end(classes_[j]) - 1) <= index) return;
            }
            used_[pick] = 1;
            sequence_.push_back(index);
            step(index);
            sequence_.pop_back();
            used_[pick] = 0;
            ++next[pick];
        }
    }

    const std::vector<std::uint32_t>& classes_;
    const PackedLists& members_;
    SmallestModels& sink_;
    std::vector<std::uint8_t> used_;
    std::vector<std::uint32_t> sequence_;
    bool stopped_ = false;
};

}  // namespace

MinimalModels findMinimalModels(const CoverSets& chart, std::size_t limit, const ModelsProgressCallback& progress) {
    MinimalModels result;
    const std::size_t columns = chart.columns;
    const std::size_t words = chart.wordsPerImplicant;
    if (columns == 0) {
        result.status = ModelsStatus::NothingToCover;
        return result;
    }
    const auto rowOf = [&](std::size_t implicant) { return chart.bits.data() + implicant * words; };

    std::vector<std::uint32_t> coverCount(columns, 0);
    for (std::size_t p = 0; p < chart.implicants; ++p) {
        for (std::size_t w = 0; w < words; ++w) {
            for (std::uint64_t bits = rowOf(p)[w]; bits != 0; bits &= bits - 1) {
                ++coverCount[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
            }
        }
    }
    if (std::find(coverCount.begin(), coverCount.end(), 0u) != coverCount.end()) {
        result.status = ModelsStatus::NoCover;
        return result;
    }

    // Essential implicants, and the columns they leave open.
    std::vector<std::uint32_t> essentials;
    std::vector<std::uint64_t> open(words, ~std::uint64_t{0});
    if (columns % 64 != 0) open.back() = (std::uint64_t{1} << (columns % 64)) - 1;
    for (std::size_t p = 0; p < chart.implicants; ++p) {
        bool essential = false;
        for (std::size_t w = 0; w < words && !essential; ++w) {
            for (std::uint64_t bits = rowOf(p)[w]; bits != 0 && !essential; bits &= bits - 1) {
                essential = coverCount[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))] == 1;
            }
        }
        if (essential) essentials.push_back(static_cast<std::uint32_t>(p));
    }
    for (std::uint32_t p : essentials) {
        for (std::size_t w = 0; w < words; ++w) open[w] &= ~rowOf(p)[w];
    }

    // The implicants of each open column (essential ones cover none).
    std::vector<std::uint32_t> openColumns;
    std::vector<std::uint32_t> slotOf(columns, std::numeric_limits<std::uint32_t>::max());
    for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t bits = open[w]; bits != 0; bits &= bits - 1) {
            const std::size_t column = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            slotOf[column] = static_cast<std::uint32_t>(openColumns.size());
            openColumns.push_back(static_cast<std::uint32_t>(column));
        }
    }
    if (openColumns.empty()) {
        result.size = essentials.size();
        result.total = 1;
        if (limit > 0) result.models.push_back(essentials);
        return result;
    }
    std::vector<std::vector<std::uint32_t>> implicantsOf(openColumns.size());
    for (std::size_t p = 0; p < chart.implicants; ++p) {
        for (std::size_t w = 0; w < words; ++w) {
            for (std::uint64_t bits = rowOf(p)[w] & open[w]; bits != 0; bits &= bits - 1) {
                const std::size_t column = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                implicantsOf[slotOf[column]].push_back(static_cast<std::uint32_t>(p));
            }
        }
    }

    // Column dominance: when every implicant of column a also covers column
    // b, covering a covers b. Taken by increasing implicant count, a later
    // column can only be such a b (or equal, and the later one goes).
    std::vector<std::uint32_t> order(openColumns.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return implicantsOf[a].size() < implicantsOf[b].size();
    });
    std::vector<std::uint8_t> redundant(openColumns.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t a = order[i];
        if (redundant[a] != 0) continue;
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            const std::uint32_t b = order[j];
            if (redundant[b] != 0) continue;
            const std::uint32_t columnB = openColumns[b];
            const bool implied = std::all_of(implicantsOf[a].begin(), implicantsOf[a].end(),
                                             [&](std::uint32_t p) { return chart.covers(p, columnB); });
            if (implied) redundant[b] = 1;
        }
    }
    // The remaining columns, numbered in increasing implicant count.
    std::vector<std::uint32_t> keptSlot(openColumns.size(), std::numeric_limits<std::uint32_t>::max());
    std::size_t kept = 0;
    for (std::uint32_t slot : order) {
        if (redundant[slot] == 0) keptSlot[slot] = static_cast<std::uint32_t>(kept++);
    }
    const std::size_t keptWords = (kept + 63) / 64;

    // Classes of implicants with the same remaining columns, numbered by
    // their first member; members in increasing order.
    std::vector<std::uint64_t> classBits;
    std::vector<std::vector<std::uint32_t>> classMembers;
    std::unordered_map<std::string, std::uint32_t> classByBits;
    std::vector<std::uint64_t> restricted(keptWords);
    for (std::size_t p = 0; p < chart.implicants; ++p) {
        std::fill(restricted.begin(), restricted.end(), 0);
        bool any = false;
        for (std::size_t w = 0; w < words; ++w) {
            for (std::uint64_t bits = rowOf(p)[w] & open[w]; bits != 0; bits &= bits - 1) {
                const std::size_t column = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                const std::uint32_t k = keptSlot[slotOf[column]];
                if (k == std::numeric_limits<std::uint32_t>::max()) continue;
                restricted[k / 64] |= std::uint64_t{1} << (k % 64);
                any = true;
            }
        }
        // An implicant covering no remaining column is redundant in any cover.
        if (!any) continue;
        std::string key(reinterpret_cast<const char*>(restricted.data()), keptWords * sizeof(std::uint64_t));
        auto [at, isNew] = classByBits.try_emplace(std::move(key), static_cast<std::uint32_t>(classMembers.size()));
        if (isNew) {
            classBits.insert(classBits.end(), restricted.begin(), restricted.end());
            classMembers.emplace_back();
        }
        classMembers[at->second].push_back(static_cast<std::uint32_t>(p));
    }
    const std::size_t classes = classMembers.size();
    PackedLists members;
    for (const auto& list : classMembers) {
        members.items.insert(members.items.end(), list.begin(), list.end());
        members.closeList();
    }
    PackedLists columnClasses;
    {
        std::vector<std::vector<std::uint32_t>> lists(kept);
        for (std::uint32_t q = 0; q < classes; ++q) {
            for (std::size_t w = 0; w < keptWords; ++w) {
                for (std::uint64_t bits = classBits[q * keptWords + w]; bits != 0; bits &= bits - 1) {
                    lists[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))].push_back(q);
                }
            }
        }
        for (const auto& list : lists) {
            columnClasses.items.insert(columnClasses.items.end(), list.begin(), list.end());
            columnClasses.closeList();
        }
    }

    // The fewest classes that cover: raise the target from the bound until
    // covers exist. Every column has a class, so a cover of all classes exists.
    CoverSearch search(kept, classes, classBits, columnClasses, progress);
    std::vector<std::uint32_t> covers;
    std::size_t target = std::max<std::size_t>(search.rootBound(), 1);
    for (; target <= classes; ++target) {
        search.run(target, covers);
        if (!covers.empty()) break;
    }
    assert(!covers.empty());
    if (covers.empty()) {
        result.status = ModelsStatus::NoCover;
        return result;
    }

    result.size = essentials.size() + target;
    SmallestModels smallest(limit);
    std::vector<std::uint32_t> cover(target);
    for (std::size_t start = 0; start < covers.size(); start += target) {
        std::copy(covers.begin() + static_cast<std::ptrdiff_t>(start),
                  covers.begin() + static_cast<std::ptrdiff_t>(start + target), cover.begin());
        std::uint64_t combinations = 1;
        for (std::uint32_t q : cover) combinations = saturatingMultiply(combinations, members.size(q));
        result.total = saturatingAdd(result.total, combinations);
        CombinationWalk(cover, members, smallest).run();
    }
    // Essentials are in every model, so adding them keeps the order.
    for (std::vector<std::uint32_t>& model : smallest.kept()) {
        model.insert(model.end(), essentials.begin(), essentials.end());
        std::sort(model.begin(), model.end());
    }
    result.models = std::move(smallest.kept());
    return result;
}

}  // namespace setcalc::classic
