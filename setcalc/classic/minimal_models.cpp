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
#include <cassert>
#include <limits>

namespace setcalc::classic {

namespace {

std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b) {
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
    return a * b;
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Depth-first search for every cover of the open columns by exactly `target`
// classes. Branches on the open column with the fewest classes left, trying
// them in order and excluding each from its later siblings, so every cover is
// met once; prunes with a bound from open columns that share no class. All
// work memory is sized before a search starts.
class CoverSearch {
public:
    // `order`: the columns to cover, by increasing number of classes.
    // `classColumns`: the columns of each class, all of them in `order`.
    CoverSearch(std::size_t words, std::vector<std::uint32_t> order, const PackedLists& classColumns,
                const PackedLists& columnClasses, const ModelsProgressCallback& progress)
        : words_(words), order_(std::move(order)), classColumns_(classColumns), columnClasses_(columnClasses),
          progress_(progress), excluded_(classColumns.lists(), 0), marks_(classColumns.lists(), 0),
          start_(words, 0) {
        const std::size_t classes = classColumns.lists();
        undo_.reserve(classes);
        for (std::uint32_t column : order_) start_[column / 64] |= std::uint64_t{1} << (column % 64);
        // r classes cover at most the columns of the r largest.
        std::vector<std::size_t> withSize(order_.size() + 1, 0);
        for (std::size_t q = 0; q < classes; ++q) ++withSize[classColumns.size(q)];
        largestSum_.assign(classes + 1, 0);
        std::size_t r = 0;
        for (std::size_t size = order_.size(); size > 0; --size) {
            for (std::size_t i = 0; i < withSize[size]; ++i, ++r) largestSum_[r + 1] = largestSum_[r] + size;
        }
    }

    // Lower bound on the size of any cover.
    std::size_t rootBound() {
        std::size_t branchColumn = 0;
        const std::size_t bound = boundOf(start_.data(), branchColumn, kUncoverable);
        return bound == kUncoverable ? 0 : bound;
    }

    // Appends to `covers` every cover of exactly `target` classes (each its
    // classes in branch order); assumes none smaller exists.
    void run(std::size_t target, std::vector<std::uint32_t>& covers) {
        target_ = target;
        covers_ = &covers;
        open_.assign((target + 1) * words_, 0);
        std::copy(start_.begin(), start_.end(), open_.begin());
        chosen_.assign(target, 0);
        visit(0, order_.size());
    }

    std::uint64_t nodes() const { return nodes_; }

private:
    static constexpr std::size_t kUncoverable = std::numeric_limits<std::size_t>::max();
    // Class entries the bound looks at per node at most: the columns with
    // the fewest classes come first and bound best, the rest cost most.
    static constexpr std::size_t kBoundBudget = 6000;

    bool isOpen(const std::uint64_t* open, std::uint32_t column) const {
        return ((open[column / 64] >> (column % 64)) & 1u) != 0;
    }

    // Number of open columns that pairwise share no class still allowed (each
    // needs a class of its own), taking columns in order until the budget is
    // spent or the bound exceeds `enough`; in `branchColumn` the column seen
    // with the fewest allowed classes. kUncoverable when an open column has none.
    std::size_t boundOf(const std::uint64_t* open, std::size_t& branchColumn, std::size_t enough) {
        if (++stamp_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0);
            stamp_ = 1;
        }
        std::size_t bound = 0;
        std::size_t fewest = std::numeric_limits<std::size_t>::max();
        std::size_t spent = 0;
        for (std::uint32_t column : order_) {
            if (!isOpen(open, column)) continue;
            if (spent > kBoundBudget && fewest != std::numeric_limits<std::size_t>::max()) break;
            spent += columnClasses_.size(column);
            std::size_t allowed = 0;
            bool disjoint = true;
            for (const std::uint32_t* q = columnClasses_.begin(column); q != columnClasses_.end(column); ++q) {
                if (excluded_[*q] != 0) continue;
                ++allowed;
                if (marks_[*q] == stamp_) disjoint = false;
            }
            if (allowed == 0) return kUncoverable;
            if (allowed < fewest) {
                fewest = allowed;
                branchColumn = column;
            }
            if (disjoint) {
                if (++bound > enough) return bound;
                for (const std::uint32_t* q = columnClasses_.begin(column); q != columnClasses_.end(column); ++q) {
                    if (excluded_[*q] == 0) marks_[*q] = stamp_;
                }
            }
        }
        return bound;
    }

    void record(std::uint32_t last) {
        covers_->insert(covers_->end(), chosen_.begin(), chosen_.end() - 1);
        covers_->push_back(last);
    }

    void tick() {
        ++nodes_;
        if (progress_ && (nodes_ & 0xFFFF) == 0) {
            progress_(ModelsProgress{nodes_, covers_->size() / std::max<std::size_t>(target_, 1), target_});
        }
    }

    // How many of the class's columns are open.
    std::size_t openOf(const std::uint64_t* open, std::uint32_t cls) const {
        std::size_t count = 0;
        for (const std::uint32_t* c = classColumns_.begin(cls); c != classColumns_.end(cls); ++c)
            count += isOpen(open, *c) ? 1 : 0;
        return count;
    }

    // One class left to choose: those of the first open column that cover
    // every open column (its list runs from the largest class down).
    void lastChoice(const std::uint64_t* open, std::size_t openCount) {
        for (std::uint32_t column : order_) {
            if (!isOpen(open, column)) continue;
            for (const std::uint32_t* q = columnClasses_.begin(column); q != columnClasses_.end(column); ++q) {
                if (classColumns_.size(*q) < openCount) break;
                if (excluded_[*q] != 0) continue;
                tick();
                if (openOf(open, *q) == openCount) record(*q);
            }
            return;
        }
    }

    // `openCount`: the number of columns open at this depth.
    void visit(std::size_t depth, std::size_t openCount) {
        tick();
        const std::uint64_t* open = open_.data() + depth * words_;
        if (openCount == 0) {
            // A smaller cover would have been found by an earlier, smaller target.
            assert(depth == target_);
            if (depth == target_ && depth > 0) record(chosen_[depth - 1]);
            return;
        }
        if (depth == target_) return;
        const std::size_t slots = std::min(target_ - depth, largestSum_.size() - 1);
        if (largestSum_[slots] < openCount) return;
        if (depth + 1 == target_) {
            lastChoice(open, openCount);
            return;
        }
        std::size_t branchColumn = 0;
        const std::size_t bound = boundOf(open, branchColumn, target_ - depth);
        if (bound == kUncoverable || depth + bound > target_) return;

        const std::size_t undoMark = undo_.size();
        std::uint64_t* next = open_.data() + (depth + 1) * words_;
        for (const std::uint32_t* q = columnClasses_.begin(branchColumn); q != columnClasses_.end(branchColumn); ++q) {
            if (excluded_[*q] != 0) continue;
            std::copy(open, open + words_, next);
            std::size_t closed = 0;
            for (const std::uint32_t* c = classColumns_.begin(*q); c != classColumns_.end(*q); ++c) {
                closed += isOpen(next, *c) ? 1 : 0;
                next[*c / 64] &= ~(std::uint64_t{1} << (*c % 64));
            }
            chosen_[depth] = *q;
            visit(depth + 1, openCount - closed);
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
    std::vector<std::uint32_t> order_;
    const PackedLists& classColumns_;
    const PackedLists& columnClasses_;
    const ModelsProgressCallback& progress_;
    std::vector<std::uint8_t> excluded_;
    std::vector<std::uint32_t> marks_;
    std::uint32_t stamp_ = 0;
    std::vector<std::uint64_t> start_;
    std::vector<std::uint64_t> largestSum_;
    std::vector<std::uint32_t> undo_;
    std::vector<std::uint64_t> open_;  // open columns, one row of words per depth
    std::vector<std::uint32_t> chosen_;
    std::size_t target_ = 0;
    std::vector<std::uint32_t>* covers_ = nullptr;
    std::uint64_t nodes_ = 0;
};

// Lists of the classes that cover each column, each from the largest class
// down (ties in increasing order): the last choice of the search stops at the
// first class too small for what is open.
PackedLists classesByColumn(const PackedLists& classColumns, std::size_t columns) {
    const std::size_t classes = classColumns.lists();
    std::vector<std::size_t> withSize(columns + 2, 0);
    for (std::size_t q = 0; q < classes; ++q) ++withSize[columns - classColumns.size(q) + 1];
    for (std::size_t i = 0; i + 1 < withSize.size(); ++i) withSize[i + 1] += withSize[i];
    std::vector<std::uint32_t> bySize(classes);
    for (std::size_t q = 0; q < classes; ++q) bySize[withSize[columns - classColumns.size(q)]++] = static_cast<std::uint32_t>(q);

    PackedLists lists;
    lists.start.assign(columns + 1, 0);
    for (std::uint32_t c : classColumns.items) ++lists.start[c + 1];
    for (std::size_t c = 0; c < columns; ++c) lists.start[c + 1] += lists.start[c];
    lists.items.resize(lists.start[columns]);
    std::vector<std::size_t> fill(lists.start.begin(), lists.start.end() - 1);
    for (std::uint32_t q : bySize) {
        for (const std::uint32_t* c = classColumns.begin(q); c != classColumns.end(q); ++c) lists.items[fill[*c]++] = q;
    }
    return lists;
}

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

MinimalModels findMinimalModels(const ImplicantClasses& chart, std::size_t limit, const ModelsProgressCallback& progress) {
    MinimalModels result;
    const std::size_t columns = chart.columns;
    const std::size_t words = (columns + 63) / 64;
    if (columns == 0) {
        result.status = ModelsStatus::NothingToCover;
        return result;
    }

    std::vector<std::size_t> coverCount(columns, 0);
    for (std::size_t q = 0; q < chart.count(); ++q) {
        for (const std::uint32_t* c = chart.columnsOf.begin(q); c != chart.columnsOf.end(q); ++c)
            coverCount[*c] += chart.members.size(q);
    }
    if (std::find(coverCount.begin(), coverCount.end(), std::size_t{0}) != coverCount.end()) {
        result.status = ModelsStatus::NoCover;
        return result;
    }

    // Essential implicants, the only ones of some column (so alone in their
    // class), and the columns they leave open.
    std::vector<std::uint32_t> essentials;
    std::vector<std::uint64_t> open(words, ~std::uint64_t{0});
    if (columns % 64 != 0) open.back() = (std::uint64_t{1} << (columns % 64)) - 1;
    for (std::size_t q = 0; q < chart.count(); ++q) {
        if (chart.members.size(q) != 1) continue;
        const bool essential = std::any_of(chart.columnsOf.begin(q), chart.columnsOf.end(q),
                                           [&](std::uint32_t c) { return coverCount[c] == 1; });
        if (!essential) continue;
        essentials.push_back(*chart.members.begin(q));
        for (const std::uint32_t* c = chart.columnsOf.begin(q); c != chart.columnsOf.end(q); ++c)
            open[*c / 64] &= ~(std::uint64_t{1} << (*c % 64));
    }
    std::sort(essentials.begin(), essentials.end());
    if (std::all_of(open.begin(), open.end(), [](std::uint64_t w) { return w == 0; })) {
        result.size = essentials.size();
        result.total = 1;
        if (limit > 0) result.models.push_back(essentials);
        return result;
    }

    // Classes by the open columns they cover; an implicant covering none is
    // redundant in any cover (essentials among them).
    ImplicantClasses restricted;
    const ImplicantClasses* current = &chart;
    if (!essentials.empty()) {
        restricted = restrictClasses(chart, open);
        current = &restricted;
    }
    PackedLists columnClasses = classesByColumn(current->columnsOf, columns);

    // Column dominance: when every class of column a also covers column b,
    // covering a covers b. Taken by increasing class count, a later column
    // can only be such a b (or equal, and the later one goes).
    std::vector<std::uint32_t> order;
    for (std::size_t c = 0; c < columns; ++c)
        if (((open[c / 64] >> (c % 64)) & 1u) != 0) order.push_back(static_cast<std::uint32_t>(c));
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return columnClasses.size(a) < columnClasses.size(b);
    });
    std::vector<std::size_t> place(columns, 0);
    for (std::size_t i = 0; i < order.size(); ++i) place[order[i]] = i;
    std::vector<std::uint64_t> kept = open;
    bool anyRedundant = false;
    const auto coversColumn = [&](std::uint32_t q, std::uint32_t column) {
        return std::binary_search(current->columnsOf.begin(q), current->columnsOf.end(q), column);
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t a = order[i];
        if (((kept[a / 64] >> (a % 64)) & 1u) == 0) continue;
        // Only the columns of a's smallest class (its list's last) can be such a b.
        const std::uint32_t smallest = *(columnClasses.end(a) - 1);
        for (const std::uint32_t* b = current->columnsOf.begin(smallest); b != current->columnsOf.end(smallest); ++b) {
            if (place[*b] <= i || ((kept[*b / 64] >> (*b % 64)) & 1u) == 0) continue;
            // The other classes of a from the smallest up, as the small ones
            // are the likeliest to miss b.
            bool implied = true;
            for (const std::uint32_t* q = columnClasses.end(a) - 1; implied && q != columnClasses.begin(a);)
                implied = coversColumn(*--q, *b);
            if (implied) {
                kept[*b / 64] &= ~(std::uint64_t{1} << (*b % 64));
                anyRedundant = true;
            }
        }
    }
    ImplicantClasses merged;
    if (anyRedundant) {
        // Classes that now agree on the remaining columns merge.
        std::erase_if(order, [&](std::uint32_t c) { return ((kept[c / 64] >> (c % 64)) & 1u) == 0; });
        merged = restrictClasses(*current, kept);
        current = &merged;
        columnClasses = classesByColumn(current->columnsOf, columns);
    }
    const std::size_t classes = current->count();

    // The fewest classes that cover: raise the target from the bound until
    // covers exist. Every column has a class, so a cover of all classes exists.
    CoverSearch search(words, order, current->columnsOf, columnClasses, progress);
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
        for (std::uint32_t q : cover) combinations = saturatingMultiply(combinations, current->members.size(q));
        result.total = saturatingAdd(result.total, combinations);
        CombinationWalk(cover, current->members, smallest).run();
    }
    // Essentials are in every model, so adding them keeps the order.
    for (std::vector<std::uint32_t>& model : smallest.kept()) {
        model.insert(model.end(), essentials.begin(), essentials.end());
        std::sort(model.begin(), model.end());
    }
    result.models = std::move(smallest.kept());
    return result;
}

MinimalModels findMinimalModels(const CoverSets& chart, std::size_t limit, const ModelsProgressCallback& progress) {
    return findMinimalModels(classesOfCoverSets(chart), limit, progress);
}

}  // namespace setcalc::classic
