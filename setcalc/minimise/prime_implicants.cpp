// The minimiser's prime implicants. The combination rounds pair each term with
// the terms that differ from it in one negated literal made plain; those
// partners are looked up by hashing instead of scanning whole groups. When the
// true set is nearly everything, the prime implicants are found directly as the
// maximal terms that avoid every configuration outside it, and put into the
// rounds' order afterwards.
#include "minimise/prime_implicants.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <iterator>
#include <string>
#include <new>
#include <utility>

#include "minimise/bit_vector.h"
#include "minimise/first_pass.h"

namespace setcalc::classic {

namespace {

// Terms travel as one 64-bit key: ones in the low half, zeros in the high half.
// Conditions stop at bit 28, so no key equals kEmptyKey.
using TermKey = std::uint64_t;
constexpr TermKey kEmptyKey = ~TermKey{0};

TermKey keyOf(std::uint32_t ones, std::uint32_t zeros) { return ones | (TermKey{zeros} << 32); }
std::uint32_t onesOf(TermKey key) { return static_cast<std::uint32_t>(key); }
std::uint32_t zerosOf(TermKey key) { return static_cast<std::uint32_t>(key >> 32); }

std::uint64_t mixKey(TermKey key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    key *= 0xc4ceb9fe1a85ec53ULL;
    key ^= key >> 33;
    return key;
}

// Open-addressing map from term keys to positions. May throw std::bad_alloc.
class TermIndex {
public:
    TermIndex() { slots_.assign(16, Slot{}); }

    // The position stored for `key`, or kAbsent.
    static constexpr std::uint32_t kAbsent = ~std::uint32_t{0};
    std::uint32_t find(TermKey key) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = mixKey(key) & mask;; i = (i + 1) & mask) {
            if (slots_[i].key == key) return slots_[i].position;
            if (slots_[i].key == kEmptyKey) return kAbsent;
        }
    }

    // Stores `position` for `key` unless the key is there; true when stored.
    bool insert(TermKey key, std::uint32_t position) {
        if ((size_ + 1) * 2 > slots_.size()) grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = mixKey(key) & mask;; i = (i + 1) & mask) {
            if (slots_[i].key == key) return false;
            if (slots_[i].key == kEmptyKey) {
                slots_[i] = Slot{key, position};
                ++size_;
                return true;
            }
        }
    }

    std::size_t memoryBytes() const { return slots_.size() * sizeof(Slot); }

private:
    struct Slot {
        TermKey key = kEmptyKey;
        std::uint32_t position = 0;
    };

    void grow() {
        std::vector<Slot> old(slots_.size() * 2, Slot{});
        old.swap(slots_);
        size_ = 0;
        for (const Slot& slot : old)
            if (slot.key != kEmptyKey) insert(slot.key, slot.position);
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

// Thrown inside this file only, when the work outgrows the budget.
struct BudgetExceeded {};

// Row dominance verdicts by the literals a set of live columns shares: the
// same set comes back from other branches of the search. A table of the
// latest verdicts, a newer one taking the place of an older in its slot; it
// doubles while it fills faster than it is asked.
class VerdictCache {
public:
    static constexpr int kUnknown = -1;

    // 1 when the set is known to be removed, 0 kept, kUnknown otherwise.
    int find(TermKey key) const {
        const std::uint64_t slot = slots_[mixKey(key) & (slots_.size() - 1)];
        if ((slot & ~kRemovedBit) != key) return kUnknown;
        return (slot & kRemovedBit) != 0 ? 1 : 0;
    }

    // Stores the verdict; `room` says whether a table twice the size fits.
    void remember(TermKey key, bool removed, bool room) {
        if (++stored_ > 2 * slots_.size() && slots_.size() < kMaxSlots && room) grow();
        slots_[mixKey(key) & (slots_.size() - 1)] = key | (removed ? kRemovedBit : 0);
    }

    std::size_t memoryBytes() const { return slots_.size() * sizeof(std::uint64_t); }

private:
    // Keys use bits 0..28 and 32..60 only, so neither the verdict bit nor an
    // empty slot can be taken for a key.
    static constexpr std::uint64_t kRemovedBit = std::uint64_t{1} << 63;
    static constexpr std::size_t kMaxSlots = std::size_t{1} << 20;

    void grow() {
        std::vector<std::uint64_t> old(slots_.size() * 2, kEmptyKey);
        old.swap(slots_);
        stored_ = 0;
        for (const std::uint64_t slot : old) {
            if (slot == kEmptyKey) continue;
            slots_[mixKey(slot & ~kRemovedBit) & (slots_.size() - 1)] = slot;
            ++stored_;
        }
    }

    std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(std::size_t{1} << 10, kEmptyKey);
    std::size_t stored_ = 0;
};

// The combination rounds, with the order of the plain loops: within a round,
// group by group; within a group, term by term; a term's new combinations in
// the order its partners stand in the next group; every new term placed at its
// first appearance.
class Rounds {
public:
    Rounds(unsigned conditions, MemoryBudget& budget, std::size_t baseBytes, Progress* progress)
        : n_(conditions),
          budget_(budget),
          baseBytes_(baseBytes),
          progress_(progress),
          primesByLiterals_(conditions + 1) {}

    // Runs every round on the starting terms, given in order.
    std::vector<TermMasks> run(const std::vector<TermKey>& startingTerms) {
        Round current = makeRound();
        // A repeated starting term pairs and combines exactly as its first
        // copy does, so only the first copy matters.
        for (TermKey key : startingTerms) place(current, key);
        for (;;) {
            Round next = makeRound();
            ++roundNumber_;
            const bool combinedAny = runRound(current, next);
            if (!combinedAny) break;
            current = std::move(next);
            liveTerms_ = current.terms;
        }
        std::vector<TermMasks> primes;
        for (unsigned literals = 1; literals <= n_; ++literals)
            for (TermKey key : primesByLiterals_[literals]) primes.push_back({onesOf(key), zerosOf(key)});
        return primes;
    }

private:
    struct Round {
        std::vector<std::vector<TermKey>> groups;  // by number of ones
        std::vector<std::vector<std::uint8_t>> combined;
        TermIndex index;  // term -> position in its group
        std::size_t terms = 0;
    };

    Round makeRound() const {
        Round round;
        round.groups.resize(n_ + 1);
        round.combined.resize(n_ + 1);
        return round;
    }

    void place(Round& round, TermKey key) {
        const auto k = static_cast<unsigned>(std::popcount(onesOf(key)));
        if (!round.index.insert(key, static_cast<std::uint32_t>(round.groups[k].size()))) return;
        round.groups[k].push_back(key);
        round.combined[k].push_back(0);
        ++round.terms;
        if ((++liveTerms_ & 0xFFFF) == 0) checkBudget();
    }

    // One round: combines the terms of `current` into `next` and files the
    // terms that combined with nothing as prime implicants. True when
    // something combined.
    bool runRound(Round& current, Round& next) {
        bool combinedAny = false;
        std::size_t doneInRound = 0;
        struct Partner {
            std::uint32_t position;
            std::uint32_t condition;
        };
        std::vector<Partner> partners;
        partners.reserve(n_);
        for (unsigned k = 0; k <= n_; ++k) {
            std::vector<TermKey>& group = current.groups[k];
            for (std::size_t p = 0; p < group.size(); ++p) {
                const TermKey r = group[p];
                if (progress_ != nullptr) {
                    ++doneInRound;
                    progress_->tick([&] {
                        return "combination round " + std::to_string(roundNumber_) + ": " + progressCount(doneInRound) +
                               " of " + progressCount(current.terms) + " terms";
                    });
                }
                if (k < n_) {
                    const std::uint32_t ones = onesOf(r);
                    const std::uint32_t zeros = zerosOf(r);
                    partners.clear();
                    for (std::uint32_t rest = zeros; rest != 0; rest &= rest - 1) {
                        const std::uint32_t bit = rest & (~rest + 1);
                        const std::uint32_t at = current.index.find(keyOf(ones | bit, zeros & ~bit));
                        if (at != TermIndex::kAbsent) partners.push_back({at, bit});
                    }
                    // Partners in the order they stand in the next group; with
                    // starting terms in configuration order they already do.
                    for (std::size_t i = 1; i < partners.size(); ++i)
                        for (std::size_t j = i; j > 0 && partners[j].position < partners[j - 1].position; --j)
                            std::swap(partners[j], partners[j - 1]);
                    for (const Partner& s : partners) {
                        current.combined[k][p] = 1;
                        current.combined[k + 1][s.position] = 1;
                        combinedAny = true;
                        place(next, keyOf(ones, zeros & ~s.condition));
                    }
                }
                if (current.combined[k][p] == 0) addPrime(r);
            }
        }
        return combinedAny;
    }

    void addPrime(TermKey key) {
        if (!primeIndex_.insert(key, 0)) return;
        const auto literals = static_cast<unsigned>(std::popcount(onesOf(key) | zerosOf(key)));
        primesByLiterals_[literals].push_back(key);
        if ((++primeCount_ & 0xFFFF) == 0) checkBudget();
    }

    void checkBudget() {
        // Each live term costs its key, its mark and up to four index slots
        // (the index doubles when half full); vectors may hold twice their size.
        const std::size_t perTerm = 2 * sizeof(TermKey) + 2 + 4 * 16;
        const std::size_t bytes = baseBytes_ + liveTerms_ * perTerm + primeCount_ * (2 * sizeof(TermKey) + 4 * 16);
        if (!budget_.fits(bytes)) throw BudgetExceeded{};
    }

    unsigned n_;
    MemoryBudget& budget_;
    std::size_t baseBytes_;
    Progress* progress_;
    unsigned roundNumber_ = 0;
    std::vector<std::vector<TermKey>> primesByLiterals_;
    TermIndex primeIndex_;
    std::size_t primeCount_ = 0;
    std::size_t liveTerms_ = 0;  // terms of the current and the next round
};

// A word of a set of points or columns: where it stands and its bits. The
// search's sets shrink fast as literals are added, so each is kept as the
// words that still hold any, and a step reads those alone.
struct SparseWord {
    std::uint32_t word;
    std::uint64_t bits;
};

// A word of the points one member of a set alone hits, tagged with the member.
struct CriticalWord {
    std::uint32_t word;
    std::uint32_t member;
    std::uint64_t bits;
};

// The first of the uncovered points, among the first kPointsToCompare, with
// the fewest candidate literals that would hit it (a plain literal hits a point
// where its condition is 0, a negated one where it is 1), stopping at one with
// at most one; returns that count and the point, or -1 when no point is
// uncovered. Built with and without the popcount instruction, picked when the
// program loads; GCC takes such functions for ones that never throw, and this
// one does not.
constexpr std::size_t kPointsToCompare = 256;

__attribute__((target_clones("popcnt", "default"))) int narrowestPoint(
    const SparseWord* uncovered, std::size_t wordCount, const std::uint32_t* points, std::uint32_t plainCandidates,
    std::uint32_t negatedCandidates, std::uint32_t* bestPoint) {
    int best = -1;
    std::size_t looked = 0;
    for (std::size_t j = 0; j < wordCount && looked < kPointsToCompare; ++j) {
        for (std::uint64_t bits = uncovered[j].bits; bits != 0 && looked < kPointsToCompare; bits &= bits - 1) {
            const std::uint32_t point =
                points[std::size_t{uncovered[j].word} * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
            const int count = std::popcount((~point & plainCandidates) | (point & negatedCandidates));
            ++looked;
            if (best < 0 || count < best) {
                best = count;
                *bestPoint = point;
                if (count <= 1) return best;
            }
        }
    }
    return best;
}

// Enumerates the maximal terms that contain none of the given configurations
// (the configurations outside the true set). A term avoids a configuration
// when one of its literals is false there, so these terms are the minimal sets
// of literals, no condition taken both ways, that hit every configuration.
// Depth-first: take a configuration no chosen literal hits yet, branch on the
// literals that would hit it, and keep a set only while each of its literals
// is the only one to hit some configuration. Given columns, a branch whose
// literals agree with no column together is cut: every term below it would
// cover no column either.
//
// Given also the columns still live after the chart's first reduction pass,
// only the terms that pass's row dominance keeps are found. It removes a
// term exactly when the live columns the term covers, S, and one more live
// column share literals that avoid every configuration: a prime implicant
// holding those covers more. A branch whose literals agree with no live
// column is cut. Once the literals shared by the live columns a branch agrees
// with make a term that avoids every configuration, a term below taking any
// other literal covers fewer of them and is removed, so the branch goes on
// with those literals alone; its terms all cover the same live columns and
// are tested once, the branch ending when they are removed. Elsewhere each
// term found is tested.
class Transversals {
public:
    Transversals(unsigned conditions, std::vector<std::uint32_t> points, const std::vector<TermMasks>* columns,
                 const std::vector<std::uint8_t>* live, MemoryBudget& budget, std::size_t baseBytes, Progress* progress)
        : n_(conditions),
          full_(conditions == 32 ? ~0u : (1u << conditions) - 1),
          points_(std::move(points)),
          words_(BitVector::wordCount(points_.size())),
          columnWords_(columns == nullptr ? 0 : BitVector::wordCount(columns->size())),
          pruning_(columns != nullptr),
          budget_(budget),
          baseBytes_(baseBytes),
          progress_(progress) {
        const std::size_t bytes = baseBytes_ + points_.size() * sizeof(std::uint32_t) +
                                  2 * n_ * (words_ + columnWords_) * sizeof(std::uint64_t) +
                                  (n_ + 1) * (words_ + columnWords_) * sizeof(SparseWord) +
                                  (n_ + 1) * n_ * words_ * sizeof(CriticalWord);
        if (!budget_.fits(bytes)) throw BudgetExceeded{};
        workBytes_ = bytes;
        hits_.assign(2 * n_ * words_, 0);
        for (std::size_t p = 0; p < points_.size(); ++p) {
            for (unsigned i = 0; i < n_; ++i) {
                // The plain literal of i is false where i is 0, the negated one where it is 1.
                const unsigned literal = ((points_[p] >> i) & 1u) != 0 ? negatedLiteral(i) : plainLiteral(i);
                hits_[literal * words_ + p / 64] |= std::uint64_t{1} << (p % 64);
            }
        }
        uncovered_.assign((n_ + 1) * words_, SparseWord{});
        uncoveredCounts_.assign(n_ + 1, 0);
        fillAll(uncovered_.data(), points_.size());
        uncoveredCounts_[0] = static_cast<std::uint32_t>(words_);
        critical_.assign((n_ + 1) * n_ * words_, CriticalWord{});
        criticalCounts_.assign(n_ + 1, 0);
        chosen_.assign(n_, 0);
        if (pruning_) {
            agree_.assign(2 * n_ * columnWords_, 0);
            for (std::size_t c = 0; c < columns->size(); ++c) {
                const std::uint64_t bit = std::uint64_t{1} << (c % 64);
                for (unsigned i = 0; i < n_; ++i) {
                    if ((((*columns)[c].ones >> i) & 1u) != 0) agree_[plainLiteral(i) * columnWords_ + c / 64] |= bit;
                    if ((((*columns)[c].zeros >> i) & 1u) != 0)
                        agree_[negatedLiteral(i) * columnWords_ + c / 64] |= bit;
                }
            }
            covered_.assign((n_ + 1) * columnWords_, SparseWord{});
            coveredCounts_.assign(n_ + 1, 0);
            fillAll(covered_.data(), columns->size());
            coveredCounts_[0] = static_cast<std::uint32_t>(columnWords_);
            if (live != nullptr) {
                live_.assign(columnWords_, 0);
                for (std::size_t c = 0; c < columns->size(); ++c)
                    if ((*live)[c] != 0) live_[c / 64] |= std::uint64_t{1} << (c % 64);
                for (const TermMasks& column : *columns) {
                    columnOnes_.push_back(column.ones);
                    columnZeros_.push_back(column.zeros);
                }
                prepareDominance();
            }
        }
    }

    // The terms in the order found; given columns, each with the columns it
    // covers, which the search knows at no cost when it reaches the term.
    MinimiserOutput run() {
        candidatePlain_ = full_;
        candidateNegated_ = full_;
        MinimiserOutput found;
        // Without columns no term is wanted.
        if (pruning_ && columnWords_ == 0) return found;
        if (pruning_) coverStart_.push_back(0);
        search(0);
        found.primes = std::move(primes_);
        found.coverStart = std::move(coverStart_);
        found.coverColumns = std::move(coverColumns_);
        return found;
    }

    // Whether only the terms row dominance keeps are found: given the live columns.
    bool keepsOnlyUndominated() const { return !live_.empty(); }

private:
    static unsigned plainLiteral(unsigned condition) { return 2 * condition + 1; }
    static unsigned negatedLiteral(unsigned condition) { return 2 * condition; }

    // Every one of `count` bits, as the words from `to` on.
    static void fillAll(SparseWord* to, std::size_t count) {
        for (std::size_t w = 0; w * 64 < count; ++w)
            to[w] = {static_cast<std::uint32_t>(w),
                     count - w * 64 >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (count - w * 64)) - 1};
    }

    SparseWord* uncoveredAt(unsigned depth) { return uncovered_.data() + depth * words_; }
    SparseWord* coveredAt(unsigned depth) { return covered_.data() + depth * columnWords_; }
    CriticalWord* criticalAt(unsigned depth) { return critical_.data() + std::size_t{depth} * n_ * words_; }
    const std::uint64_t* hitsOf(unsigned literal) const { return hits_.data() + literal * words_; }
    const SparseWord* coveredAt(unsigned depth) const { return covered_.data() + depth * columnWords_; }

    // Room for the tests of row dominance.
    void prepareDominance() {
        const std::size_t bytes = workBytes_ + columnWords_ * sizeof(std::uint64_t) +
                                  columnOnes_.size() * (1 + sizeof(std::uint32_t)) + verdicts_.memoryBytes();
        if (!budget_.fits(bytes)) throw BudgetExceeded{};
        workBytes_ = bytes;
        pairs_.assign(columnOnes_.size(), Pairing::Unknown);
        missedBy_.assign(columnOnes_.size(), 0);
        candidates_.assign(columnWords_, 0);
        recentExtenders_.fill(kNoColumn);
    }

    // The points each of these literals hits, into `rows`; returns how many literals.
    unsigned hitRows(std::uint32_t ones, std::uint32_t zeros, const std::uint64_t* rows[64]) const {
        unsigned count = 0;
        for (std::uint32_t rest = ones; rest != 0; rest &= rest - 1)
            rows[count++] = hitsOf(plainLiteral(static_cast<unsigned>(std::countr_zero(rest))));
        for (std::uint32_t rest = zeros; rest != 0; rest &= rest - 1)
            rows[count++] = hitsOf(negatedLiteral(static_cast<unsigned>(std::countr_zero(rest))));
        return count;
    }

    // Whether the term of these literals contains none of the points; when
    // it contains some, the first of them into `missed`, if given.
    bool avoidsEveryPoint(std::uint32_t ones, std::uint32_t zeros, std::size_t* missed = nullptr) const {
        const std::uint64_t* rows[64];
        const unsigned count = hitRows(ones, zeros, rows);
        for (std::size_t w = 0; w < words_; ++w) {
            std::uint64_t hit = 0;
            for (unsigned k = 0; k < count; ++k) hit |= rows[k][w];
            const std::size_t left = points_.size() - w * 64;
            const std::uint64_t all = left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
            if (hit != all) {
                if (missed != nullptr) *missed = w * 64 + static_cast<std::size_t>(std::countr_zero(all & ~hit));
                return false;
            }
        }
        return true;
    }

    // The literals shared by the live columns the chosen literals agree with
    // at `depth`, into `ones` and `zeros`; false, early, when they are just
    // the chosen ones.
    bool sharedLiterals(unsigned depth, std::uint32_t& ones, std::uint32_t& zeros) const {
        ones = full_;
        zeros = full_;
        const SparseWord* covered = coveredAt(depth);
        for (std::uint32_t j = 0; j < coveredCounts_[depth]; ++j) {
            for (std::uint64_t rest = covered[j].bits & live_[covered[j].word]; rest != 0; rest &= rest - 1) {
                const std::size_t c =
                    std::size_t{covered[j].word} * 64 + static_cast<std::size_t>(std::countr_zero(rest));
                ones &= columnOnes_[c];
                zeros &= columnZeros_[c];
                if ((ones & ~plain_) == 0 && (zeros & ~negated_) == 0) return false;
            }
        }
        return true;
    }

    // How many live columns the chosen literals at `depth` agree with, counted
    // up to two, and one of them.
    std::size_t liveMembers(unsigned depth, std::size_t& member) const {
        const SparseWord* covered = coveredAt(depth);
        std::size_t members = 0;
        for (std::uint32_t j = 0; j < coveredCounts_[depth] && members < 2; ++j) {
            const std::uint64_t bits = covered[j].bits & live_[covered[j].word];
            if (bits == 0) continue;
            members += (bits & (bits - 1)) != 0 ? 2 : 1;
            member = std::size_t{covered[j].word} * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        }
        return members;
    }

    // Whether the live columns the chosen literals at `depth` agree with, S,
    // whose shared literals are `ones` and `zeros` and avoid every
    // configuration, and one more live column share literals that still do;
    // the term found at `termDepth` holds the chosen literals. Such a column
    // keeps each shared literal that alone hits some configuration; lacking
    // just one other shared literal, the rest still hit every configuration.
    bool extendsBeyond(unsigned depth, unsigned termDepth, std::uint32_t ones, std::uint32_t zeros) {
        std::size_t member = 0;
        if (liveMembers(depth, member) == 1) return pairsWithAnother(member);
        const TermMasks critical = soleHitters(termDepth, ones, zeros);
        // The columns of S are those holding every literal they share; the
        // others lack at least one.
        const auto extends = [&](std::size_t c) {
            const std::uint32_t lostOnes = ones & ~columnOnes_[c];
            const std::uint32_t lostZeros = zeros & ~columnZeros_[c];
            if ((lostOnes & critical.ones) != 0 || (lostZeros & critical.zeros) != 0) return false;
            const std::uint32_t lost = lostOnes | lostZeros;
            if ((lost & (lost - 1)) == 0) return lost != 0;
            // The point that kept this column out last time mostly does again.
            const std::uint32_t witness = points_[missedBy_[c]];
            if ((ones & columnOnes_[c] & ~witness) == 0 && (zeros & columnZeros_[c] & witness) == 0) return false;
            std::size_t missed = 0;
            if (avoidsEveryPoint(ones & columnOnes_[c], zeros & columnZeros_[c], &missed)) return true;
            missedBy_[c] = static_cast<std::uint32_t>(missed);
            return false;
        };
        // Neighbouring terms are often extended by the same column.
        for (const std::uint32_t c : recentExtenders_)
            if (c != kNoColumn && ((live_[c / 64] >> (c % 64)) & 1u) != 0 && extends(c)) return true;
        std::uint64_t* candidates = candidates_.data();
        std::copy(live_.begin(), live_.end(), candidates);
        const auto keepAgreeing = [&](std::uint32_t conditions, bool plain) {
            for (std::uint32_t rest = conditions; rest != 0; rest &= rest - 1) {
                const auto condition = static_cast<unsigned>(std::countr_zero(rest));
                const std::uint64_t* agree =
                    agree_.data() + (plain ? plainLiteral(condition) : negatedLiteral(condition)) * columnWords_;
                for (std::size_t w = 0; w < columnWords_; ++w) candidates[w] &= agree[w];
            }
        };
        keepAgreeing(critical.ones, true);
        keepAgreeing(critical.zeros, false);
        const SparseWord* covered = coveredAt(depth);
        for (std::uint32_t j = 0; j < coveredCounts_[depth]; ++j) candidates[covered[j].word] &= ~covered[j].bits;
        for (std::size_t w = 0; w < columnWords_; ++w) {
            for (std::uint64_t rest = candidates[w]; rest != 0; rest &= rest - 1) {
                const std::size_t c = w * 64 + static_cast<std::size_t>(std::countr_zero(rest));
                if (extends(c)) {
                    recentExtenders_[nextRecent_++ % recentExtenders_.size()] = static_cast<std::uint32_t>(c);
                    return true;
                }
            }
        }
        return false;
    }

    // extendsBeyond, remembered by the shared literals, which tell S.
    bool removedByDominance(unsigned depth, unsigned termDepth, std::uint32_t ones, std::uint32_t zeros) {
        const TermKey key = keyOf(ones, zeros);
        const int known = verdicts_.find(key);
        if (known != VerdictCache::kUnknown) return known != 0;
        const bool removed = extendsBeyond(depth, termDepth, ones, zeros);
        // Growing holds the old table and one twice its size at once.
        const std::size_t before = verdicts_.memoryBytes();
        const bool room = budget_.fits(workBytes_ + 2 * before + primes_.capacity() * sizeof(TermMasks) +
                                       (coverStart_.capacity() + coverColumns_.capacity()) * sizeof(std::uint32_t));
        verdicts_.remember(key, removed, room);
        workBytes_ += verdicts_.memoryBytes() - before;
        return removed;
    }

    // Whether the live column shares with another live column literals that
    // avoid every configuration; found once per column.
    bool pairsWithAnother(std::size_t column) {
        if (pairs_[column] == Pairing::Unknown) {
            pairs_[column] = Pairing::Alone;
            for (std::size_t c = 0; c < columnOnes_.size(); ++c) {
                if (c == column || ((live_[c / 64] >> (c % 64)) & 1u) == 0) continue;
                const std::uint32_t same = full_ & ~(columnOnes_[column] ^ columnOnes_[c]);
                if (avoidsEveryPoint(columnOnes_[column] & same, columnZeros_[column] & same)) {
                    pairs_[column] = Pairing::Paired;
                    break;
                }
            }
        }
        return pairs_[column] == Pairing::Paired;
    }

    // The literals among `ones` and `zeros` that are the only one of them to
    // hit some configuration, given that they hold the term found at
    // `termDepth`. Its literals hit every configuration, so only they can be
    // alone: each where it alone among them hits and no other shared literal does.
    TermMasks soleHitters(unsigned termDepth, std::uint32_t ones, std::uint32_t zeros) {
        const std::uint64_t* rows[64];
        const unsigned count = hitRows(ones & ~plain_, zeros & ~negated_, rows);
        TermMasks sole;
        const CriticalWord* critical = criticalAt(termDepth);
        for (std::uint32_t j = 0; j < criticalCounts_[termDepth]; ++j) {
            std::uint64_t hit = 0;
            for (unsigned k = 0; k < count; ++k) hit |= rows[k][critical[j].word];
            if ((critical[j].bits & ~hit) != 0) {
                const unsigned literal = chosen_[critical[j].member];
                ((literal & 1u) != 0 ? sole.ones : sole.zeros) |= 1u << (literal / 2);
            }
        }
        return sole;
    }

    void search(unsigned depth) {
        if (live_.empty() || restricted_ || uncoveredCounts_[depth] == 0) {
            branch(depth);
            return;
        }
        const std::uint32_t plain = candidatePlain_;
        const std::uint32_t negated = candidateNegated_;
        restricted_ = restrictToShared(depth, restrictedOnes_, restrictedZeros_);
        restrictedDepth_ = depth;
        restrictedVerdict_ = Verdict::Unknown;
        if (restricted_) {
            const int known = verdicts_.find(keyOf(restrictedOnes_, restrictedZeros_));
            if (known != VerdictCache::kUnknown) restrictedVerdict_ = known != 0 ? Verdict::Removed : Verdict::Kept;
        }
        // With one live column the test costs nothing once made: made at once.
        std::size_t member = 0;
        if (restricted_ && restrictedVerdict_ == Verdict::Unknown && liveMembers(depth, member) == 1)
            restrictedVerdict_ = pairsWithAnother(member) ? Verdict::Removed : Verdict::Kept;
        branch(depth);
        restricted_ = false;
        candidatePlain_ = plain;
        candidateNegated_ = negated;
    }

    // Keeps only the candidates among the literals the live columns at
    // `depth` share, `ones` and `zeros`, when those make a term that avoids
    // every configuration; true when it does.
    bool restrictToShared(unsigned depth, std::uint32_t& ones, std::uint32_t& zeros) {
        // Otherwise the chosen literals leave configurations to hit.
        if (!sharedLiterals(depth, ones, zeros)) return false;
        const std::uint64_t* rows[64];
        const unsigned count = hitRows(ones & ~plain_, zeros & ~negated_, rows);
        const SparseWord* uncovered = uncoveredAt(depth);
        for (std::uint32_t j = 0; j < uncoveredCounts_[depth]; ++j) {
            std::uint64_t hit = 0;
            for (unsigned k = 0; k < count; ++k) hit |= rows[k][uncovered[j].word];
            if ((uncovered[j].bits & ~hit) != 0) return false;
        }
        candidatePlain_ &= ones;
        candidateNegated_ &= zeros;
        return true;
    }

    void branch(unsigned depth) {
        // Every term below a restricted branch covers the same live columns.
        if (restricted_ && restrictedVerdict_ == Verdict::Removed) return;
        if (progress_ != nullptr)
            progress_->tick([this] { return "prime implicants: " + progressCount(primes_.size()) + " found so far"; });
        const std::uint32_t freeConditions = full_ & ~(plain_ | negated_);
        // The uncovered configuration with the fewest candidate literals keeps
        // the branching narrow; looking at a few hundred is enough to find one.
        std::uint32_t bestPoint = 0;
        const int best =
            narrowestPoint(uncoveredAt(depth), uncoveredCounts_[depth], points_.data(),
                           candidatePlain_ & freeConditions, candidateNegated_ & freeConditions, &bestPoint);
        if (best < 0) {
            if (!live_.empty()) {
                // Below a restricted branch every term covers the same live
                // columns: they are tested once, at the first term.
                if (restricted_) {
                    if (restrictedVerdict_ == Verdict::Unknown)
                        restrictedVerdict_ =
                            removedByDominance(restrictedDepth_, depth, restrictedOnes_, restrictedZeros_)
                                ? Verdict::Removed
                                : Verdict::Kept;
                    if (restrictedVerdict_ == Verdict::Removed) return;
                } else {
                    // A term whose literals are all its live columns share is
                    // kept: a term covering more would hold it.
                    std::uint32_t ones = 0;
                    std::uint32_t zeros = 0;
                    if (sharedLiterals(depth, ones, zeros) && removedByDominance(depth, depth, ones, zeros)) return;
                }
            }
            primes_.push_back({plain_, negated_});
            if (pruning_) recordCovers(depth);
            if ((primes_.size() & 0xFFFF) == 0 &&
                !budget_.fits(workBytes_ + primes_.capacity() * sizeof(TermMasks) +
                              (coverStart_.capacity() + coverColumns_.capacity()) * sizeof(std::uint32_t)))
                throw BudgetExceeded{};
            return;
        }
        if (best == 0) return;
        const std::uint32_t plainBefore = candidatePlain_;
        const std::uint32_t negatedBefore = candidateNegated_;
        const std::uint32_t branchPlain = ~bestPoint & candidatePlain_ & freeConditions;
        const std::uint32_t branchNegated = bestPoint & candidateNegated_ & freeConditions;
        candidatePlain_ &= ~branchPlain;
        candidateNegated_ &= ~branchNegated;
        for (std::uint32_t rest = branchPlain | branchNegated; rest != 0; rest &= rest - 1) {
            const auto condition = static_cast<unsigned>(std::countr_zero(rest));
            const std::uint32_t bit = 1u << condition;
            const bool plain = (branchPlain & bit) != 0;
            const unsigned literal = plain ? plainLiteral(condition) : negatedLiteral(condition);
            // A literal that cannot be added here cannot be below either:
            // the terms would cover fewer columns still, and an earlier
            // literal would hit fewer configurations alone.
            if (!extend(depth, literal)) continue;
            (plain ? plain_ : negated_) |= bit;
            chosen_[depth] = literal;
            search(depth + 1);
            (plain ? plain_ : negated_) &= ~bit;
            // Later branches may use this literal again; the sets that hold
            // it together with a later one are found there.
            (plain ? candidatePlain_ : candidateNegated_) |= bit;
        }
        candidatePlain_ = plainBefore;
        candidateNegated_ = negatedBefore;
    }

    // The columns the term found at `depth` covers: those every literal holds in.
    void recordCovers(unsigned depth) {
        const SparseWord* covered = coveredAt(depth);
        for (std::uint32_t j = 0; j < coveredCounts_[depth]; ++j)
            for (std::uint64_t rest = covered[j].bits; rest != 0; rest &= rest - 1)
                coverColumns_.push_back(static_cast<std::uint32_t>(std::size_t{covered[j].word} * 64 +
                                                                   static_cast<std::size_t>(std::countr_zero(rest))));
        // The chart addresses its covers with 32 bits.
        if (coverColumns_.size() >= ~std::uint32_t{0}) throw BudgetExceeded{};
        coverStart_.push_back(static_cast<std::uint32_t>(coverColumns_.size()));
    }

    // The bits of the `count` words from `from` outside `mask`, as the words
    // still holding any, into `to`, and the members left with some into
    // `keeping`; returns how many words. One pass over every member's words
    // costs less than a pass per member that may stop early.
    static std::uint32_t keepOutside(const CriticalWord* __restrict from, std::uint32_t count,
                                     const std::uint64_t* __restrict mask, CriticalWord* __restrict to,
                                     std::uint64_t& keeping) {
        std::uint32_t kept = 0;
        std::uint64_t members = 0;
        for (std::uint32_t j = 0; j < count; ++j) {
            const CriticalWord entry = from[j];
            const std::uint64_t bits = entry.bits & ~mask[entry.word];
            to[kept] = {entry.word, entry.member, bits};
            kept += bits != 0 ? 1 : 0;
            members |= std::uint64_t{bits != 0} << entry.member;
        }
        keeping = members;
        return kept;
    }

    // Fills the state of depth + 1 for adding `literal`; false when the terms
    // below would cover no column, or an earlier literal would no longer be
    // the only one to hit anything.
    bool extend(unsigned depth, unsigned literal) {
        if (pruning_) {
            const SparseWord* from = coveredAt(depth);
            const std::uint32_t count = coveredCounts_[depth];
            SparseWord* to = coveredAt(depth + 1);
            const std::uint64_t* agree = agree_.data() + literal * columnWords_;
            std::uint32_t kept = 0;
            std::uint64_t live = 0;
            for (std::uint32_t j = 0; j < count; ++j) {
                const std::uint64_t bits = from[j].bits & agree[from[j].word];
                to[kept] = {from[j].word, bits};
                kept += bits != 0 ? 1 : 0;
                if (!live_.empty()) live |= bits & live_[from[j].word];
            }
            if (kept == 0 || (!live_.empty() && live == 0)) return false;
            coveredCounts_[depth + 1] = kept;
        }
        const std::uint64_t* hits = hitsOf(literal);
        CriticalWord* critical = criticalAt(depth + 1);
        std::uint32_t kept = 0;
        if (depth > 0) {
            std::uint64_t keeping = 0;
            kept = keepOutside(criticalAt(depth), criticalCounts_[depth], hits, critical, keeping);
            if (keeping != (std::uint64_t{1} << depth) - 1) return false;
        }
        // The new member's critical points are the uncovered points it hits.
        const SparseWord* uncovered = uncoveredAt(depth);
        const std::uint32_t count = uncoveredCounts_[depth];
        SparseWord* next = uncoveredAt(depth + 1);
        std::uint32_t left = 0;
        for (std::uint32_t j = 0; j < count; ++j) {
            const std::uint32_t w = uncovered[j].word;
            const std::uint64_t hit = uncovered[j].bits & hits[w];
            const std::uint64_t missed = uncovered[j].bits & ~hits[w];
            critical[kept] = {w, depth, hit};
            kept += hit != 0 ? 1 : 0;
            next[left] = {w, missed};
            left += missed != 0 ? 1 : 0;
        }
        criticalCounts_[depth + 1] = kept;
        uncoveredCounts_[depth + 1] = left;
        return true;
    }

    unsigned n_;
    std::uint32_t full_;
    std::vector<std::uint32_t> points_;
    std::size_t words_;
    std::size_t columnWords_;
    bool pruning_;
    MemoryBudget& budget_;
    std::size_t baseBytes_;
    Progress* progress_;
    std::size_t workBytes_ = 0;
    std::vector<std::uint64_t> agree_;  // per literal, the columns where it holds
    std::vector<std::uint64_t> hits_;   // per literal, the points it hits
    // Given the live columns: their bits, and every column's literals.
    std::vector<std::uint64_t> live_;
    std::vector<std::uint32_t> columnOnes_;
    std::vector<std::uint32_t> columnZeros_;
    bool restricted_ = false;  // the candidates are held to shared literals above
    // Where they were, to those literals, and whether row dominance removes the terms below.
    enum class Verdict : std::uint8_t { Unknown, Kept, Removed };
    unsigned restrictedDepth_ = 0;
    std::uint32_t restrictedOnes_ = 0;
    std::uint32_t restrictedZeros_ = 0;
    Verdict restrictedVerdict_ = Verdict::Unknown;
    // Given the live columns: per column, whether it pairs with another (see
    // pairsWithAnother); room for the columns that might extend a set, and
    // for counting the literals that hit each configuration.
    enum class Pairing : std::uint8_t { Unknown, Alone, Paired };
    std::vector<Pairing> pairs_;
    std::vector<std::uint32_t> missedBy_;  // per column, a point its last extension missed
    std::vector<std::uint64_t> candidates_;
    static constexpr std::uint32_t kNoColumn = ~std::uint32_t{0};
    std::array<std::uint32_t, 8> recentExtenders_;
    VerdictCache verdicts_;
    std::size_t nextRecent_ = 0;
    // Per depth, as the words holding any: the columns every chosen literal
    // holds in, and the points no chosen literal hits.
    std::vector<SparseWord> covered_;
    std::vector<std::uint32_t> coveredCounts_;
    std::vector<SparseWord> uncovered_;
    std::vector<std::uint32_t> uncoveredCounts_;
    // Per depth, the points only one member hits, as the words that hold
    // any, each member's together: they shrink fast with depth, and a member
    // is checked against the words it still has rather than against every word.
    std::vector<CriticalWord> critical_;
    std::vector<std::uint32_t> criticalCounts_;
    std::uint32_t candidatePlain_ = 0;
    std::uint32_t candidateNegated_ = 0;
    std::uint32_t plain_ = 0;
    std::uint32_t negated_ = 0;
    std::vector<unsigned> chosen_;  // per depth, the literal taken there
    std::vector<TermMasks> primes_;
    // Given columns, per term found, where its covered columns start in coverColumns_.
    std::vector<std::uint32_t> coverStart_;
    std::vector<std::uint32_t> coverColumns_;
};

// The direct search pays per configuration outside the true set, the rounds per
// term they make; the direct search wins by far once the true set is nearly
// everything.
bool preferTransversals(std::size_t trueCount, std::size_t outsideCount) {
    return outsideCount * 8 <= trueCount && outsideCount <= (std::size_t{1} << 20);
}

// What every part of one search shares.
struct Search {
    const MinimiserInput& input;
    MemoryBudget& budget;
    PrimeSearch kind;
    Progress* progress;

    const std::vector<TermMasks>* columns() const { return input.onlyCoveringPrimes ? &input.columns : nullptr; }
};

// The prime implicants of the rounds that cover a column, in their order.
std::vector<TermMasks> keepCovering(std::vector<TermMasks> primes, const Search& search) {
    const std::vector<TermMasks>* columns = search.columns();
    if (columns == nullptr) return primes;
    std::erase_if(primes, [columns](const TermMasks& p) {
        return std::none_of(columns->begin(), columns->end(),
                            [&p](const TermMasks& c) { return (p.ones & ~c.ones) == 0 && (p.zeros & ~c.zeros) == 0; });
    });
    return primes;
}

std::uint32_t reverseBits(std::uint32_t x) {
    x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
    x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
    x = ((x >> 4) & 0x0F0F0F0Fu) | ((x & 0x0F0F0F0Fu) << 4);
    x = ((x >> 8) & 0x00FF00FFu) | ((x & 0x00FF00FFu) << 8);
    return (x >> 16) | (x << 16);
}

// Sorts as comesBeforeInRounds does: by literal count and plain count,
// through a counting pass into one bucket per pair, then within a bucket by
// one key: the ones in the high bits; below them the absent conditions
// reversed and inverted, since the set holding the lowest condition where
// two equal-sized sets differ comes first. Cover lists, when there are,
// follow their terms.
void sortInRoundsOrder(MinimiserOutput& found, unsigned n, MemoryBudget& budget) {
    struct Keyed {
        std::uint64_t key;
        std::uint32_t index;
    };
    std::vector<TermMasks>& terms = found.primes;
    const bool withCovers = !found.coverStart.empty();
    const std::size_t coverBytes =
        withCovers ? (found.coverStart.size() + found.coverColumns.size()) * sizeof(std::uint32_t) : 0;
    if (!budget.fits(terms.size() * (sizeof(Keyed) + 2 * sizeof(TermMasks)) + 2 * coverBytes)) throw BudgetExceeded{};
    if (terms.size() >= ~std::uint32_t{0}) throw BudgetExceeded{};
    const std::uint32_t full = n >= 32 ? ~0u : (1u << n) - 1;
    const auto bucketOf = [](const TermMasks& t) {
        return static_cast<std::size_t>(std::popcount(t.ones | t.zeros)) * 33 +
               static_cast<std::size_t>(std::popcount(t.ones));
    };
    constexpr std::size_t kBuckets = 33 * 33;
    std::vector<std::size_t> bucketStart(kBuckets + 1, 0);
    for (const TermMasks& t : terms) ++bucketStart[bucketOf(t) + 1];
    for (std::size_t b = 0; b < kBuckets; ++b) bucketStart[b + 1] += bucketStart[b];
    std::vector<Keyed> keyed(terms.size());
    {
        std::vector<std::size_t> next(bucketStart.begin(), bucketStart.end() - 1);
        for (std::size_t i = 0; i < terms.size(); ++i) {
            const TermMasks& t = terms[i];
            // The absent conditions fill the top n bits once reversed; the
            // bits below are the same in every key, so shifted out.
            const std::uint64_t absentOrder =
                std::uint64_t{~reverseBits(full & ~(t.ones | t.zeros))} >> (32 - std::min(n, 32u));
            keyed[next[bucketOf(t)]++] = {(std::uint64_t{t.ones} << n) | absentOrder, static_cast<std::uint32_t>(i)};
        }
    }
    // No two terms share a bucket and key, so the order is the same whatever the sort.
    for (std::size_t b = 0; b < kBuckets; ++b)
        std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(bucketStart[b]),
                  keyed.begin() + static_cast<std::ptrdiff_t>(bucketStart[b + 1]),
                  [](const Keyed& x, const Keyed& y) { return x.key < y.key; });
    // Where each term stood, in the new order; the keys are let go first, as
    // the cover lists are copied while both orders are held.
    std::vector<std::uint32_t> order(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].index;
    std::vector<Keyed>().swap(keyed);
    std::vector<TermMasks> sorted;
    sorted.reserve(terms.size());
    for (const std::uint32_t i : order) sorted.push_back(terms[i]);
    terms = std::move(sorted);
    if (!withCovers) return;
    std::vector<std::uint32_t> start;
    std::vector<std::uint32_t> columns;
    start.reserve(found.coverStart.size());
    columns.reserve(found.coverColumns.size());
    start.push_back(0);
    for (const std::uint32_t i : order) {
        columns.insert(columns.end(), found.coverColumns.begin() + found.coverStart[i],
                       found.coverColumns.begin() + found.coverStart[i + 1]);
        start.push_back(static_cast<std::uint32_t>(columns.size()));
    }
    found.coverStart = std::move(start);
    found.coverColumns = std::move(columns);
}

// The direct search on the configurations outside the true set, in increasing order.
MinimiserOutput directSearch(unsigned n, std::vector<std::uint32_t> points, const Search& search,
                             std::size_t baseBytes) {
    const std::vector<TermMasks>* columns = search.columns();
    std::optional<FirstPassPlan> plan;
    if (columns != nullptr && search.input.skipDominatedPrimes) {
        if (!search.budget.fits(baseBytes + 2 * points.size() * sizeof(std::uint32_t))) throw BudgetExceeded{};
        plan = planFirstPass(n, points, *columns, search.progress);
    }
    const bool anyLive =
        plan && std::any_of(plan->live.begin(), plan->live.end(), [](std::uint8_t live) { return live != 0; });
    MinimiserOutput found;
    // With no live column, row dominance has nothing to remove.
    bool rowsReduced = true;
    if (!plan || anyLive) {
        Transversals transversals(n, std::move(points), columns, plan ? &plan->live : nullptr, search.budget, baseBytes,
                                  search.progress);
        found = transversals.run();
        rowsReduced = transversals.keepsOnlyUndominated();
    } else {
        found.coverStart.push_back(0);
    }
    if (plan) {
        // The selected prime implicants cover no live column, so the search
        // left them out; they join with their columns.
        for (const TermMasks& term : plan->selected) {
            found.primes.push_back(term);
            for (std::size_t c = 0; c < columns->size(); ++c)
                if ((term.ones & ~(*columns)[c].ones) == 0 && (term.zeros & ~(*columns)[c].zeros) == 0)
                    found.coverColumns.push_back(static_cast<std::uint32_t>(c));
            found.coverStart.push_back(static_cast<std::uint32_t>(found.coverColumns.size()));
        }
    }
    sortInRoundsOrder(found, n, search.budget);
    if (plan) {
        ChartFirstPass pass;
        for (const TermMasks& term : plan->selected) {
            const auto at =
                std::lower_bound(found.primes.begin(), found.primes.end(), term,
                                 [n](const TermMasks& a, const TermMasks& b) { return comesBeforeInRounds(a, b, n); });
            assert(at != found.primes.end() && *at == term);
            pass.selectedRows.push_back(static_cast<std::uint32_t>(at - found.primes.begin()));
        }
        pass.dominatingColumns = std::move(plan->dominating);
        pass.rowsReduced = rowsReduced;
        found.firstPass = std::move(pass);
    }
    return found;
}

MinimiserOutput primesFromOrderedSet(unsigned n, const BitVector& startSet, std::size_t startCount,
                                     const Search& search, std::size_t baseBytes) {
    MinimiserOutput output;
    MemoryBudget& budget = search.budget;
    const std::size_t configurations = startSet.size();
    const std::size_t outside = configurations - startCount;
    const bool direct = search.kind == PrimeSearch::Transversals ||
                        (search.kind == PrimeSearch::Automatic && preferTransversals(startCount, outside));
    if (direct) {
        std::vector<std::uint32_t> points;
        if (!budget.fits(baseBytes + outside * sizeof(std::uint32_t))) throw BudgetExceeded{};
        points.reserve(outside);
        for (std::size_t c = 0; c < configurations; ++c)
            if (!startSet.test(c)) points.push_back(static_cast<std::uint32_t>(c));
        output = directSearch(n, std::move(points), search, baseBytes);
    } else {
        const std::uint32_t full = (1u << n) - 1;
        std::vector<TermKey> terms;
        if (!budget.fits(baseBytes + startCount * sizeof(TermKey))) throw BudgetExceeded{};
        terms.reserve(startCount);
        startSet.forEachSetBit([&](std::size_t c) {
            const auto ones = static_cast<std::uint32_t>(c);
            terms.push_back(keyOf(ones, full & ~ones));
        });
        Rounds rounds(n, budget, baseBytes + terms.size() * sizeof(TermKey), search.progress);
        output.primes = keepCovering(rounds.run(terms), search);
    }
    return output;
}

// Sorted configurations without repeats.
std::vector<std::uint32_t> sortedUnique(std::vector<std::uint32_t> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

MinimiserOutput findFromConfigurations(const Search& search) {
    const MinimiserInput& input = search.input;
    MemoryBudget& budget = search.budget;
    const unsigned n = input.conditions;
    const std::size_t configurations = std::size_t{1} << n;
    MinimiserOutput output;
    const bool expands =
        std::any_of(input.rows.begin(), input.rows.end(), [](const MinimiserRow& row) { return row.dontCares != 0; });
    if (input.remaindersTrue && !expands && search.kind != PrimeSearch::Rounds) {
        // Each row is one configuration: the configurations outside the true
        // set are those of rows outside it that no true row shares, and can
        // be listed without a bit per configuration.
        if (!budget.fits(input.rows.size() * 2 * sizeof(std::uint32_t))) throw BudgetExceeded{};
        std::vector<std::uint32_t> trueRows;
        std::vector<std::uint32_t> otherRows;
        for (const MinimiserRow& row : input.rows) (row.inTrueSet ? trueRows : otherRows).push_back(row.ones);
        trueRows = sortedUnique(std::move(trueRows));
        otherRows = sortedUnique(std::move(otherRows));
        std::vector<std::uint32_t> points;
        std::set_difference(otherRows.begin(), otherRows.end(), trueRows.begin(), trueRows.end(),
                            std::back_inserter(points));
        const std::size_t startCount = configurations - points.size();
        if (startCount == 0) {
            output.status = MinimiserStatus::EmptyTrueSet;
            return output;
        }
        if (points.empty()) {
            output.status = MinimiserStatus::AllConfigurations;
            return output;
        }
        if (search.kind == PrimeSearch::Transversals || preferTransversals(startCount, points.size())) {
            const std::size_t baseBytes = input.rows.size() * 2 * sizeof(std::uint32_t);
            return directSearch(n, std::move(points), search, baseBytes);
        }
    }
    std::size_t baseBytes = 2 * BitVector::wordCount(configurations) * sizeof(std::uint64_t);
    if (!budget.fits(baseBytes)) throw BudgetExceeded{};
    BitVector trueSet(configurations);
    {
        BitVector seen(configurations);
        for (const MinimiserRow& row : input.rows) {
            BitVector& target = row.inTrueSet ? trueSet : seen;
            // Every configuration the row stands for: its ones plus any subset
            // of its don't-care conditions.
            for (std::uint32_t extra = row.dontCares;; extra = (extra - 1) & row.dontCares) {
                target.set(row.ones | extra);
                if (extra == 0) break;
            }
        }
        if (input.remaindersTrue) {
            std::vector<std::uint64_t>& words = trueSet.words();
            const std::vector<std::uint64_t>& seenWords = seen.words();
            for (std::size_t w = 0; w < words.size(); ++w) words[w] |= ~seenWords[w];
            if (configurations % 64 != 0) words.back() &= (std::uint64_t{1} << (configurations % 64)) - 1;
        }
    }
    baseBytes /= 2;
    const std::size_t startCount = trueSet.count();
    if (startCount == 0) {
        output.status = MinimiserStatus::EmptyTrueSet;
        return output;
    }
    if (startCount >= configurations) {
        output.status = MinimiserStatus::AllConfigurations;
        return output;
    }
    return primesFromOrderedSet(n, trueSet, startCount, search, baseBytes);
}

MinimiserOutput findFromRows(const Search& search) {
    const MinimiserInput& input = search.input;
    MemoryBudget& budget = search.budget;
    const unsigned n = input.conditions;
    const std::size_t configurations = std::size_t{1} << n;
    const std::uint32_t full = static_cast<std::uint32_t>(configurations - 1);
    MinimiserOutput output;
    std::vector<TermKey> terms;
    bool ordered = true;
    for (const MinimiserRow& row : input.rows) {
        if (!row.inTrueSet) continue;
        const bool complete = (row.ones & row.zeros) == 0 && (row.ones | row.zeros) == full;
        if (!complete || (!terms.empty() && onesOf(terms.back()) >= row.ones)) ordered = false;
        terms.push_back(keyOf(row.ones, row.zeros));
    }
    if (terms.empty()) {
        output.status = MinimiserStatus::EmptyTrueSet;
        return output;
    }
    if (terms.size() >= configurations) {
        output.status = MinimiserStatus::AllConfigurations;
        return output;
    }
    const std::size_t baseBytes = terms.size() * sizeof(TermKey);
    if (!budget.fits(baseBytes)) throw BudgetExceeded{};
    if (ordered) {
        const std::size_t outside = configurations - terms.size();
        if (search.kind == PrimeSearch::Transversals ||
            (search.kind == PrimeSearch::Automatic && preferTransversals(terms.size(), outside))) {
            if (!budget.fits(baseBytes + BitVector::wordCount(configurations) * sizeof(std::uint64_t)))
                throw BudgetExceeded{};
            BitVector startSet(configurations);
            for (TermKey key : terms) startSet.set(onesOf(key));
            const Search direct{input, budget, PrimeSearch::Transversals, search.progress};
            return primesFromOrderedSet(n, startSet, terms.size(), direct, baseBytes);
        }
    }
    Rounds rounds(n, budget, baseBytes, search.progress);
    output.primes = keepCovering(rounds.run(terms), search);
    return output;
}

}  // namespace

bool comesBeforeInRounds(const TermMasks& a, const TermMasks& b, unsigned conditions) {
    const int literalsA = std::popcount(a.ones | a.zeros);
    const int literalsB = std::popcount(b.ones | b.zeros);
    if (literalsA != literalsB) return literalsA < literalsB;
    const int plainA = std::popcount(a.ones);
    const int plainB = std::popcount(b.ones);
    if (plainA != plainB) return plainA < plainB;
    if (a.ones != b.ones) return a.ones < b.ones;
    const std::uint32_t full = conditions >= 32 ? ~0u : (1u << conditions) - 1;
    const std::uint32_t absentA = full & ~(a.ones | a.zeros);
    const std::uint32_t absentB = full & ~(b.ones | b.zeros);
    // Two sorted lists of equal length first differ where the smallest
    // condition in only one of them stands; the list holding it is smaller.
    const std::uint32_t differ = absentA ^ absentB;
    return (absentA & differ & (~differ + 1)) != 0;
}

bool rowMatchesConditions(const MinimiserRow& row, unsigned conditions) {
    const std::uint32_t full = conditions >= 32 ? ~0u : (1u << conditions) - 1;
    const bool disjoint =
        (row.ones & row.zeros) == 0 && (row.ones & row.dontCares) == 0 && (row.zeros & row.dontCares) == 0;
    return disjoint && (row.ones | row.zeros | row.dontCares) == full;
}

MinimiserOutput findPrimeImplicants(const MinimiserInput& input, MemoryBudget& budget, PrimeSearch search,
                                    Progress* progress) {
    assert(input.conditions <= kMaxMinimiserConditions);
    MinimiserOutput output;
    if (input.conditions > kMaxMinimiserConditions) {
        output.status = MinimiserStatus::OutOfMemory;
        return output;
    }
    // Configurations are expanded from the rows' condition sets into tables of
    // 2^n entries: a row with another number of conditions would reach past them.
    for (const MinimiserRow& row : input.rows) {
        if (!rowMatchesConditions(row, input.conditions)) {
            output.status = MinimiserStatus::MismatchedRow;
            return output;
        }
    }
    try {
        const Search context{input, budget, search, progress};
        if (input.dontCareConditions || input.remaindersTrue) return findFromConfigurations(context);
        return findFromRows(context);
    } catch (const BudgetExceeded&) {
    } catch (const std::bad_alloc&) {
    }
    output.primes.clear();
    output.status = MinimiserStatus::OutOfMemory;
    return output;
}

}  // namespace setcalc::classic
