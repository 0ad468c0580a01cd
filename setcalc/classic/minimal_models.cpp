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
#include <functional>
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

// Depth-first search for every cover of the open columns by exactly `target`
// classes. Branches on the open column with the fewest classes left, trying
// them in order and excluding each from its later siblings, so every cover is
// met once; prunes with a bound from open columns that share no class. All
// work memory is sized before a search starts.
class CoverSearch {
public:
    // `order`: the columns to cover, by increasing number of classes.
    // `classSizes`: the number of columns of each class.
    CoverSearch(std::size_t words, std::vector<std::uint32_t> order, const std::vector<std::uint32_t>& classSizes,
                const std::vector<std::uint64_t>& classBits, const PackedLists& columnClasses,
                const ModelsProgressCallback& progress)
        : words_(words), order_(std::move(order)), classBits_(classBits), columnClasses_(columnClasses),
          progress_(progress), excluded_(classSizes.size(), 0), marks_(classSizes.size(), 0), start_(words, 0),
          classSize_(classSizes) {
        const std::size_t classes = classSizes.size();
        undo_.reserve(classes);
        for (std::uint32_t column : order_) start_[column / 64] |= std::uint64_t{1} << (column % 64);
        // r classes cover at most the columns of the r largest.
        std::vector<std::uint32_t> sizes = classSize_;
        std::sort(sizes.begin(), sizes.end(), std::greater<>());
        largestSum_.assign(classes + 1, 0);
        for (std::size_t r = 0; r < classes; ++r) largestSum_[r + 1] = largestSum_[r] + sizes[r];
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
        visit(0);
    }

    std::uint64_t nodes() const { return nodes_; }

private:
    static constexpr std::size_t kUncoverable = std::numeric_limits<std::size_t>::max();
    // Class entries the bound looks at per node at most: the columns with
    // the fewest classes come first and bound best, the rest cost most.
    static constexpr std::size_t kBoundBudget = 6000;

    const std::uint64_t* bitsOf(std::uint32_t cls) const { return classBits_.data() + cls * words_; }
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

    // One class left to choose: those of the first open column that cover
    // every open column (its list runs from the largest class down).
    void lastChoice(const std::uint64_t* open, std::size_t openCount) {
        for (std::uint32_t column : order_) {
            if (!isOpen(open, column)) continue;
            for (const std::uint32_t* q = columnClasses_.begin(column); q != columnClasses_.end(column); ++q) {
                if (classSize_[*q] < openCount) break;
                if (excluded_[*q] != 0) continue;
                tick();
                const std::uint64_t* bits = bitsOf(*q);
                bool all = true;
                for (std::size_t w = 0; w < words_ && all; ++w) all = (open[w] & ~bits[w]) == 0;
                if (all) record(*q);
            }
            return;
        }
    }

    void visit(std::size_t depth) {
        tick();
        const std::uint64_t* open = open_.data() + depth * words_;
        std::size_t openCount = 0;
        for (std::size_t w = 0; w < words_; ++w) openCount += static_cast<std::size_t>(std::popcount(open[w]));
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
    std::vector<std::uint32_t> order_;
    const std::vector<std::uint64_t>& classBits_;
    const PackedLists& columnClasses_;
    const ModelsProgressCallback& progress_;
    std::vector<std::uint8_t> excluded_;
    std::vector<std::uint32_t> marks_;
    std::uint32_t stamp_ = 0;
    std::vector<std::uint64_t> start_;
    std::vector<std::uint32_t> classSize_;
    std::vector<std::uint64_t> largestSum_;
    std::vector<std::uint32_t> undo_;
    std::vector<std::uint64_t> open_;  // open columns, one row of words per depth
    std::vector<std::uint32_t> chosen_;
    std::size_t target_ = 0;
    std::vector<std::uint32_t>* covers_ = nullptr;
    std::uint64_t nodes_ = 0;
};

// Rows of bit words grouped by equal contents under a mask: each group's
// masked words, and each row's group (kNoGroup for a row masked to nothing).
// Groups are numbered in order of their first row.
struct Grouping {
    static constexpr std::uint32_t kNoGroup = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint64_t> groupBits;
    std::vector<std::uint32_t> groupOf;
    std::size_t groups = 0;
};

Grouping groupRows(const std::uint64_t* rows, std::size_t count, std::size_t words, const std::vector<std::uint64_t>& mask) {
    Grouping grouping;
    grouping.groupOf.assign(count, Grouping::kNoGroup);
    std::size_t capacity = 16;
    while (capacity < 2 * count) capacity *= 2;
    std::vector<std::uint32_t> slots(capacity, Grouping::kNoGroup);  // open addressing, group numbers
    std::vector<std::uint64_t> masked(words);
    grouping.groupBits.reserve(count * words);
    for (std::size_t r = 0; r < count; ++r) {
        std::uint64_t hash = 0x9E3779B97F4A7C15u;
        std::uint64_t any = 0;
        for (std::size_t w = 0; w < words; ++w) {
            masked[w] = rows[r * words + w] & mask[w];
            any |= masked[w];
            hash = (hash ^ masked[w]) * 0xFF51AFD7ED558CCDu;
        }
        if (any == 0) continue;
        hash ^= hash >> 29;
        for (std::size_t slot = hash & (capacity - 1);; slot = (slot + 1) & (capacity - 1)) {
            const std::uint32_t group = slots[slot];
            if (group == Grouping::kNoGroup) {
                slots[slot] = static_cast<std::uint32_t>(grouping.groups++);
                grouping.groupBits.insert(grouping.groupBits.end(), masked.begin(), masked.end());
                grouping.groupOf[r] = slots[slot];
                break;
            }
            if (std::equal(masked.begin(), masked.end(), grouping.groupBits.begin() + static_cast<std::ptrdiff_t>(group * words))) {
                grouping.groupOf[r] = group;
                break;
            }
        }
    }
    return grouping;
}

// Lists of the items by their group, items in increasing order.
PackedLists listsByGroup(const std::vector<std::uint32_t>& groupOf, std::size_t groups) {
    PackedLists lists;
    lists.start.assign(groups + 1, 0);
    for (std::uint32_t g : groupOf)
        if (g != Grouping::kNoGroup) ++lists.start[g + 1];
    for (std::size_t g = 0; g < groups; ++g) lists.start[g + 1] += lists.start[g];
    lists.items.resize(lists.start[groups]);
    std::vector<std::size_t> fill(lists.start.begin(), lists.start.end() - 1);
    for (std::size_t i = 0; i < groupOf.size(); ++i)
        if (groupOf[i] != Grouping::kNoGroup) lists.items[fill[groupOf[i]]++] = static_cast<std::uint32_t>(i);
    return lists;
}

// Lists of the classes that cover each column, classes in increasing order.
// `sizes` gets the number of columns of each class.
PackedLists classesByColumn(const std::vector<std::uint64_t>& classBits, std::size_t classes, std::size_t columns,
                            std::size_t words, std::vector<std::uint32_t>& sizes) {
    PackedLists lists;
    lists.start.assign(columns + 1, 0);
    sizes.assign(classes, 0);
    for (std::size_t q = 0; q < classes; ++q) {
        for (std::size_t w = 0; w < words; ++w) {
            for (std::uint64_t bits = classBits[q * words + w]; bits != 0; bits &= bits - 1) {
                ++lists.start[w * 64 + static_cast<std::size_t>(std::countr_zero(bits)) + 1];
                ++sizes[q];
            }
        }
    }
    for (std::size_t c = 0; c < columns; ++c) lists.start[c + 1] += lists.start[c];
    lists.items.resize(lists.start[columns]);
    std::vector<std::size_t> fill(lists.start.begin(), lists.start.end() - 1);
    for (std::size_t q = 0; q < classes; ++q) {
        for (std::size_t w = 0; w < words; ++w) {
            for (std::uint64_t bits = classBits[q * words + w]; bits != 0; bits &= bits - 1)
                lists.items[fill[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))]++] = static_cast<std::uint32_t>(q);
        }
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

TermChart chartOfTerms(const std::vector<TermMasks>& terms, const std::vector<TermMasks>& rows) {
    const std::size_t words = (rows.size() + 63) / 64;
    // The rows with condition i plain, and with it negated, as bit sets;
    // a term's rows are the intersection of its literals' sets.
    constexpr unsigned kConditions = 32;
    std::vector<std::uint64_t> plain(kConditions * words, 0);
    std::vector<std::uint64_t> negated(kConditions * words, 0);
    std::uint32_t mentioned = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::uint64_t bit = std::uint64_t{1} << (r % 64);
        for (unsigned i = 0; i < kConditions; ++i) {
            if (((rows[r].ones >> i) & 1u) != 0) plain[i * words + r / 64] |= bit;
            if (((rows[r].zeros >> i) & 1u) != 0) negated[i * words + r / 64] |= bit;
        }
        mentioned |= rows[r].ones | rows[r].zeros;
    }
    TermChart chart;
    std::vector<std::uint64_t> bits;
    // Room for every term up front: growing by copies costs more than the
    // address space, of which only what is written gets used.
    bits.reserve(terms.size() * words);
    chart.termOf.reserve(terms.size());
    std::vector<std::uint64_t> allRows(words, ~std::uint64_t{0});
    if (rows.size() % 64 != 0) allRows.back() = (std::uint64_t{1} << (rows.size() % 64)) - 1;
    std::vector<std::uint64_t> cover(words);
    for (std::size_t t = 0; t < terms.size() && words > 0; ++t) {
        std::uint32_t literals = terms[t].ones | terms[t].zeros;
        // A condition no row has a value for excludes every row.
        if ((literals & ~mentioned) != 0) continue;
        std::copy(allRows.begin(), allRows.end(), cover.begin());
        bool any = true;
        for (; literals != 0 && any; literals &= literals - 1) {
            const auto i = static_cast<unsigned>(std::countr_zero(literals));
            const std::uint64_t* set = (((terms[t].ones >> i) & 1u) != 0 ? plain.data() : negated.data()) + i * words;
            std::uint64_t left = 0;
            for (std::size_t w = 0; w < words; ++w) left |= cover[w] &= set[w];
            any = left != 0;
        }
        if (!any) continue;
        bits.insert(bits.end(), cover.begin(), cover.end());
        chart.termOf.push_back(static_cast<std::uint32_t>(t));
    }
    chart.sets = CoverSets(std::move(bits), rows.size());
    if (words == 0) chart.sets.implicants = 0;
    return chart;
}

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

    // Essential implicants, the only ones of some column, and the columns
    // they leave open.
    std::vector<std::uint64_t> coveredOnce(words, 0);
    bool anyOnce = false;
    for (std::size_t c = 0; c < columns; ++c) {
        if (coverCount[c] != 1) continue;
        coveredOnce[c / 64] |= std::uint64_t{1} << (c % 64);
        anyOnce = true;
    }
    std::vector<std::uint32_t> essentials;
    for (std::size_t p = 0; p < chart.implicants && anyOnce; ++p) {
        bool essential = false;
        for (std::size_t w = 0; w < words && !essential; ++w) essential = (rowOf(p)[w] & coveredOnce[w]) != 0;
        if (essential) essentials.push_back(static_cast<std::uint32_t>(p));
    }
    std::vector<std::uint64_t> open(words, ~std::uint64_t{0});
    if (columns % 64 != 0) open.back() = (std::uint64_t{1} << (columns % 64)) - 1;
    for (std::uint32_t p : essentials) {
        for (std::size_t w = 0; w < words; ++w) open[w] &= ~rowOf(p)[w];
    }
    if (std::all_of(open.begin(), open.end(), [](std::uint64_t w) { return w == 0; })) {
        result.size = essentials.size();
        result.total = 1;
        if (limit > 0) result.models.push_back(essentials);
        return result;
    }

    // Classes of implicants that cover the same open columns; an implicant
    // covering none is redundant in any cover (essentials among them).
    Grouping grouping = groupRows(chart.bits.data(), chart.implicants, words, open);
    std::vector<std::uint32_t> classSizes;
    PackedLists columnClasses = classesByColumn(grouping.groupBits, grouping.groups, columns, words, classSizes);

    // Column dominance: when every class of column a also covers column b,
    // covering a covers b. Taken by increasing class count, a later column
    // can only be such a b (or equal, and the later one goes).
    std::vector<std::uint32_t> order;
    for (std::size_t c = 0; c < columns; ++c)
        if (((open[c / 64] >> (c % 64)) & 1u) != 0) order.push_back(static_cast<std::uint32_t>(c));
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return columnClasses.size(a) < columnClasses.size(b);
    });
    std::vector<std::uint64_t> kept = open;
    bool anyRedundant = false;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t a = order[i];
        if (((kept[a / 64] >> (a % 64)) & 1u) == 0) continue;
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            const std::uint32_t b = order[j];
            if (((kept[b / 64] >> (b % 64)) & 1u) == 0) continue;
            const bool implied = std::all_of(columnClasses.begin(a), columnClasses.end(a), [&](std::uint32_t q) {
                return ((grouping.groupBits[q * words + b / 64] >> (b % 64)) & 1u) != 0;
            });
            if (implied) {
                kept[b / 64] &= ~(std::uint64_t{1} << (b % 64));
                anyRedundant = true;
            }
        }
    }
    PackedLists members;
    if (anyRedundant) {
        // Classes that now agree on the remaining columns merge.
        std::erase_if(order, [&](std::uint32_t c) { return ((kept[c / 64] >> (c % 64)) & 1u) == 0; });
        Grouping merged = groupRows(grouping.groupBits.data(), grouping.groups, words, kept);
        std::vector<std::uint32_t> classOf(chart.implicants, Grouping::kNoGroup);
        for (std::size_t p = 0; p < chart.implicants; ++p) {
            if (grouping.groupOf[p] != Grouping::kNoGroup) classOf[p] = merged.groupOf[grouping.groupOf[p]];
        }
        members = listsByGroup(classOf, merged.groups);
        grouping = std::move(merged);
        columnClasses = classesByColumn(grouping.groupBits, grouping.groups, columns, words, classSizes);
    } else {
        members = listsByGroup(grouping.groupOf, grouping.groups);
    }
    const std::size_t classes = grouping.groups;

    // The fewest classes that cover: raise the target from the bound until
    // covers exist. Every column has a class, so a cover of all classes exists.
    // Each column's classes from the largest down: the last choice stops at
    // the first class too small for what is open.
    for (std::size_t c = 0; c < columns; ++c) {
        std::stable_sort(columnClasses.items.begin() + static_cast<std::ptrdiff_t>(columnClasses.start[c]),
                         columnClasses.items.begin() + static_cast<std::ptrdiff_t>(columnClasses.start[c + 1]),
                         [&](std::uint32_t a, std::uint32_t b) { return classSizes[a] > classSizes[b]; });
    }
    CoverSearch search(words, order, classSizes, grouping.groupBits, columnClasses, progress);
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
