// Minimal models of a prime implicant chart; see minimal_models.h.
//
// The chart is first made smaller without losing a single minimum cover:
// essential implicants belong to every one; an implicant covering no column
// they leave open is never in one; a column whose implicants all cover another
// open column makes that other column redundant; and implicants that cover the
// same remaining columns are interchangeable, so the search runs over classes
// of them and each cover of classes stands for every choice of members.
// Implicant dominance would lose tied covers and is not used, except by the
// integer program, which only proves the minimum size.
//
// What is left falls apart into independent parts (no class spans two): their
// minimum sizes add, their numbers of covers multiply, and the first models in
// lexicographic order are merged from each part's first ones. Each part is
// searched depth first for covers of a rising size; when that runs long the
// integer program proves the minimum and the search then lists the covers of
// exactly that size.
#include "minimise/minimal_models.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <numeric>
#include <queue>
#include <utility>
#include <iterator>
#include <set>

#include "minimise/cover_program.h"

namespace setcalc::classic {

namespace {

std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b) {
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
    return a * b;
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Search nodes a part may take to settle its minimum size before the
// integer program takes over (a node of a large part weighs more).
constexpr std::uint64_t kSearchNodesBeforeProgram = std::uint64_t{1} << 18;

// Where a search run ended.
enum class RunEnd { Complete, OutOfNodes, Stopped };

// Receives each cover found: its classes, `count` of them.
using CoverSink = std::function<void(const std::uint32_t* classes, std::size_t count)>;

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
                const PackedLists& columnClasses, std::function<bool()> stopNow,
                std::function<void(std::uint64_t nodes, std::uint64_t covers, std::size_t target)> progress)
        : words_(words),
          order_(std::move(order)),
          classColumns_(classColumns),
          columnClasses_(columnClasses),
          stopNow_(std::move(stopNow)),
          progress_(std::move(progress)),
          excluded_(classColumns.lists(), 0),
          marks_(classColumns.lists(), 0),
          start_(words, 0) {
        const std::size_t classes = classColumns.lists();
        nodeWeight_ = 1 + (order_.size() + classes) / 512;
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

    // Hands `sink` every cover of exactly `target` classes (in branch
    // order), assuming none smaller exists, until `*nodesLeft` nodes are
    // spent (the sink may point it elsewhere) or the stop request comes.
    RunEnd run(std::size_t target, const CoverSink& sink, std::uint64_t*& nodesLeft) {
        target_ = target;
        sink_ = &sink;
        nodesLeft_ = &nodesLeft;
        end_ = RunEnd::Complete;
        runCovers_ = 0;
        open_.assign((target + 1) * words_, 0);
        std::copy(start_.begin(), start_.end(), open_.begin());
        chosen_.assign(target, 0);
        visit(0, order_.size());
        // An early end leaves classes excluded on the way up.
        std::fill(excluded_.begin(), excluded_.end(), 0);
        undo_.clear();
        return end_;
    }

    std::uint64_t nodes() const { return nodes_; }

    // Prunes with weights of the columns from a dual solution of the linear
    // relaxation: any cover S has |S| >= sum of weights + sum over S of each
    // class's cost (1 less its columns' weights; negative costs counted in
    // `slack` as 0), so a cover of the target's size spends at most `slack`.
    void setCosts(std::vector<double> cost, double slack) {
        cost_ = std::move(cost);
        slack_ = slack;
        spent_ = 0.0;
    }

    // Bytes of work memory a search of this chart needs at most.
    static std::size_t workBytes(std::size_t columns, std::size_t classes) {
        const std::size_t words = (columns + 63) / 64;
        return (columns + 1) * words * 8 + classes * (1 + 4 + 4 + 8 + 4) + columns * 8;
    }

private:
    static constexpr std::size_t kUncoverable = std::numeric_limits<std::size_t>::max();
    // Class entries the bound looks at per node at most: the columns with
    // the fewest classes come first and bound best, the rest cost most.
    static constexpr std::size_t kBoundBudget = 6000;

    // A class the search may still choose here.
    bool usable(std::uint32_t q) const {
        return excluded_[q] == 0 && (cost_.empty() || spent_ + cost_[q] <= slack_ + 1e-6);
    }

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
                if (!usable(*q)) continue;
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
                    if (usable(*q)) marks_[*q] = stamp_;
                }
            }
        }
        return bound;
    }

    void record(std::uint32_t last) {
        chosen_[target_ - 1] = last;
        ++runCovers_;
        (*sink_)(chosen_.data(), target_);
    }

    // Counts a node; false when the run must end.
    bool tick() {
        if (end_ != RunEnd::Complete) return false;
        ++nodes_;
        if (**nodesLeft_ < nodeWeight_) {
            **nodesLeft_ = 0;
            end_ = RunEnd::OutOfNodes;
            return false;
        }
        **nodesLeft_ -= nodeWeight_;
        if ((nodes_ & 0xFFF) == 0 && stopNow_ && stopNow_()) {
            end_ = RunEnd::Stopped;
            return false;
        }
        if (progress_ && (nodes_ & 0xFFF) == 0) progress_(nodes_, runCovers_, target_);
        return true;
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
                if (!usable(*q)) continue;
                if (!tick()) return;
                if (openOf(open, *q) == openCount) record(*q);
            }
            return;
        }
    }

    // `openCount`: the number of columns open at this depth.
    void visit(std::size_t depth, std::size_t openCount) {
        if (!tick()) return;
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
            if (!usable(*q)) continue;
            std::copy(open, open + words_, next);
            std::size_t closed = 0;
            for (const std::uint32_t* c = classColumns_.begin(*q); c != classColumns_.end(*q); ++c) {
                closed += isOpen(next, *c) ? 1 : 0;
                next[*c / 64] &= ~(std::uint64_t{1} << (*c % 64));
            }
            chosen_[depth] = *q;
            const double cost = cost_.empty() ? 0.0 : cost_[*q];
            spent_ += cost;
            visit(depth + 1, openCount - closed);
            spent_ -= cost;
            if (end_ != RunEnd::Complete) break;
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
    std::function<bool()> stopNow_;
    std::function<void(std::uint64_t, std::uint64_t, std::size_t)> progress_;
    std::vector<std::uint8_t> excluded_;
    std::vector<std::uint32_t> marks_;
    std::uint32_t stamp_ = 0;
    std::vector<std::uint64_t> start_;
    std::vector<std::uint64_t> largestSum_;
    std::vector<std::uint32_t> undo_;
    std::vector<double> cost_;  // empty: no costs
    double slack_ = 0.0;
    double spent_ = 0.0;
    std::vector<std::uint64_t> open_;  // open columns, one row of words per depth
    std::vector<std::uint32_t> chosen_;
    // What a node takes from the budgets: a node of a large chart costs more.
    std::uint64_t nodeWeight_ = 1;
    std::size_t target_ = 0;
    const CoverSink* sink_ = nullptr;
    std::uint64_t** nodesLeft_ = nullptr;
    RunEnd end_ = RunEnd::Complete;
    std::uint64_t runCovers_ = 0;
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
    for (std::size_t q = 0; q < classes; ++q)
        bySize[withSize[columns - classColumns.size(q)]++] = static_cast<std::uint32_t>(q);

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

// One independent part of the chart, numbered locally: its columns 0..n-1
// and its classes, each with the number of its class in the whole chart.
struct Part {
    std::size_t columns = 0;
    PackedLists classColumns;
    std::vector<std::uint32_t> wholeClass;
};

// The parts of the classes `chart` over the columns set in `open`, each
// part's classes in increasing order of their number.
std::vector<Part> splitParts(const ImplicantClasses& chart, const std::vector<std::uint64_t>& open) {
    const std::size_t columns = chart.columns;
    std::vector<std::uint32_t> parent(columns);
    std::iota(parent.begin(), parent.end(), 0u);
    const auto root = [&](std::uint32_t c) {
        while (parent[c] != c) c = parent[c] = parent[parent[c]];
        return c;
    };
    for (std::size_t q = 0; q < chart.count(); ++q) {
        const std::uint32_t* first = chart.columnsOf.begin(q);
        for (const std::uint32_t* c = first + 1; c < chart.columnsOf.end(q); ++c) {
            const std::uint32_t a = root(*first);
            const std::uint32_t b = root(*c);
            if (a != b) parent[std::max(a, b)] = std::min(a, b);
        }
    }
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> partOf(columns, kNone);
    std::vector<std::uint32_t> local(columns, 0);
    std::vector<Part> parts;
    for (std::size_t c = 0; c < columns; ++c) {
        if (((open[c / 64] >> (c % 64)) & 1u) == 0) continue;
        const std::uint32_t r = root(static_cast<std::uint32_t>(c));
        if (partOf[r] == kNone) {
            partOf[r] = static_cast<std::uint32_t>(parts.size());
            parts.emplace_back();
        }
        Part& part = parts[partOf[r]];
        local[c] = static_cast<std::uint32_t>(part.columns++);
    }
    for (std::size_t q = 0; q < chart.count(); ++q) {
        Part& part = parts[partOf[root(*chart.columnsOf.begin(q))]];
        for (const std::uint32_t* c = chart.columnsOf.begin(q); c != chart.columnsOf.end(q); ++c)
            part.classColumns.items.push_back(local[*c]);
        part.classColumns.closeList();
        part.wholeClass.push_back(static_cast<std::uint32_t>(q));
    }
    return parts;
}

// The classes no other class covers a superset of (lists in increasing
// order, all distinct): enough for the size of a minimum cover.
std::vector<std::uint32_t> undominatedClasses(const PackedLists& classColumns, const PackedLists& columnClasses) {
    std::vector<std::uint32_t> kept;
    for (std::size_t q = 0; q < classColumns.lists(); ++q) {
        // A superset covers q's rarest column too.
        const std::uint32_t* rarest = classColumns.begin(q);
        for (const std::uint32_t* c = classColumns.begin(q); c != classColumns.end(q); ++c)
            if (columnClasses.size(*c) < columnClasses.size(*rarest)) rarest = c;
        bool dominated = false;
        for (const std::uint32_t* p = columnClasses.begin(*rarest); p != columnClasses.end(*rarest) && !dominated;
             ++p) {
            if (*p == q || classColumns.size(*p) <= classColumns.size(q)) continue;
            dominated =
                std::includes(classColumns.begin(*p), classColumns.end(*p), classColumns.begin(q), classColumns.end(q));
        }
        if (!dominated) kept.push_back(static_cast<std::uint32_t>(q));
    }
    return kept;
}

// A cover found greedily (the class with the most open columns first, the
// lowest number on a tie, then every class the others make redundant
// dropped): a cover, not a minimum one. Gains only fall, so a class whose
// gain, worked out again, still leads the queue is the one to take.
std::vector<std::uint32_t> greedyCover(const PackedLists& classColumns, std::size_t columns) {
    std::vector<std::uint32_t> coveredBy(columns, 0);
    std::vector<std::uint32_t> cover;
    const auto gainOf = [&](std::size_t q) {
        std::size_t gain = 0;
        for (const std::uint32_t* c = classColumns.begin(q); c != classColumns.end(q); ++c)
            gain += coveredBy[*c] == 0 ? 1 : 0;
        return gain;
    };
    // (gain, -number) as far as known, the largest on top.
    using Key = std::pair<std::size_t, std::int64_t>;
    std::priority_queue<Key> queue;
    for (std::size_t q = 0; q < classColumns.lists(); ++q)
        queue.push({classColumns.size(q), -static_cast<std::int64_t>(q)});
    std::size_t open = columns;
    while (open > 0 && !queue.empty()) {
        const auto q = static_cast<std::size_t>(-queue.top().second);
        queue.pop();
        const Key now{gainOf(q), -static_cast<std::int64_t>(q)};
        if (now.first == 0) continue;
        if (!queue.empty() && now < queue.top()) {
            queue.push(now);
            continue;
        }
        cover.push_back(static_cast<std::uint32_t>(q));
        for (const std::uint32_t* c = classColumns.begin(q); c != classColumns.end(q); ++c)
            open -= coveredBy[*c]++ == 0 ? 1 : 0;
    }
    if (open > 0) return {};
    for (std::size_t i = cover.size(); i-- > 0;) {
        const std::uint32_t q = cover[i];
        const bool redundant =
            std::all_of(classColumns.begin(q), classColumns.end(q), [&](std::uint32_t c) { return coveredBy[c] > 1; });
        if (!redundant) continue;
        for (const std::uint32_t* c = classColumns.begin(q); c != classColumns.end(q); ++c) --coveredBy[*c];
        cover.erase(cover.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::sort(cover.begin(), cover.end());
    return cover;
}

// What the search found for one part.
struct PartModels {
    std::size_t size = 0;
    bool proven = false;
    std::size_t lowerBound = 0;
    std::uint64_t count = 0;
    bool complete = false;
    std::vector<std::vector<std::uint32_t>> first;  // implicant indices, increasing, in lexicographic order
};

// Collects the covers of one part: counts their members' combinations and
// keeps the first models. Covers are of the part's local classes.
class PartCollector {
public:
    PartCollector(const Part& part, const PackedLists& members, std::size_t limit)
        : part_(part), members_(members), smallest_(limit) {}

    void add(const std::uint32_t* classes, std::size_t count) {
        cover_.clear();
        std::uint64_t combinations = 1;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t whole = part_.wholeClass[classes[i]];
            cover_.push_back(whole);
            combinations = saturatingMultiply(combinations, members_.size(whole));
        }
        if (!seen_.empty()) {
            sorted_.assign(classes, classes + count);
            std::sort(sorted_.begin(), sorted_.end());
            if (sorted_ == seen_) seenMet_ = true;
        }
        count_ = saturatingAdd(count_, combinations);
        ++covers_;
        CombinationWalk(cover_, members_, smallest_).run();
    }

    // A cover the search may meet again later; counted once either way.
    void expect(const std::vector<std::uint32_t>& sortedClasses) { seen_ = sortedClasses; }
    void addExpectedUnlessMet() {
        if (seen_.empty() || seenMet_) return;
        const std::vector<std::uint32_t> cover = seen_;
        seen_.clear();
        add(cover.data(), cover.size());
    }

    std::uint64_t count() const { return count_; }
    std::uint64_t covers() const { return covers_; }
    std::vector<std::vector<std::uint32_t>>& kept() { return smallest_.kept(); }

private:
    const Part& part_;
    const PackedLists& members_;
    SmallestModels smallest_;
    std::vector<std::uint32_t> cover_;
    std::vector<std::uint32_t> sorted_;
    std::vector<std::uint32_t> seen_;
    bool seenMet_ = false;
    std::uint64_t count_ = 0;
    std::uint64_t covers_ = 0;
};

// Searches one part; `countingLeft` is shared by all parts.
PartModels searchPart(const Part& part, std::size_t partNumber, std::size_t parts, const PackedLists& members,
                      const ModelsOptions& options, std::uint64_t& countingLeft, bool& stopped) {
    PartModels found;
    const std::size_t words = (part.columns + 63) / 64;
    const PackedLists columnClasses = classesByColumn(part.classColumns, part.columns);
    std::vector<std::uint32_t> order(part.columns);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return columnClasses.size(a) < columnClasses.size(b); });
    const auto searchProgress = [&](std::uint64_t nodes, std::uint64_t covers, std::size_t target) {
        if (!options.progress) return;
        ModelsProgress at;
        at.step = found.proven ? ModelsProgress::Step::Counting : ModelsProgress::Step::Searching;
        at.part = partNumber;
        at.parts = parts;
        at.nodes = nodes;
        at.coversFound = covers;
        at.sizeTried = target;
        options.progress(at);
    };
    CoverSearch search(words, order, part.classColumns, columnClasses, options.stopNow, searchProgress);
    PartCollector collector(part, members, options.limit);
    const std::size_t classes = part.classColumns.lists();
    std::uint64_t minimumLeft = options.method == MinimumMethod::SearchOnly ? std::numeric_limits<std::uint64_t>::max()
                                : options.method == MinimumMethod::ProgramFirst ? 0
                                                                                : kSearchNodesBeforeProgram;
    // A part of one column needs no program: any class of it is a minimum.
    if (part.columns == 1) minimumLeft = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t* nodesLeft = &minimumLeft;
    // From the first cover of a size, the minimum is known and the rest is counting.
    const CoverSink sink = [&](const std::uint32_t* cover, std::size_t count) {
        if (collector.covers() == 0) {
            found.proven = true;
            nodesLeft = &countingLeft;
        }
        collector.add(cover, count);
    };

    std::size_t target = std::max<std::size_t>(search.rootBound(), 1);
    found.lowerBound = target;
    // Past the time limit already: no search, only the quick cover below.
    RunEnd end = options.stopNow && options.stopNow() ? RunEnd::Stopped : RunEnd::Complete;
    for (; end == RunEnd::Complete && target <= classes; ++target) {
        end = search.run(target, sink, nodesLeft);
        if (collector.covers() > 0 || end != RunEnd::Complete) break;
        found.lowerBound = target + 1;
    }

    std::vector<std::uint32_t> cover;  // a cover of another size, when no search cover is known
    if (collector.covers() == 0 && end == RunEnd::OutOfNodes) {
        // The search did not settle the minimum: the integer program proves it
        // (on the undominated classes, as they keep its size), then the search
        // lists the covers of that size.
        const std::vector<std::uint32_t> kept = undominatedClasses(part.classColumns, columnClasses);
        PackedLists program;
        for (std::uint32_t q : kept) {
            program.items.insert(program.items.end(), part.classColumns.begin(q), part.classColumns.end(q));
            program.closeList();
        }
        const auto programProgress = [&](const CoverProgramProgress& at) {
            if (!options.progress) return;
            ModelsProgress progress;
            progress.step = ModelsProgress::Step::Proving;
            progress.part = partNumber;
            progress.parts = parts;
            progress.nodes = at.nodes;
            progress.sizeTried = at.best;
            progress.lowerBound = std::max(at.lowerBound, found.lowerBound);
            options.progress(progress);
        };
        const double secondsLeft = options.secondsLeft;
        CoverProgramResult solved =
            solveCoverProgram(program, part.columns, found.lowerBound, secondsLeft, options.stopNow, programProgress);
        for (std::uint32_t& q : solved.cover) q = kept[q];
        found.lowerBound = std::max(found.lowerBound, solved.lowerBound);
        if (solved.proven) {
            assert(!solved.cover.empty());
            found.proven = true;
            collector.expect(solved.cover);
            nodesLeft = &countingLeft;
            const std::vector<double> weights = coverRelaxationDuals(program, part.columns, options.secondsLeft);
            if (!weights.empty()) {
                double bound = std::accumulate(weights.begin(), weights.end(), 0.0);
                std::vector<double> cost(classes, 1.0);
                for (std::size_t q = 0; q < classes; ++q) {
                    for (const std::uint32_t* c = part.classColumns.begin(q); c != part.classColumns.end(q); ++c)
                        cost[q] -= weights[*c];
                    if (cost[q] < 0.0) {
                        bound += cost[q];
                        cost[q] = 0.0;
                    }
                }
                search.setCosts(std::move(cost), static_cast<double>(solved.cover.size()) - bound);
            }
            end = search.run(solved.cover.size(), sink, nodesLeft);
            target = solved.cover.size();
            // The search may have stopped before it met the program's cover.
            collector.addExpectedUnlessMet();
            found.proven = true;
        } else if (options.stopNow && options.stopNow()) {
            end = RunEnd::Stopped;
            cover = std::move(solved.cover);
        } else {
            // The program failed without a stop request (no process to run
            // it in): the search alone settles the minimum, however long.
            std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();
            nodesLeft = &unlimited;
            for (target = found.lowerBound; target <= classes; ++target) {
                end = search.run(target, sink, nodesLeft);
                if (collector.covers() > 0 || end != RunEnd::Complete) break;
                found.lowerBound = target + 1;
            }
        }
    }
    if (end == RunEnd::Stopped) stopped = true;
    if (collector.covers() == 0) {
        // Stopped before any cover of a size known to be the minimum: the
        // best cover to hand stands in, unproven.
        std::vector<std::uint32_t> greedy = greedyCover(part.classColumns, part.columns);
        if (cover.empty() || (!greedy.empty() && greedy.size() < cover.size())) cover = std::move(greedy);
        if (cover.size() == found.lowerBound) found.proven = true;
        collector.add(cover.data(), cover.size());
        target = cover.size();
        end = RunEnd::Stopped;
    }
    found.size = target;
    if (found.proven) found.lowerBound = target;
    found.count = collector.count();
    found.complete = found.proven && end == RunEnd::Complete;
    found.first = std::move(collector.kept());
    return found;
}

// The first `limit` unions of one model per part, with `fixed` in each, in
// lexicographic order. Replacing one part's model by a smaller one makes the
// union smaller (the parts share no implicant), so a best-first walk from
// every part's first model, stepping one part on at a time, meets them in order.
std::vector<std::vector<std::uint32_t>> mergeParts(const std::vector<PartModels>& parts,
                                                   const std::vector<std::uint32_t>& fixed, std::size_t limit) {
    std::vector<std::vector<std::uint32_t>> merged;
    if (limit == 0) return merged;
    for (const PartModels& part : parts)
        if (part.first.empty()) return merged;
    struct Entry {
        std::vector<std::uint32_t> model;
        std::vector<std::uint32_t> at;  // each part's model
        std::size_t last;               // the last part stepped on
    };
    const auto unionOf = [&](const std::vector<std::uint32_t>& at) {
        std::vector<std::uint32_t> model = fixed;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::vector<std::uint32_t>& own = parts[i].first[at[i]];
            model.insert(model.end(), own.begin(), own.end());
        }
        std::sort(model.begin(), model.end());
        return model;
    };
    // Only the smallest entries still wanted are kept: the others, and all
    // that follow from them, come too late.
    const auto earlier = [](const Entry& a, const Entry& b) { return a.model < b.model; };
    std::set<Entry, decltype(earlier)> queue(earlier);
    std::vector<std::uint32_t> first(parts.size(), 0);
    queue.insert(Entry{unionOf(first), first, 0});
    while (!queue.empty() && merged.size() < limit) {
        Entry entry = std::move(queue.extract(queue.begin()).value());
        const std::size_t wanted = limit - merged.size() - 1;
        for (std::size_t i = entry.last; i < parts.size(); ++i) {
            if (entry.at[i] + 1 >= parts[i].first.size()) continue;
            std::vector<std::uint32_t> at = entry.at;
            ++at[i];
            queue.insert(Entry{unionOf(at), std::move(at), i});
            if (queue.size() > wanted) queue.erase(std::prev(queue.end()));
        }
        merged.push_back(std::move(entry.model));
    }
    return merged;
}

}  // namespace

MinimalModels findMinimalModels(const ImplicantClasses& chart, const ModelsOptions& options) {
    MinimalModels result;
    const std::size_t columns = chart.columns;
    const std::size_t words = (columns + 63) / 64;
    if (columns == 0) {
        result.status = ModelsStatus::NothingToCover;
        return result;
    }
    // Work memory: the chart's copies and lists, the search of a part as
    // large as the chart and the integer program; what is left of the budget
    // bounds the models kept.
    std::size_t limit = options.limit;
    {
        const std::size_t entries = chart.columnsOf.items.size();
        const std::size_t classes = chart.count();
        const std::size_t implicants = chart.members.items.size();
        const std::size_t work = 4 * (entries * 4 + implicants * 2) + classes * 64 + columns * 64 +
                                 CoverSearch::workBytes(columns, classes) +
                                 coverProgramBytes(entries, columns, classes);
        if (options.budget != nullptr) {
            if (!options.budget->fits(work)) {
                result.status = ModelsStatus::TooLarge;
                result.bytesNeeded = work;
                return result;
            }
            // Each model is kept by its part and again merged, with room for the merge's queue.
            const std::size_t modelBytes = 4 * (96 + 4 * std::min(columns, implicants));
            const std::size_t room = (options.budget->limit() - work) / modelBytes;
            if (room < limit) {
                limit = room;
                result.limitByMemory = true;
            }
        }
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
        result.lowerBound = result.size;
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
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return columnClasses.size(a) < columnClasses.size(b); });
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
        merged = restrictClasses(*current, kept);
        current = &merged;
    }
    columnClasses = PackedLists();

    // Each part on its own; the count shares one budget of nodes.
    const std::vector<Part> parts = splitParts(*current, kept);
    std::vector<PartModels> found;
    found.reserve(parts.size());
    std::uint64_t countingLeft = options.countingNodes;
    bool stopped = false;
    result.size = essentials.size();
    result.lowerBound = essentials.size();
    result.total = 1;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        ModelsOptions partOptions = options;
        partOptions.limit = limit;
        // After a stop, the other parts only get a quick cover each.
        if (stopped) partOptions.stopNow = [] { return true; };
        found.push_back(
            searchPart(parts[i], i + 1, parts.size(), current->members, partOptions, countingLeft, stopped));
        const PartModels& part = found.back();
        result.size += part.size;
        result.lowerBound += part.lowerBound;
        result.sizeProven = result.sizeProven && part.proven;
        result.countComplete = result.countComplete && part.complete;
        result.total = saturatingMultiply(result.total, part.count);
    }
    result.stopped = stopped;
    result.models = mergeParts(found, essentials, limit);
    return result;
}

MinimalModels findMinimalModels(const ImplicantClasses& chart, std::size_t limit,
                                const ModelsProgressCallback& progress) {
    ModelsOptions options;
    options.limit = limit;
    options.progress = progress;
    return findMinimalModels(chart, options);
}

MinimalModels findMinimalModels(const CoverSets& chart, const ModelsOptions& options) {
    return findMinimalModels(classesOfCoverSets(chart), options);
}

MinimalModels findMinimalModels(const CoverSets& chart, std::size_t limit, const ModelsProgressCallback& progress) {
    return findMinimalModels(classesOfCoverSets(chart), limit, progress);
}

}  // namespace setcalc::classic
