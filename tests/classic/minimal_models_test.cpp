// Minimal models of a chart: hand-worked charts, and random charts checked
// against a plain search over every subset of implicants.
#include "classic/minimal_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace setcalc::classic {
namespace {

using Model = std::vector<std::uint32_t>;

// A chart from the columns of each implicant.
CoverSets chartOf(std::size_t columns, const std::vector<std::vector<std::size_t>>& implicants) {
    CoverSets chart(implicants.size(), columns);
    for (std::size_t p = 0; p < implicants.size(); ++p) {
        for (std::size_t c : implicants[p]) chart.set(p, c);
    }
    return chart;
}

// ---- Hand-worked charts.

TEST(MinimalModels, CyclicChartHasThreeModelsOfTwo) {
    // Each column is covered by two of the three implicants.
    const CoverSets chart = chartOf(3, {{0, 1}, {1, 2}, {0, 2}});
    const MinimalModels models = findMinimalModels(chart, 100);
    EXPECT_EQ(models.status, ModelsStatus::Found);
    EXPECT_EQ(models.size, 2u);
    EXPECT_EQ(models.total, 3u);
    EXPECT_EQ(models.models, (std::vector<Model>{{0, 1}, {0, 2}, {1, 2}}));
}

TEST(MinimalModels, LimitKeepsTheFirstModelsAndCountsAll) {
    const CoverSets chart = chartOf(3, {{0, 1}, {1, 2}, {0, 2}});
    const MinimalModels models = findMinimalModels(chart, 2);
    EXPECT_EQ(models.total, 3u);
    EXPECT_EQ(models.models, (std::vector<Model>{{0, 1}, {0, 2}}));
    const MinimalModels none = findMinimalModels(chart, 0);
    EXPECT_EQ(none.total, 3u);
    EXPECT_TRUE(none.models.empty());
}

TEST(MinimalModels, EssentialImplicantIsInEveryModel) {
    // Implicant 0 alone covers column 0; the other three columns form a cycle.
    const CoverSets chart = chartOf(4, {{0}, {1, 2}, {2, 3}, {1, 3}});
    const MinimalModels models = findMinimalModels(chart, 100);
    EXPECT_EQ(models.size, 3u);
    EXPECT_EQ(models.models, (std::vector<Model>{{0, 1, 2}, {0, 1, 3}, {0, 2, 3}}));
}

TEST(MinimalModels, InterchangeableImplicantsGiveEveryCombination) {
    // 0, 2 and 4 cover the same columns, as do 1 and 3.
    const CoverSets chart = chartOf(3, {{0, 1}, {2}, {0, 1}, {2}, {0, 1}});
    const MinimalModels models = findMinimalModels(chart, 100);
    EXPECT_EQ(models.size, 2u);
    EXPECT_EQ(models.models, (std::vector<Model>{{0, 1}, {0, 3}, {1, 2}, {1, 4}, {2, 3}, {3, 4}}));
    EXPECT_EQ(models.total, 6u);
    const MinimalModels first = findMinimalModels(chart, 4);
    EXPECT_EQ(first.models, (std::vector<Model>{{0, 1}, {0, 3}, {1, 2}, {1, 4}}));
    EXPECT_EQ(first.total, 6u);
}

TEST(MinimalModels, DominatedImplicantStillFormsATiedModel) {
    // 1's columns are a subset of 0's, yet {1, 2} is as small as {0, 2}.
    const CoverSets chart = chartOf(3, {{0, 1}, {0}, {1, 2}});
    const MinimalModels models = findMinimalModels(chart, 100);
    EXPECT_EQ(models.models, (std::vector<Model>{{0, 2}, {1, 2}}));
}

TEST(MinimalModels, OneImplicantCoveringAll) {
    const CoverSets chart = chartOf(70, {{0, 69}, {}, {}});
    CoverSets full(3, 70);
    for (std::size_t c = 0; c < 70; ++c) full.set(1, c);
    full.set(0, 3);
    const MinimalModels models = findMinimalModels(full, 100);
    EXPECT_EQ(models.models, (std::vector<Model>{{1}}));
    EXPECT_EQ(findMinimalModels(chart, 100).status, ModelsStatus::NoCover);
}

TEST(MinimalModels, NothingToCoverAndNoCover) {
    EXPECT_EQ(findMinimalModels(chartOf(0, {{}, {}}), 100).status, ModelsStatus::NothingToCover);
    EXPECT_EQ(findMinimalModels(chartOf(0, {}), 100).status, ModelsStatus::NothingToCover);
    EXPECT_EQ(findMinimalModels(chartOf(2, {{0}}), 100).status, ModelsStatus::NoCover);
    EXPECT_EQ(findMinimalModels(chartOf(1, {}), 100).status, ModelsStatus::NoCover);
}

TEST(MinimalModels, ProgressIsReportedOnLongSearches) {
    // Many disjoint pairs of columns, each pair coverable three ways, and
    // cross implicants that make the search wide.
    std::mt19937 rng(7);
    const std::size_t columns = 40;
    std::vector<std::vector<std::size_t>> implicants;
    for (std::size_t p = 0; p < 120; ++p) {
        std::vector<std::size_t> cols;
        for (std::size_t c = 0; c < columns; ++c)
            if (rng() % 6 == 0) cols.push_back(c);
        implicants.push_back(cols);
    }
    for (std::size_t c = 0; c < columns; ++c) implicants.push_back({c});
    std::size_t calls = 0;
    const MinimalModels models =
        findMinimalModels(chartOf(columns, implicants), 10, [&](const ModelsProgress& at) {
            ++calls;
            EXPECT_GT(at.nodes, 0u);
        });
    EXPECT_EQ(models.status, ModelsStatus::Found);
    EXPECT_GT(calls, 0u);
}

// ---- The chart of terms over table rows.

// Each implicant's columns as the classes give them (empty for none), after
// checking that every implicant is in one class at most, members and
// columns run in increasing order, and no two classes have the same columns.
std::vector<std::vector<std::uint32_t>> columnsPerImplicant(const ImplicantClasses& classes, std::size_t implicants) {
    std::vector<std::vector<std::uint32_t>> columns(implicants);
    std::vector<bool> placed(implicants, false);
    std::vector<std::vector<std::uint32_t>> seen;
    for (std::size_t q = 0; q < classes.count(); ++q) {
        const std::vector<std::uint32_t> own(classes.columnsOf.begin(q), classes.columnsOf.end(q));
        EXPECT_FALSE(own.empty());
        EXPECT_TRUE(std::is_sorted(own.begin(), own.end()));
        EXPECT_EQ(std::find(seen.begin(), seen.end(), own), seen.end()) << "class " << q;
        seen.push_back(own);
        EXPECT_TRUE(std::is_sorted(classes.members.begin(q), classes.members.end(q)));
        for (const std::uint32_t* p = classes.members.begin(q); p != classes.members.end(q); ++p) {
            EXPECT_LT(*p, implicants);
            if (*p >= implicants) continue;
            EXPECT_FALSE(placed[*p]) << "implicant " << *p;
            placed[*p] = true;
            columns[*p] = own;
        }
    }
    return columns;
}

TEST(MinimalModels, ChartOfTermsKeepsTheTermsThatCoverARow) {
    // Conditions A (bit 0), B, C; rows 110, 011 and the row 1-0 (B not given).
    const std::vector<TermMasks> rows = {{0b011, 0b100}, {0b110, 0b001}, {0b001, 0b100}};
    const std::vector<TermMasks> terms = {
        {0b001, 0},      // A: rows 0 and 2
        {0, 0b010},      // ~B: no row (row 2 has no value for B)
        {0b100, 0b001},  // ~A*C: row 1
        {0b010, 0},      // B: rows 0 and 1
        {0b001, 0b100},  // A*~C: rows 0 and 2, as A
    };
    const ImplicantClasses classes = classesOfTerms(terms, rows);
    EXPECT_EQ(classes.columns, 3u);
    ASSERT_EQ(classes.count(), 3u);
    EXPECT_EQ(columnsPerImplicant(classes, terms.size()),
              (std::vector<std::vector<std::uint32_t>>{{0, 2}, {}, {1}, {0, 1}, {0, 2}}));
}

TEST(MinimalModels, ChartOfTermsMatchesTheSubsetTest) {
    std::mt19937 rng(99);
    const unsigned n = 7;
    const std::uint32_t all = (1u << n) - 1;
    for (const std::size_t rowCount : {150u, 64u, 5u}) {
        std::vector<TermMasks> rows;
        for (std::size_t r = 0; r < rowCount; ++r) {
            const std::uint32_t ones = static_cast<std::uint32_t>(rng()) & all;
            const std::uint32_t given = rng() % 5 == 0 ? all & ~(1u << (rng() % n)) : all;
            rows.push_back({ones & given, ~ones & given});
        }
        // Random terms, each now and then followed by terms that share its
        // first literals, and by itself again.
        std::vector<TermMasks> terms;
        while (terms.size() < 400) {
            const std::uint32_t mask = static_cast<std::uint32_t>(rng()) & all;
            const std::uint32_t ones = static_cast<std::uint32_t>(rng()) & mask;
            terms.push_back({ones, mask & ~ones});
            if (rng() % 3 == 0) terms.push_back(terms.back());
            if (rng() % 2 == 0) {
                const std::uint32_t high = all & ~((1u << (rng() % n)) - 1);
                const std::uint32_t more = static_cast<std::uint32_t>(rng()) & high;
                const std::uint32_t moreOnes = static_cast<std::uint32_t>(rng()) & more;
                terms.push_back({(ones & ~high) | moreOnes, (mask & ~ones & ~high) | (more & ~moreOnes)});
            }
        }
        const ImplicantClasses classes = classesOfTerms(terms, rows);
        const std::vector<std::vector<std::uint32_t>> got = columnsPerImplicant(classes, terms.size());
        for (std::size_t t = 0; t < terms.size(); ++t) {
            std::vector<std::uint32_t> covered;
            for (std::uint32_t r = 0; r < rows.size(); ++r) {
                if ((terms[t].ones & ~rows[r].ones) == 0 && (terms[t].zeros & ~rows[r].zeros) == 0) covered.push_back(r);
            }
            EXPECT_EQ(got[t], covered) << "rows " << rowCount << " term " << t;
        }
    }
}

// ---- Random charts against every subset.

struct Reference {
    ModelsStatus status = ModelsStatus::Found;
    std::size_t size = 0;
    std::vector<Model> models;  // all of them, in lexicographic order
};

Reference everySubset(const std::vector<std::vector<bool>>& covers, std::size_t columns) {
    Reference reference;
    if (columns == 0) {
        reference.status = ModelsStatus::NothingToCover;
        return reference;
    }
    const std::size_t implicants = covers.size();
    std::size_t best = implicants + 1;
    for (std::uint32_t subset = 0; subset < (1u << implicants); ++subset) {
        const auto members = static_cast<std::size_t>(__builtin_popcount(subset));
        if (members > best) continue;
        bool covered = true;
        for (std::size_t c = 0; c < columns && covered; ++c) {
            bool any = false;
            for (std::size_t p = 0; p < implicants; ++p)
                if (((subset >> p) & 1u) != 0 && covers[p][c]) any = true;
            covered = any;
        }
        if (!covered) continue;
        Model model;
        for (std::uint32_t p = 0; p < implicants; ++p)
            if (((subset >> p) & 1u) != 0) model.push_back(p);
        if (members < best) {
            best = members;
            reference.models.clear();
        }
        reference.models.push_back(model);
    }
    if (best > implicants) {
        reference.status = ModelsStatus::NoCover;
        return reference;
    }
    reference.size = best;
    std::sort(reference.models.begin(), reference.models.end());
    return reference;
}

TEST(MinimalModels, RandomChartsMatchEverySubset) {
    std::mt19937 rng(20261215);
    for (int round = 0; round < 400; ++round) {
        const std::size_t implicants = 1 + rng() % 13;
        // Mostly small charts; some wider than one word.
        const std::size_t columns = round % 10 == 0 ? 60 + rng() % 80 : rng() % 14;
        const unsigned density = 2 + rng() % 4;  // one bit in `density`
        std::vector<std::vector<bool>> covers(implicants, std::vector<bool>(columns, false));
        for (auto& row : covers)
            for (std::size_t c = 0; c < columns; ++c) row[c] = rng() % density == 0;
        // Copies of implicants, so that some are interchangeable.
        for (std::size_t p = 1; p < implicants; ++p)
            if (rng() % 4 == 0) covers[p] = covers[rng() % p];
        // Most charts coverable: give an uncovered column an implicant.
        if (round % 7 != 0) {
            for (std::size_t c = 0; c < columns; ++c) {
                bool any = false;
                for (const auto& row : covers) any = any || row[c];
                if (!any) covers[rng() % implicants][c] = true;
            }
        }
        CoverSets chart(implicants, columns);
        for (std::size_t p = 0; p < implicants; ++p)
            for (std::size_t c = 0; c < columns; ++c)
                if (covers[p][c]) chart.set(p, c);
        const Reference reference = everySubset(covers, columns);
        SCOPED_TRACE("round " + std::to_string(round));
        const MinimalModels all = findMinimalModels(chart, 100000);
        ASSERT_EQ(all.status, reference.status);
        if (reference.status != ModelsStatus::Found) continue;
        EXPECT_EQ(all.size, reference.size);
        EXPECT_EQ(all.total, reference.models.size());
        EXPECT_EQ(all.models, reference.models);
        const std::size_t limit = 1 + rng() % 4;
        const MinimalModels first = findMinimalModels(chart, limit);
        EXPECT_EQ(first.total, reference.models.size());
        const std::vector<Model> expected(
            reference.models.begin(),
            reference.models.begin() + static_cast<std::ptrdiff_t>(std::min(limit, reference.models.size())));
        EXPECT_EQ(first.models, expected);
    }
}

}  // namespace
}  // namespace setcalc::classic
