// The sufficiency analysis and its reports; see sufficiency.h.
//
// The candidates are walked depth first, each term made from its parent by
// one more literal, so that a crisp candidate's rows are one AND of bit sets
// and a fuzzy candidate's memberships one minimum per case. The terms kept
// are then sorted into the order of the stated enumeration (subsets of
// conditions as increasing bit masks, within one subset the signs as
// increasing numbers), which is what every list the analysis keeps follows.
#include "classic/sufficiency.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <new>

#include "classic/outcome_classification.h"
#include "minimise/pi_chart.h"
#include "classic/report_format.h"
#include "classic/solution_report.h"
#include "classic/test_parameters.h"

namespace setcalc::classic {

namespace {

// A full-length fuzzy term becomes a remainder only when its greatest membership over all cases is
// at most this, on the 0 to 100 scale. For example, a greatest membership of 50 qualifies and one
// of 51 does not.
constexpr std::int32_t kRemainderMembershipLimit = 50;

// What one candidate covers.
struct CandidateCounts {
    std::uint64_t consistent = 0;    // S
    std::uint64_t tested = 0;        // Q
    std::uint64_t inconsistent = 0;  // R (crisp)
    // Only FuzzyCandidates::extend fills this. The crisp counts leave it at 0.
    std::int32_t greatest = 0;       // greatest membership (fuzzy)
};

// Crisp candidates: the table rows as bit sets, one per literal.
class CrispCandidates {
public:
    // Each crisp row's cases are first split by outcome code. Codes whose bit is set in
    // oneMatrixClasses count as consistent, and the other present codes count as inconsistent. The
    // rows are then laid out as bit sets.
    CrispCandidates(const MinResult& result, std::uint32_t conditions) {
        const ClassicTable& table = *result.table;
        for (const ConfigRow& row : table.crispRows) {
            std::uint64_t consistent = 0;
            std::uint64_t inconsistent = 0;
            for (std::uint32_t code : {kOutcome0, kOutcome1, kOutcomeDontCare}) {
                // Outcome codes the row does not carry add nothing, even if row.cases holds a
                // value for them.
                if ((row.outcomes & outcomeBit(code)) == 0) continue;
                ((result.oneMatrixClasses & (1u << code)) != 0 ? consistent : inconsistent) += row.cases[code];
            }
            consistent_.push_back(consistent);
            inconsistent_.push_back(inconsistent);
        }
        const std::size_t rows = consistent_.size();
        // One bit per row, rounded up to whole words. For example, 130 rows take 3 words.
        words_ = (rows + 63) / 64;
        // There is one block of words_ words per condition and sign, at (condition * 2 + sign) *
        // words_.
        literals_.assign(std::size_t{conditions} * 2 * words_, 0);
        // There are conditions + 1 levels, since a path holds at most one literal per condition.
        // Only level 0 is filled here; extend writes the rest.
        levels_.assign((std::size_t{conditions} + 1) * words_, 0);
        std::size_t r = 0;
        for (const ConfigRow& row : table.crispRows) {
            for (std::uint32_t i = 0; i < conditions; ++i) {
                const CondSet bit = CondSet{1} << i;
                // Row r goes into the negated set when condition i is in its zeros, and into the
                // plain set when it is in its ones. A row in neither is left out of both literal
                // sets for that condition.
                if (row.zeros & bit) literal(i, kNegated)[r / 64] |= std::uint64_t{1} << (r % 64);
                if (row.ones & bit) literal(i, kPlain)[r / 64] |= std::uint64_t{1} << (r % 64);
            }
            // Level 0 is the empty term, which holds every row.
            levels_[r / 64] |= std::uint64_t{1} << (r % 64);
            ++r;
        }
    }

    // Level k + 1 becomes level k with the literal added; returns its counts.
    CandidateCounts extend(std::uint32_t k, std::uint32_t condition, Sign sign) {
        // The child level is overwritten with parent AND literal, so level k must already hold the
        // current path's parent. The counts then sum the per-row totals of every row left in the
        // child.
        const std::uint64_t* parent = levels_.data() + std::size_t{k} * words_;
        std::uint64_t* child = levels_.data() + std::size_t{k + 1} * words_;
        const std::uint64_t* add = literal(condition, sign);
        CandidateCounts counts;
        for (std::size_t w = 0; w < words_; ++w) {
            child[w] = parent[w] & add[w];
            // Each pass clears the lowest set bit, and countr_zero gives its position. For
            // example, a word 0b1010 yields rows w*64+1 and then w*64+3.
            for (std::uint64_t rest = child[w]; rest != 0; rest &= rest - 1) {
                const std::size_t r = w * 64 + static_cast<std::size_t>(std::countr_zero(rest));
                counts.consistent += consistent_[r];
                counts.inconsistent += inconsistent_[r];
            }
        }
        // Q = S + R, so S <= Q always holds for crisp candidates.
        counts.tested = counts.consistent + counts.inconsistent;
        return counts;
    }

    // True when level k covers no row (so no longer term covers one).
    bool coversNothing(std::uint32_t k) const {
        // This reads level k, so it is only meaningful right after extend(k - 1, ...) has written
        // it on the current path.
        const std::uint64_t* level = levels_.data() + std::size_t{k} * words_;
        return std::all_of(level, level + words_, [](std::uint64_t w) { return w == 0; });
    }

private:
    // Sign is added as an offset within a condition's pair of blocks, so its two values must act
    // as 0 and 1.
    std::uint64_t* literal(std::uint32_t condition, Sign sign) {
        return literals_.data() + (std::size_t{condition} * 2 + sign) * words_;
    }

    std::size_t words_ = 0;
    // The number of cases per row in the one-matrix outcome classes, indexed by row.
    std::vector<std::uint64_t> consistent_;
    // The number of cases per row in the other present outcome classes, indexed by row.
    std::vector<std::uint64_t> inconsistent_;
    std::vector<std::uint64_t> literals_;  // by condition and sign
    std::vector<std::uint64_t> levels_;    // the rows of the terms on the current path, by length
};

// Fuzzy candidates: each case's membership, one literal at a time.
class FuzzyCandidates {
public:
    // Scores are taken on a 0 to 100 scale. A negated literal is 100 minus the score; for example,
    // a score of 70 gives 70 plain and 30 negated. Every level starts at 100, so level 0 gives the
    // empty term full membership in every case.
    FuzzyCandidates(const ClassicTable& table, std::uint32_t conditions) {
        for (const FuzzyRow& row : table.fuzzyRows) outcome_.push_back(static_cast<std::uint8_t>(row.outcomeScore));
        cases_ = outcome_.size();
        literals_.assign(std::size_t{conditions} * 2 * cases_, 0);
        levels_.assign((std::size_t{conditions} + 1) * cases_, 100);
        std::size_t c = 0;
        for (const FuzzyRow& row : table.fuzzyRows) {
            for (std::uint32_t i = 0; i < conditions; ++i) {
                literals_[(std::size_t{i} * 2 + kNegated) * cases_ + c] =
                    static_cast<std::uint8_t>(100 - row.conditionScores[i]);
                literals_[(std::size_t{i} * 2 + kPlain) * cases_ + c] =
                    static_cast<std::uint8_t>(row.conditionScores[i]);
            }
            ++c;
        }
    }

    CandidateCounts extend(std::uint32_t k, std::uint32_t condition, Sign sign) {
        // The parent and child are distinct blocks of levels_, at k and k + 1, so the restrict
        // promise holds as long as the caller passes one level at a time.
        const std::uint8_t* __restrict parent = levels_.data() + std::size_t{k} * cases_;
        std::uint8_t* __restrict child = levels_.data() + std::size_t{k + 1} * cases_;
        const std::uint8_t* __restrict add = literals_.data() + (std::size_t{condition} * 2 + sign) * cases_;
        const std::uint8_t* __restrict y = outcome_.data();
        std::uint32_t tested = 0;
        std::uint32_t consistent = 0;
        std::uint8_t greatest = 0;
        const std::size_t cases = cases_;
        for (std::size_t c = 0; c < cases; ++c) {
            // Fuzzy AND is the minimum. For example, a parent of 80 and a literal of 60 give 60.
            // With an outcome of 70, that case is tested and consistent; with an outcome of 50, it
            // is only tested.
            const std::uint8_t m = std::min(parent[c], add[c]);
            child[c] = m;
            // A case counts as tested when its membership is above 0. The bitwise & on two bools
            // below avoids a branch.
            tested += m > 0;
            consistent += (m > 0) & (m <= y[c]);
            greatest = std::max(greatest, m);
        }
        CandidateCounts counts;
        counts.tested = tested;
        counts.consistent = consistent;
        counts.greatest = greatest;
        return counts;
    }

    bool coversNothing(std::uint32_t k) const {
        const std::uint8_t* level = levels_.data() + std::size_t{k} * cases_;
        return std::all_of(level, level + cases_, [](std::uint8_t m) { return m == 0; });
    }

    // Per case, the greatest membership in any of the terms (0 without any).
    std::vector<std::uint8_t> bestMemberships(const std::vector<PrimeImplicant>& terms) const {
        // The memberships are recomputed from the literals for each term, because levels_ only
        // holds the current walk path. An empty list leaves every case at 0.
        std::vector<std::uint8_t> best(cases_, 0);
        std::vector<std::uint8_t> m(cases_);
        const std::size_t cases = cases_;
        for (const PrimeImplicant& term : terms) {
            memberships(term, m.data());
            for (std::size_t c = 0; c < cases; ++c) best[c] = std::max(best[c], m[c]);
        }
        return best;
    }

    // Per term, whether its membership equals `best` in some case.
    std::vector<bool> termsReaching(const std::vector<PrimeImplicant>& terms,
                                    const std::vector<std::uint8_t>& best) const {
        // A term counts as reaching when at least one case has a membership equal to that case's
        // best.
        std::vector<bool> reaching(terms.size(), false);
        std::vector<std::uint8_t> m(cases_);
        for (std::size_t t = 0; t < terms.size(); ++t) {
            memberships(terms[t], m.data());
            std::uint32_t equal = 0;
            for (std::size_t c = 0; c < m.size(); ++c) equal += m[c] == best[c];
            reaching[t] = equal > 0;
        }
        return reaching;
    }

private:
    // Each case's membership in the term: the minimum of its literals, from 100.
    void memberships(const PrimeImplicant& term, std::uint8_t* __restrict m) const {
        // A local count: byte stores could alias the member, which stops vectorising.
        const std::size_t cases = cases_;
        // The fill starts each case at 100, the membership of the empty term, and each literal
        // then lowers it by a minimum.
        std::fill(m, m + cases, std::uint8_t{100});
        for (CondSet rest = term.ones | term.zeros; rest != 0; rest &= rest - 1) {
            const auto i = static_cast<std::uint32_t>(std::countr_zero(rest));
            // Conditions in ones use the plain literal; those only in zeros use the negated one.
            const Sign sign = (term.ones >> i) & 1u ? kPlain : kNegated;
            const std::uint8_t* __restrict add = literals_.data() + (std::size_t{i} * 2 + sign) * cases_;
            for (std::size_t c = 0; c < cases; ++c) m[c] = std::min(m[c], add[c]);
        }
    }

    std::size_t cases_ = 0;
    // The outcome score per case, in fuzzyRows order.
    std::vector<std::uint8_t> outcome_;
    // Literal memberships by condition and sign, in the same layout as CrispCandidates::literals_,
    // one byte per case.
    std::vector<std::uint8_t> literals_;
    // Memberships of the terms on the current path, by length, one block of cases_ bytes per
    // level.
    std::vector<std::uint8_t> levels_;
};

// Whole percentage (0 to 100) as a fraction with two decimals.
std::string fraction(std::int32_t percent) { return formatFixed(percent / 100.0, 2, 1); }

// Argument order matters: the first term is asked whether it covers the second.
bool termCovers(const PrimeImplicant& term, const PrimeImplicant& other) {
    return term.covers(other.ones, other.zeros);
}

// Sort key of the stated enumeration: length, then the subset of conditions,
// then the signs (for one subset, the plain conditions read as a number).
bool enumerationOrder(const PrimeImplicant& a, const PrimeImplicant& b) {
    if (a.literals != b.literals) return a.literals < b.literals;
    // Example of the middle key: with equal lengths, a term over conditions {0,1} (mask 0b011)
    // sorts before one over {2} (0b100). For subset 0b011, ones 0b01 sorts before ones 0b10.
    const CondSet subsetA = a.ones | a.zeros;
    const CondSet subsetB = b.ones | b.zeros;
    if (subsetA != subsetB) return subsetA < subsetB;
    return a.ones < b.ones;
}

// One walk over all candidate terms. visit fills the three public lists in walk order, not
// enumeration order, so runSufficiencyAnalysis sorts them afterwards.
class SufficiencyRun {
public:
    SufficiencyRun(MinResult& result, const SufficiencyOptions& options, MemoryBudget& budget, Progress* progress)
        : result_(result),
          table_(*result.table),
          options_(options),
          budget_(budget),
          progress_(progress),
          conditions_(table_.conditions),
          tails_(result.sufficiencyProportion) {
        // Required literals are only enforced during the walk for crisp tables, or when necessity
        // was tested veristically. Otherwise both masks stay 0 and filter nothing.
        const bool skipForNecessity = !table_.fuzzy || result.necessityKind == TestKind::Veristic;
        if (skipForNecessity) {
            requiredPresent_ = result.necessaryPresent & ~result.excludedPresent;
            requiredAbsent_ = result.necessaryAbsent & ~result.excludedAbsent;
        }
        // Each condition is absent, negated or plain, minus the empty term. For example, 4
        // conditions give 3^4 - 1 = 80 candidates.
        total_ = std::pow(3.0, conditions_) - 1.0;
    }

    // Walks every candidate; false when the kept terms outgrow the budget.
    template <typename Candidates>
    bool walk(Candidates& candidates) {
        // The walk starts at condition 0 from level 0, the empty term.
        walkFrom(candidates, 0, 0, 0, 0);
        return !outOfMemory_;
    }

    std::vector<PrimeImplicant> passed;
    std::vector<PrimeImplicant> near;
    std::vector<PrimeImplicant> remainders;

private:
    template <typename Candidates>
    void walkFrom(Candidates& candidates, std::uint32_t first, std::uint32_t k, CondSet ones, CondSet zeros) {
        // A term is only extended by conditions after its last, so each term is visited once. For
        // 2 conditions the order is 0-, 0-1-, 0-1+, 0+, 0+1-, 0+1+, 1-, 1+, which is 8 = 3^2 - 1
        // terms.
        for (std::uint32_t j = first; j < conditions_ && !outOfMemory_; ++j) {
            const CondSet bit = CondSet{1} << j;
            for (Sign sign : {kNegated, kPlain}) {
                const CondSet childOnes = sign == kPlain ? ones | bit : ones;
                const CondSet childZeros = sign == kNegated ? zeros | bit : zeros;
                // This overwrites level k + 1. Deeper recursion only writes higher levels, so
                // level k is still intact for the next sibling.
                const CandidateCounts counts = candidates.extend(k, j, sign);
                visit(childOnes, childZeros, k + 1, counts);
                // Nothing follows the last condition, so there are no longer terms to walk.
                if (j + 1 == conditions_) continue;
                // Below a term that covers nothing only remainders can turn up.
                if (!options_.assume && candidates.coversNothing(k + 1)) {
                    // The pruned terms are still counted for progress. For example, with 4
                    // conditions and j = 1, 3^2 - 1 = 8 terms are skipped.
                    skipped_ += descendants(j);
                    continue;
                }
                walkFrom(candidates, j + 1, k + 1, childOnes, childZeros);
            }
        }
    }

    // Terms made from a term whose last condition is j by adding more literals.
    double descendants(std::uint32_t j) const { return std::pow(3.0, conditions_ - j - 1) - 1.0; }

    void visit(CondSet ones, CondSet zeros, std::uint32_t k, const CandidateCounts& counts) {
        // The mask makes this true on every 65536th visit.
        if ((++visited_ & 0xFFFF) == 0) tick();
        // The term must contain every required literal. For example, requiredPresent 0b100 with
        // ones 0b011 is skipped.
        if ((requiredPresent_ & ~ones) != 0 || (requiredAbsent_ & ~zeros) != 0) return;
        for (const PrimeImplicant& excluded : result_.excludedAssumptions) {
            // The term is skipped when all its literals appear in the excluded assumption, that
            // is, when it covers that assumption.
            if ((ones & ~excluded.ones) == 0 && (zeros & ~excluded.zeros) == 0) return;
        }
        PrimeImplicant term;
        term.ones = ones;
        term.zeros = zeros;
        term.literals = k;
        // Only terms with at least one consistent case are tested. Since S <= Q in both kinds, Q >
        // 0 here and the ratio below is safe.
        if (counts.consistent > 0) {
            const auto S = static_cast<std::uint32_t>(counts.consistent);
            const auto Q = static_cast<std::uint32_t>(counts.tested);
            term.counts = {S, Q, 0};
            const TestKind kind = result_.sufficiencyKind;
            // TestKind::Both sets both flags; each of the other two kinds sets one.
            const bool probabilistic = kind != TestKind::Veristic;
            const bool veristic = kind != TestKind::Probabilistic;
            bool passes = true;
            if (veristic) {
                // For fuzzy terms, every tested case must be consistent; for crisp terms, no
                // inconsistent case may occur.
                const bool allConsistent = table_.fuzzy ? S == Q : counts.inconsistent == 0;
                passes = allConsistent && S >= result_.sufficiencyMinimum;
            }
            if (passes && probabilistic) passes = tails_.p(S, Q) < result_.sufficiencyLevel;
            if (passes) {
                keep(passed, term);
            } else if (options_.verbose && static_cast<double>(S) / Q >= result_.nearThreshold) {
                keep(near, term);
            }
        }
        // Remainders are only full-length terms. For crisp tables they must have no cases; for
        // fuzzy tables their greatest membership must be at most the limit. A fuzzy term can
        // therefore land in both passed and remainders.
        if (options_.assume && k == conditions_) {
            if (table_.fuzzy ? counts.greatest <= kRemainderMembershipLimit : counts.tested == 0) {
                term.counts = {};
                // Counts are cleared and the greatest membership is kept in workValue for the
                // reports.
                term.workValue = counts.greatest;
                keep(remainders, term);
            }
        }
    }

    // The budget is only consulted when push_back would reallocate. The request counts the list's
    // current entries a second time on top of every kept term. A refusal or bad_alloc sets
    // outOfMemory_, which ends every walkFrom loop.
    void keep(std::vector<PrimeImplicant>& list, const PrimeImplicant& term) {
        if (list.size() == list.capacity()) {
            const std::size_t kept = passed.size() + near.size() + remainders.size();
            if (!budget_.fits((kept + list.size() + 1) * sizeof(PrimeImplicant))) {
                outOfMemory_ = true;
                return;
            }
        }
        try {
            list.push_back(term);
        } catch (const std::bad_alloc&) {
            outOfMemory_ = true;
        }
    }

    // Called every 65536 candidates, so the clock is read each time.
    void tick() {
        // Without a progress sink there is nothing to report. The text is passed as a lambda, so
        // it is only built if report calls it.
        if (progress_ == nullptr) return;
        progress_->report([this] {
            // Pruned terms count as done. For example, with 12 conditions (total_ 531440), visited
            // 65536 plus skipped 14464 shows 15%.
            const double done = static_cast<double>(visited_) + skipped_;
            return formatFixed(100.0 * done / total_, 0, 1) + "% of " + formatFixed(total_, 0, 1) +
                   " candidate terms tested";
        });
    }

    MinResult& result_;
    const ClassicTable& table_;
    const SufficiencyOptions& options_;
    MemoryBudget& budget_;
    Progress* progress_;
    const std::uint32_t conditions_;
    const TailTable tails_;
    CondSet requiredPresent_ = 0;
    CondSet requiredAbsent_ = 0;
    bool outOfMemory_ = false;
    std::uint64_t visited_ = 0;
    // This is a double, because the pruned counts come from pow and can exceed integer ranges for
    // many conditions.
    double skipped_ = 0.0;
    double total_ = 0.0;
};

// Number of terms over n conditions (3^n), or 0 when too many for the lattice.
std::size_t latticeSize(std::uint32_t conditions) {
    // Above 16 conditions the lattice would need more than 3^16 = 43046721 cells, so 0 signals
    // that the lattice search is unavailable.
    if (conditions > 16) return 0;
    std::size_t size = 1;
    for (std::uint32_t i = 0; i < conditions; ++i) size *= 3;
    return size;
}

// A term's place in the lattice: digit i is 0 (condition i absent from the
// term), 1 (negated) or 2 (plain). Dropping a literal lowers the index.
std::size_t latticeIndex(const PrimeImplicant& term, std::uint32_t conditions) {
    std::size_t index = 0;
    // Condition 0 is the least significant digit. For example, with 2 conditions, condition 0
    // plain and condition 1 negated give 1 * 3 + 2 = 5.
    for (std::uint32_t i = conditions; i-- > 0;) {
        const CondSet bit = CondSet{1} << i;
        index = index * 3 + ((term.ones & bit) ? 2 : (term.zeros & bit) ? 1 : 0);
    }
    return index;
}

// Moves the remainders covered by `term` and not yet taken to the assumption list.
void takeRemainders(MinResult& result, const PrimeImplicant& term, std::vector<PrimeImplicant>& remainders,
                    std::vector<bool>& taken, std::size_t& left) {
    // Each remainder goes to at most one term, the first covering one in call order. The scan
    // stops as soon as none are left.
    for (std::size_t r = 0; r < remainders.size() && left > 0; ++r) {
        if (taken[r] || !termCovers(term, remainders[r])) continue;
        taken[r] = true;
        --left;
        result.assumptions.push_back(remainders[r]);
    }
}

// The chart over the table rows of the 1 matrix outcomes, reduced; the
// implicant list is rebuilt from it in chart order.
bool reduceByChart(MinResult& result, const SufficiencyOptions& options, MemoryBudget& budget) {
    // The implicants are copied because clearImplicants below empties the result before they are
    // re-added.
    std::vector<PrimeImplicant> implicants(result.implicants.begin(), result.implicants.end());
    std::vector<TermMasks> rows;
    for (const PrimeImplicant& implicant : implicants) rows.push_back({implicant.ones, implicant.zeros});
    std::vector<TermMasks> columns;
    // Only the low three class bits are compared with each row's outcomes. Rows sharing any of
    // them become chart columns.
    const std::uint32_t oneOutcomes = result.oneMatrixClasses & 0b111;
    for (const ConfigRow& row : result.table->crispRows)
        if ((row.outcomes & oneOutcomes) != 0) columns.push_back({row.ones, row.zeros});
    std::optional<ChartMatrix> chart = ChartMatrix::build(rows, columns, budget);
    // The chart build fails when it does not fit the budget. The caller then clears the partial
    // result.
    if (!chart) return false;
    chart->reduce();
    // The grouping of undecided rows with equal columns, by row.
    const std::vector<ChartMatrix::Choice> choices = chart->automaticSelection();
    // Rows that automaticSelection does not mention keep the essential mark.
    std::vector<std::uint32_t> markOf(implicants.size(), kMarkEssential);
    std::vector<std::vector<std::size_t>> twins(implicants.size());
    std::size_t groupFirst = 0;
    for (const ChartMatrix::Choice& choice : choices) {
        markOf[choice.row] = choice.mark;
        // A member joins the most recent group-first row, so this relies on choices listing each
        // group's first row before its members.
        if (choice.mark == kMarkGroupFirst) groupFirst = choice.row;
        if (choice.mark == kMarkGroupMember) twins[groupFirst].push_back(choice.row);
    }
    result.clearImplicants();
    auto add = [&](std::size_t r, std::uint32_t mark) {
        PrimeImplicant implicant = implicants[r];
        implicant.selectionMark = mark;
        result.addImplicant(implicant);
    };
    for (std::size_t r = 0; r < implicants.size(); ++r) {
        // Selected rows become essential, removed rows go to extras only in verbose mode, and
        // undecided rows keep their mark. A group's members are placed right after its first row.
        switch (chart->state(r)) {
            case ChartRowState::Selected:
                add(r, kMarkEssential);
                break;
            case ChartRowState::Removed:
                if (options.verbose) result.extras.push_back(implicants[r]);
                break;
            case ChartRowState::Undecided:
                if (markOf[r] == kMarkGroupMember) break;  // added with its group's first row
                add(r, markOf[r]);
                for (std::size_t twin : twins[r]) add(twin, kMarkGroupMember);
                break;
        }
    }
    return true;
}

}  // namespace

// An absorbed term is marked by setting literals to 0, and only terms flagged in absorbs may
// absorb others.
void absorbTerms(std::vector<PrimeImplicant>& terms, const std::vector<bool>& absorbs, std::uint32_t conditions,
                 AbsorptionSearch search) {
    const std::size_t lattice = latticeSize(conditions);
    if (search == AbsorptionSearch::Automatic) {
        std::size_t absorbing = static_cast<std::size_t>(std::count(absorbs.begin(), absorbs.end(), true));
        // For example, 10 conditions give a lattice cost of 59049 * 11 = 649539. With 500
        // absorbing terms among 2000, the pairwise cost is 1000000, so the lattice is chosen.
        const bool pairwiseIsCheap = absorbing * terms.size() <= lattice * (conditions + 1);
        search = lattice == 0 || pairwiseIsCheap ? AbsorptionSearch::Pairwise : AbsorptionSearch::Lattice;
    }
    // An explicit lattice request falls back to pairwise above 16 conditions.
    if (search == AbsorptionSearch::Lattice && lattice == 0) search = AbsorptionSearch::Pairwise;
    if (search == AbsorptionSearch::Pairwise) {
        // As stated: shortest first, each term that is not absorbed absorbs
        // every longer term it covers.
        for (std::size_t t = 0; t < terms.size(); ++t) {
            // Terms already absorbed (literals 0) absorb nothing. With the shortest terms first,
            // an absorbed term is never used to absorb.
            if (!absorbs[t] || terms[t].literals == 0) continue;
            for (std::size_t u = 0; u < terms.size(); ++u) {
                if (terms[u].literals > terms[t].literals && termCovers(terms[t], terms[u])) terms[u].literals = 0;
            }
        }
        return;
    }
    // Covering is transitive, so a term is absorbed exactly when some shorter
    // absorbing term covers it: one pass over the lattice, where every term
    // comes after the terms with one literal fewer, marks everything above
    // an absorbing term.
    constexpr std::uint8_t kAbsorbing = 1;
    constexpr std::uint8_t kAbove = 2;
    std::vector<std::uint8_t> marks(lattice, 0);
    for (std::size_t t = 0; t < terms.size(); ++t)
        if (absorbs[t]) marks[latticeIndex(terms[t], conditions)] |= kAbsorbing;
    // power[i] = 3^i, the weight of condition i's digit.
    std::vector<std::size_t> power(conditions, 1);
    for (std::uint32_t i = 1; i < conditions; ++i) power[i] = power[i - 1] * 3;
    // A base-3 counter kept in step with index, least significant digit first.
    std::vector<std::uint8_t> digits(conditions, 0);
    // Index 0, the empty term, is skipped. Dropping a literal lowers the index, so every cell one
    // literal shorter is already final.
    for (std::size_t index = 1; index < lattice; ++index) {
        for (std::uint32_t i = 0; i < conditions; ++i) {
            if (++digits[i] < 3) break;
            digits[i] = 0;
        }
        std::uint8_t above = 0;
        for (std::uint32_t i = 0; i < conditions && above == 0; ++i) {
            // Subtracting digit i's weight drops literal i. For example, with 2 conditions, index
            // 5 (digits 2,1) checks 3 and 2. Any marked neighbour, absorbing or above, marks this
            // cell above.
            if (digits[i] != 0 && marks[index - digits[i] * power[i]] != 0) above = kAbove;
        }
        marks[index] |= above;
    }
    for (PrimeImplicant& term : terms)
        if ((marks[latticeIndex(term, conditions)] & kAbove) != 0) term.literals = 0;
}

// Resets the result, walks every candidate and sorts the kept lists. It then builds a crisp
// solution by absorption, a chart reduction and remainder assignment, or a fuzzy one from best
// memberships and coverage. It returns false only when memory or the budget ran out.
bool runSufficiencyAnalysis(MinResult& result, const SufficiencyOptions& options, MemoryBudget& budget,
                            Progress* progress) {
    ClassicTable& table = *result.table;
    const std::uint32_t conditions = table.conditions;
    // The algorithm name is only set for crisp tables.
    if (!table.fuzzy) result.algorithm = "Pelmo";
    result.clearImplicants();
    result.assumptions.clear();
    result.extras.clear();
    // Fitted values of an earlier analysis would outlive their solution.
    if (table.fuzzy)
        for (FuzzyRow& row : table.fuzzyRows) row.fittedValue = 0;

    SufficiencyRun run(result, options, budget, progress);
    // The fuzzy candidates outlive the try block, because their literals are needed again for
    // bestMemberships. The crisp ones die with the block.
    std::unique_ptr<FuzzyCandidates> fuzzyCandidates;
    bool fits = true;
    try {
        if (table.fuzzy) {
            fuzzyCandidates = std::make_unique<FuzzyCandidates>(table, conditions);
            fits = run.walk(*fuzzyCandidates);
        } else {
            CrispCandidates candidates(result, conditions);
            fits = run.walk(candidates);
        }
    } catch (const std::bad_alloc&) {
        fits = false;
    }
    if (!fits) return false;
    // Stable sorts into enumeration order put the shortest terms first, as absorbTerms' pairwise
    // pass needs. Ties keep walk order.
    std::stable_sort(run.passed.begin(), run.passed.end(), enumerationOrder);
    std::stable_sort(run.near.begin(), run.near.end(), enumerationOrder);
    std::stable_sort(run.remainders.begin(), run.remainders.end(), enumerationOrder);

    // When nothing passes, only the near terms are reported, as extras, and no remainders are
    // assigned.
    if (run.passed.empty()) {
        if (options.verbose) result.extras.assign(run.near.begin(), run.near.end());
        return true;
    }
    run.near.clear();
    std::vector<bool> taken(run.remainders.size(), false);
    std::size_t left = run.remainders.size();

    if (!table.fuzzy) {
        // Every passing crisp term may absorb others.
        absorbTerms(run.passed, std::vector<bool>(run.passed.size(), true), conditions);
        for (const PrimeImplicant& term : run.passed) {
            if (term.literals != 0) {
                PrimeImplicant implicant = term;
                implicant.selectionMark = kMarkEssential;
                result.addImplicant(implicant);
            } else if (options.verbose) {
                result.extras.push_back(term);
            }
        }
        // On a chart failure, the partial solution and extras are cleared before reporting
        // failure.
        if (!reduceByChart(result, options, budget)) {
            result.clearImplicants();
            result.extras.clear();
            return false;
        }
        // Remainders go to implicants in chart order, each to the first one covering it.
        if (options.assume) {
            for (const PrimeImplicant& implicant : result.implicants) {
                if (left == 0) break;
                takeRemainders(result, implicant, run.remainders, taken, left);
            }
        }
        return true;
    }

    // Fuzzy: each case goes to the passing terms it belongs to most. The
    // memberships are worked out term by term over all cases at once.
    std::vector<std::uint8_t> best;
    std::vector<bool> used;
    try {
        best = fuzzyCandidates->bestMemberships(run.passed);
        used = fuzzyCandidates->termsReaching(run.passed, best);
    } catch (const std::bad_alloc&) {
        return false;
    }
    double outcomeSum = 0.0;
    double fitSum = 0.0;
    std::size_t c = 0;
    for (FuzzyRow& row : table.fuzzyRows) {
        // best holds one entry per fuzzy row in fuzzyRows order, because cases_ was counted from
        // the same rows.
        row.fittedValue = best[c++];
        const double y = row.outcomeScore / 100.0;
        const double s = row.fittedValue / 100.0;
        outcomeSum += y;
        // For example, y = 0.6 and s = 0.8 add 0.6 - 0.2 = 0.4, while y = 0.8 and s = 0.6 add 0.6.
        fitSum += std::min(y, s) - std::max(0.0, s - y);
    }
    result.coverageMeasure = fitSum / outcomeSum;
    // Only terms reaching a best membership may absorb. Unused terms are skipped below and appear
    // in neither the solution nor extras.
    absorbTerms(run.passed, used, conditions);
    for (std::size_t t = 0; t < run.passed.size(); ++t) {
        if (!used[t]) continue;
        const PrimeImplicant& term = run.passed[t];
        if (term.literals != 0) {
            PrimeImplicant implicant = term;
            // Fuzzy implicants lose their S and Q counts; extras keep theirs.
            implicant.counts = {};
            implicant.selectionMark = kMarkEssential;
            result.addImplicant(implicant);
            if (options.assume) takeRemainders(result, implicant, run.remainders, taken, left);
        } else if (options.verbose) {
            result.extras.push_back(term);
        }
    }
    return true;
}

namespace {

// The assumptions a term covers, as the report lists them under it.
void printCoveredAssumptions(std::ostream& out, const MinResult& result, const PrimeImplicant& term) {
    // Every covered assumption is listed, so one assumption can appear under several terms, even
    // though takeRemainders assigned it once.
    out << "   (Simplifying Assumptions)\n";
    for (const PrimeImplicant& assumption : result.assumptions) {
        if (!termCovers(term, assumption)) continue;
        out << "   " << termText(assumption, *result.table) << '\n';
        if (result.table->fuzzy) out << "      Maximum membership score: " << fraction(assumption.workValue) << '\n';
    }
}

void printTermListing(std::ostream& out, const MinResult& result, const std::vector<PrimeImplicant>& terms) {
    for (std::size_t t = 0; t < terms.size(); ++t) {
        // Terms are joined by a "+" line, placed before every term but the first.
        if (t > 0) out << "+\n";
        out << termText(terms[t], *result.table) << '\n';
        if (!result.assumptions.empty()) printCoveredAssumptions(out, result, terms[t]);
    }
}

void printExtraTerm(std::ostream& out, const MinResult& result, const PrimeImplicant& term, bool withTest) {
    const std::uint32_t S = term.counts[0];
    const std::uint32_t Q = term.counts[1];
    // An empty Q gives a proportion of 0 instead of a division by zero.
    const double w = Q == 0 ? 0.0 : static_cast<double>(S) / Q;
    out << termText(term, *result.table) << "\n   Tested N: " << formatWhole(Q, 7)
        << "   Proportion Sufficient: " << formatFixed(w, 3, 5);
    if (withTest) {
        // The tail test either gives a normal approximation with its z or an exact binomial p, and
        // the output labels it accordingly.
        const TailTest test = tailTest(S, Q, result.sufficiencyProportion);
        if (test.normal) {
            out << "   Z: " << formatFixed(test.z, 3, 7) << "   p: ";
        } else {
            out << "   Binomial p: ";
        }
        out << formatFixed(test.p, 3, 5);
    }
    out << '\n';
}

}  // namespace

void printSufficiencyReport(std::ostream& out, MinResult& result, const SufficiencyOptions& options) {
    const ClassicTable& table = *result.table;
    const TestKind kind = result.sufficiencyKind;
    out << "*** SUFFICIENT CAUSE ANALYSIS ***\n\n";
    // The veristic method prints only its minimum frequency. The other two methods print the test
    // proportion and p level, and Both also prints the minimum.
    if (kind == TestKind::Veristic) {
        out << "Method: Veristic\nMinimum Frequency: " << formatWhole(result.sufficiencyMinimum, 1) << "\n\n";
    } else {
        if (kind == TestKind::Probabilistic) {
            out << "Method: Probabilistic";
        } else {
            out << "Method: Veristic AND Probabilistic\nMinimum Frequency: "
                << formatWhole(result.sufficiencyMinimum, 1);
        }
        out << "\nTest Proportion:  " << formatFixed(result.sufficiencyProportion, 2, 4) << "\n              p < "
            << formatFixed(result.sufficiencyLevel, 2, 4) << (kind == TestKind::Both ? " AND N >= Minimum" : "")
            << "\n\n";
    }
    // With no implicants, verbose mode lists the near terms saved by runSufficiencyAnalysis,
    // without a test.
    if (result.implicants.empty()) {
        out << "No Sufficient Causes Found\n\n";
        if (options.verbose) {
            if (!result.extras.empty()) {
                out << "The Following Causal Expressions Pass the Test for Sufficiency\n"
                       "for at Least Half of the Cases Tested\n\n";
                for (const PrimeImplicant& term : result.extras) printExtraTerm(out, result, term, false);
            } else {
                out << "None of the Causal Expressions Pass the Test for Sufficiency\n"
                       "for at Least Half of the Cases Tested\n";
            }
            out << '\n';
            // Clearing extras makes this report their only consumer, so a second call would print
            // none.
            result.extras.clear();
        }
        if (table.frontEnd) out << "^showResults\n";
        out << '\n';
        return;
    }
    if (options.verbose) {
        if (!result.extras.empty()) {
            out << "The Following Causal Expressions Pass the Test for Sufficiency but\n"
                   "ARE NOT Included in the Solution because they are Redundant or\n"
                   "because they are Absorbed by other Terms\n\n";
            // Here extras are passing terms that were absorbed or removed by the chart, shown with
            // their tail test.
            for (const PrimeImplicant& term : result.extras) printExtraTerm(out, result, term, true);
        } else {
            out << "All of the Causal Expressions that Pass the Test for Sufficiency\n"
                   "Are Included in the Solution\n";
        }
        out << '\n';
        result.extras.clear();
    }
    if (!result.excludedAssumptions.empty()) {
        out << "The Following Simplifying Assumptions were EXCLUDED from the Analysis\n\n";
        for (const PrimeImplicant& excluded : result.excludedAssumptions) out << termText(excluded, table) << '\n';
        out << '\n';
    }
    out << (table.fuzzy ? "*** FUZZY-SET SOLUTION ***\n" : "*** CRISP-SET SOLUTION ***\n");
    // Implicants that do not contradict the required literals are shown joined with them. For
    // example, requiredPresent 0b001 with an implicant whose zeros contain bit 0 goes to others
    // unchanged.
    if (result.necessityKind != TestKind::Veristic) {
        const CondSet requiredPresent = result.necessaryPresent & ~result.excludedPresent;
        const CondSet requiredAbsent = result.necessaryAbsent & ~result.excludedAbsent;
        const bool required = requiredPresent != 0 || requiredAbsent != 0;
        std::vector<PrimeImplicant> satisfying;
        std::vector<PrimeImplicant> others;
        for (const PrimeImplicant& implicant : result.implicants) {
            if ((implicant.ones & requiredAbsent) == 0 && (implicant.zeros & requiredPresent) == 0) {
                PrimeImplicant joined = implicant;
                joined.ones |= requiredPresent;
                joined.zeros |= requiredAbsent;
                satisfying.push_back(joined);
            } else {
                others.push_back(implicant);
            }
        }
        out << '\n';
        if (required) out << "*** Sufficient combinations satisfying necessary conditions:\n\n";
        printTermListing(out, result, satisfying);
        out << "\n\n";
        if (required) out << "*** Sufficient combinations NOT satisfying necessary conditions:\n\n";
        printTermListing(out, result, others);
        out << '\n';
    }
    // With assume on, the covered assumptions were already printed in the listing above unless
    // necessity is veristic. In that case they are printed here, under each implicant.
    if (options.assume) {
        if (result.necessityKind == TestKind::Veristic) {
            for (auto it = result.implicants.begin(); it != result.implicants.end(); ++it) {
                out << '\n' << termText(*it, table) << (std::next(it) != result.implicants.end() ? "+" : "") << '\n';
                printCoveredAssumptions(out, result, *it);
            }
            out << '\n';
        }
    } else {
        out << '\n';
        if (result.necessityKind == TestKind::Veristic) printSolutionList(out, result);
    }
    // Fuzzy tables always report coverage; crisp tables show the outcome table only when yhat is
    // set.
    if (table.fuzzy) {
        out << "Coverage Measure: " << formatFixed(result.coverageMeasure, 3, 7) << '\n';
    } else if (options.yhat) {
        printOutcomeClassificationTable(out, result);
    }
    if (table.frontEnd) {
        // The front end gets case numbers with fitted values as fractions. For example, a fitted
        // value of 45 prints as 0.45.
        if (table.fuzzy && options.yhat) {
            out << "!PelmofzYHat\n";
            for (const FuzzyRow& row : table.fuzzyRows)
                out << formatWhole(row.caseNumber, 1) << ' ' << fraction(row.fittedValue) << '\n';
            out << "@PelmofzYHat\n";
        } else {
            out << "^showResults\n";
        }
    }
    out << '\n';
}

// The markers are always written. The body appears only when there are both implicants and
// assumptions: the solution joined by "+", then each assumption followed by every implicant
// covering it, indented by one space.
void printSolutionBlock(std::ostream& out, const MinResult& result) {
    const ClassicTable& table = *result.table;
    out << "!PelmoSelSA\n";
    if (!result.implicants.empty() && !result.assumptions.empty()) {
        for (auto it = result.implicants.begin(); it != result.implicants.end(); ++it)
            out << termText(*it, table) << (std::next(it) != result.implicants.end() ? "+" : "") << '\n';
        out << "EndOfSolution\n";
        for (const PrimeImplicant& assumption : result.assumptions) {
            out << termText(assumption, table);
            if (table.fuzzy) out << " (Max score=" << fraction(assumption.workValue) << ")";
            out << '\n';
            for (const PrimeImplicant& implicant : result.implicants)
                if (termCovers(implicant, assumption)) out << ' ' << termText(implicant, table) << '\n';
        }
    }
    out << "@PelmoSelSA\n";
}

}  // namespace setcalc::classic
