// Classes of implicants by covered columns; see models_chart.h.
#include "minimise/models_chart.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace setcalc::classic {

namespace {

constexpr std::uint32_t kNoClass = std::numeric_limits<std::uint32_t>::max();

// Groups owners (implicants, or classes to merge) by equal column lists.
// Lists are first set aside by their first column, then numbered bucket by
// bucket: each bucket's table stays small enough for the cache, where one
// table for millions of lists would miss it on nearly every look-up.
class ListGrouper {
public:
    explicit ListGrouper(std::size_t columns) : buckets_(columns) {}

    // A nonempty list in increasing order, and whose it is.
    void add(std::uint32_t owner, const std::uint32_t* list, std::size_t size) {
        std::vector<std::uint32_t>& bucket = buckets_[list[0]];
        bucket.push_back(owner);
        bucket.push_back(static_cast<std::uint32_t>(size));
        bucket.insert(bucket.end(), list, list + size);
    }

    // The distinct lists, numbered by first column and then by first owner
    // added, into `lists`; each owner's number into `classOf` (sized to the
    // owners; kNoClass for one without a list).
    void finish(std::vector<std::uint32_t>& classOf, PackedLists& lists) {
        std::vector<std::uint32_t> slots;
        for (std::vector<std::uint32_t>& bucket : buckets_) {
            std::size_t capacity = 16;
            while (capacity < bucket.size()) capacity *= 2;
            slots.assign(capacity, kNoClass);
            const std::size_t mask = capacity - 1;
            for (std::size_t at = 0; at < bucket.size();) {
                const std::uint32_t owner = bucket[at];
                const std::size_t size = bucket[at + 1];
                const std::uint32_t* list = bucket.data() + at + 2;
                at += 2 + size;
                std::uint64_t hash = size;
                for (std::size_t i = 1; i < size; ++i) hash = (hash ^ list[i]) * 0xFF51AFD7ED558CCDu;
                hash ^= hash >> 29;
                for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
                    const std::uint32_t q = slots[slot];
                    if (q == kNoClass) {
                        slots[slot] = static_cast<std::uint32_t>(lists.lists());
                        lists.items.insert(lists.items.end(), list, list + size);
                        lists.closeList();
                        classOf[owner] = slots[slot];
                        break;
                    }
                    if (lists.size(q) == size && std::equal(list, list + size, lists.begin(q))) {
                        classOf[owner] = q;
                        break;
                    }
                }
            }
            // Each bucket's records are done with: give the memory back now.
            std::vector<std::uint32_t>().swap(bucket);
        }
    }

private:
    std::vector<std::vector<std::uint32_t>> buckets_;
};

// Each class's implicants, from each implicant's class (kNoClass for none).
PackedLists membersOf(const std::vector<std::uint32_t>& classOf, std::size_t classes) {
    PackedLists lists;
    lists.start.assign(classes + 1, 0);
    for (std::uint32_t q : classOf)
        if (q != kNoClass) ++lists.start[q + 1];
    for (std::size_t q = 0; q < classes; ++q) lists.start[q + 1] += lists.start[q];
    lists.items.resize(lists.start[classes]);
    std::vector<std::size_t> fill(lists.start.begin(), lists.start.end() - 1);
    for (std::size_t i = 0; i < classOf.size(); ++i)
        if (classOf[i] != kNoClass) lists.items[fill[classOf[i]]++] = static_cast<std::uint32_t>(i);
    return lists;
}

// The set bits of `words` words as increasing numbers; returns how many.
std::size_t bitsToList(const std::uint64_t* bits, std::size_t words, std::uint32_t* list) {
    std::size_t size = 0;
    for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t word = bits[w]; word != 0; word &= word - 1)
            list[size++] = static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(word)));
    }
    return size;
}

}  // namespace

ImplicantClasses classesOfCoverSets(const CoverSets& chart) {
    const std::size_t words = chart.wordsPerImplicant;
    ListGrouper grouper(chart.columns);
    std::vector<std::uint32_t> list(words * 64);
    for (std::size_t p = 0; p < chart.implicants; ++p) {
        const std::size_t size = bitsToList(chart.bits.data() + p * words, words, list.data());
        if (size != 0) grouper.add(static_cast<std::uint32_t>(p), list.data(), size);
    }
    ImplicantClasses classes;
    classes.columns = chart.columns;
    std::vector<std::uint32_t> classOf(chart.implicants, kNoClass);
    grouper.finish(classOf, classes.columnsOf);
    classes.members = membersOf(classOf, classes.columnsOf.lists());
    return classes;
}

ImplicantClasses classesOfTerms(const std::vector<TermMasks>& terms, const std::vector<TermMasks>& rows) {
    ImplicantClasses classes;
    classes.columns = rows.size();
    const std::size_t words = (rows.size() + 63) / 64;
    if (words == 0) return classes;
    // The rows with condition i plain, and with it negated, as bit sets;
    // a term's rows are the intersection of its literals' sets.
    constexpr unsigned kConditions = 32;
    std::vector<std::uint64_t> plain(kConditions * words, 0);
    std::vector<std::uint64_t> negated(kConditions * words, 0);
    std::uint32_t mentioned = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::uint64_t bit = std::uint64_t{1} << (r % 64);
        for (std::uint32_t ones = rows[r].ones; ones != 0; ones &= ones - 1)
            plain[static_cast<unsigned>(std::countr_zero(ones)) * words + r / 64] |= bit;
        for (std::uint32_t zeros = rows[r].zeros; zeros != 0; zeros &= zeros - 1)
            negated[static_cast<unsigned>(std::countr_zero(zeros)) * words + r / 64] |= bit;
        mentioned |= rows[r].ones | rows[r].zeros;
    }
    // level[k]: the rows of the last term's first k literals (by condition).
    // Terms in a row often share their first literals, whose intersections
    // are then taken from here rather than worked out again.
    std::vector<std::uint64_t> level((kConditions + 1) * words, 0);
    std::fill(level.begin(), level.begin() + static_cast<std::ptrdiff_t>(words), ~std::uint64_t{0});
    if (rows.size() % 64 != 0) level[words - 1] = (std::uint64_t{1} << (rows.size() % 64)) - 1;
    std::size_t validLevels = 0;  // levels beyond 0 that hold the last term's
    TermMasks last;
    ListGrouper grouper(rows.size());
    std::vector<std::uint32_t> list(words * 64);
    for (std::size_t t = 0; t < terms.size(); ++t) {
        const TermMasks term = terms[t];
        std::uint32_t literals = term.ones | term.zeros;
        // A condition no row has a value for excludes every row.
        if ((literals & ~mentioned) != 0) continue;
        // The literals below the lowest condition where the terms differ are shared.
        const std::uint32_t differ = (term.ones ^ last.ones) | (term.zeros ^ last.zeros);
        const std::uint32_t below = differ == 0 ? ~std::uint32_t{0} : (differ & (0u - differ)) - 1;
        std::size_t depth = 0;
        while (depth < validLevels && literals != 0 && (literals & (0u - literals) & below) != 0) {
            literals &= literals - 1;
            ++depth;
        }
        const std::uint64_t* rowsSoFar = level.data() + depth * words;
        bool any = true;
        for (; literals != 0 && any; literals &= literals - 1) {
            const auto i = static_cast<unsigned>(std::countr_zero(literals));
            const std::uint64_t* set = (((term.ones >> i) & 1u) != 0 ? plain.data() : negated.data()) + i * words;
            std::uint64_t* next = level.data() + (depth + 1) * words;
            std::uint64_t left = 0;
            for (std::size_t w = 0; w < words; ++w) {
                next[w] = rowsSoFar[w] & set[w];
                left |= next[w];
            }
            any = left != 0;
            rowsSoFar = next;
            ++depth;
        }
        validLevels = depth;
        last = term;
        if (!any) continue;
        const std::size_t size = bitsToList(rowsSoFar, words, list.data());
        if (size != 0) grouper.add(static_cast<std::uint32_t>(t), list.data(), size);
    }
    std::vector<std::uint32_t> classOf(terms.size(), kNoClass);
    grouper.finish(classOf, classes.columnsOf);
    classes.members = membersOf(classOf, classes.columnsOf.lists());
    return classes;
}

ImplicantClasses restrictClasses(const ImplicantClasses& classes, const std::vector<std::uint64_t>& keep) {
    ListGrouper grouper(classes.columns);
    const std::size_t count = classes.count();
    std::vector<std::uint32_t> list;
    for (std::size_t q = 0; q < count; ++q) {
        list.clear();
        for (const std::uint32_t* c = classes.columnsOf.begin(q); c != classes.columnsOf.end(q); ++c)
            if (((keep[*c / 64] >> (*c % 64)) & 1u) != 0) list.push_back(*c);
        if (!list.empty()) grouper.add(static_cast<std::uint32_t>(q), list.data(), list.size());
    }
    ImplicantClasses restricted;
    restricted.columns = classes.columns;
    std::vector<std::uint32_t> newOf(count, kNoClass);
    grouper.finish(newOf, restricted.columnsOf);
    const std::size_t newCount = restricted.columnsOf.lists();
    PackedLists& members = restricted.members;
    members.start.assign(newCount + 1, 0);
    for (std::size_t q = 0; q < count; ++q)
        if (newOf[q] != kNoClass) members.start[newOf[q] + 1] += classes.members.size(q);
    for (std::size_t q = 0; q < newCount; ++q) members.start[q + 1] += members.start[q];
    members.items.resize(members.start[newCount]);
    std::vector<std::size_t> fill(members.start.begin(), members.start.end() - 1);
    std::vector<std::uint8_t> merged(newCount, 0);
    for (std::size_t q = 0; q < count; ++q) {
        if (newOf[q] == kNoClass) continue;
        const std::uint32_t to = newOf[q];
        if (fill[to] != members.start[to]) merged[to] = 1;
        fill[to] = static_cast<std::size_t>(std::copy(classes.members.begin(q), classes.members.end(q),
                                                      members.items.begin() + static_cast<std::ptrdiff_t>(fill[to])) -
                                            members.items.begin());
    }
    for (std::size_t q = 0; q < newCount; ++q) {
        if (merged[q] != 0)
            std::sort(members.items.begin() + static_cast<std::ptrdiff_t>(members.start[q]),
                      members.items.begin() + static_cast<std::ptrdiff_t>(members.start[q + 1]));
    }
    return restricted;
}

}  // namespace setcalc::classic
