// Minimal models of a chart: hand-worked charts, and random charts checked
// against a plain search over every subset of implicants.
#include "minimise/minimal_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "minimise/cover_program.h"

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
    const MinimalModels models = findMinimalModels(chartOf(columns, implicants), 10, [&](const ModelsProgress& at) {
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
                if ((terms[t].ones & ~rows[r].ones) == 0 && (terms[t].zeros & ~rows[r].zeros) == 0)
                    covered.push_back(r);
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

// ---- Charts of independent parts, each method of settling the minimum.

// True when the implicants of `model` cover every column.
bool coversAll(const std::vector<std::vector<bool>>& covers, std::size_t columns, const Model& model) {
    for (std::size_t c = 0; c < columns; ++c) {
        bool any = false;
        for (std::uint32_t p : model) any = any || covers[p][c];
        if (!any) return false;
    }
    return true;
}

CoverSets chartOfBits(const std::vector<std::vector<bool>>& covers, std::size_t columns) {
    CoverSets chart(covers.size(), columns);
    for (std::size_t p = 0; p < covers.size(); ++p)
        for (std::size_t c = 0; c < columns; ++c)
            if (covers[p][c]) chart.set(p, c);
    return chart;
}

// A coverable random chart of `parts` blocks that share no column and no
// implicant, the implicants of the blocks interleaved so that each model
// takes its members from all over the list; some implicants are copies.
std::vector<std::vector<bool>> randomParts(std::mt19937& rng, std::size_t parts, std::size_t implicants,
                                           std::size_t& columns) {
    std::vector<std::size_t> partColumns(parts);
    columns = 0;
    for (std::size_t& n : partColumns) {
        n = 1 + rng() % 6;
        columns += n;
    }
    std::vector<std::vector<bool>> covers(implicants, std::vector<bool>(columns, false));
    std::vector<std::vector<std::size_t>> ofPart(parts);
    for (std::size_t p = 0; p < implicants; ++p) ofPart[rng() % parts].push_back(p);
    std::size_t first = 0;
    for (std::size_t b = 0; b < parts; ++b) {
        if (ofPart[b].empty())
            ofPart[b].push_back(ofPart[(b + 1) % parts].empty() ? 0 : ofPart[(b + 1) % parts].back());
        for (std::size_t p : ofPart[b]) {
            for (std::size_t c = first; c < first + partColumns[b]; ++c) covers[p][c] = rng() % 3 == 0;
        }
        // Every column of the block gets an implicant of the block.
        for (std::size_t c = first; c < first + partColumns[b]; ++c)
            covers[ofPart[b][rng() % ofPart[b].size()]][c] = true;
        for (std::size_t i = 1; i < ofPart[b].size(); ++i)
            if (rng() % 5 == 0) covers[ofPart[b][i]] = covers[ofPart[b][rng() % i]];
        first += partColumns[b];
    }
    // An implicant moved into two blocks would join them: keep only its first block.
    for (auto& row : covers) {
        std::size_t at = 0;
        std::size_t blockOf = parts;
        for (std::size_t b = 0; b < parts; ++b) {
            for (std::size_t c = at; c < at + partColumns[b]; ++c) {
                if (!row[c]) continue;
                if (blockOf == parts) blockOf = b;
                if (blockOf != b) row[c] = false;
            }
            at += partColumns[b];
        }
    }
    return covers;
}

struct MethodCase {
    const char* name;
    MinimumMethod method;
    std::uint32_t seed;
};

class MinimalModelsMethods : public ::testing::TestWithParam<MethodCase> {};

TEST_P(MinimalModelsMethods, PartsMatchEverySubset) {
    std::mt19937 rng(GetParam().seed);
    std::size_t rounds = 0;
    std::size_t multiPart = 0;
    while (rounds < 60) {
        const std::size_t parts = 1 + rng() % 4;
        const std::size_t implicants = parts + rng() % (15 - parts);
        std::size_t columns = 0;
        const std::vector<std::vector<bool>> covers = randomParts(rng, parts, implicants, columns);
        const Reference reference = everySubset(covers, columns);
        if (reference.status != ModelsStatus::Found) continue;
        ++rounds;
        multiPart += parts > 1 ? 1 : 0;
        SCOPED_TRACE("round " + std::to_string(rounds));
        ModelsOptions options;
        options.method = GetParam().method;
        options.limit = 100000;
        const CoverSets chart = chartOfBits(covers, columns);
        const MinimalModels all = findMinimalModels(chart, options);
        ASSERT_EQ(all.status, ModelsStatus::Found);
        EXPECT_TRUE(all.sizeProven);
        EXPECT_TRUE(all.countComplete);
        EXPECT_FALSE(all.stopped);
        EXPECT_EQ(all.size, reference.size);
        EXPECT_EQ(all.lowerBound, reference.size);
        EXPECT_EQ(all.total, reference.models.size());
        EXPECT_EQ(all.models, reference.models);
        options.limit = 1 + rng() % 5;
        const MinimalModels first = findMinimalModels(chart, options);
        EXPECT_EQ(first.total, reference.models.size());
        const std::vector<Model> expected(
            reference.models.begin(),
            reference.models.begin() + static_cast<std::ptrdiff_t>(std::min(options.limit, reference.models.size())));
        EXPECT_EQ(first.models, expected);
    }
    EXPECT_GT(multiPart, 20u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MinimalModelsMethods,
                         ::testing::Values(MethodCase{"Automatic1", MinimumMethod::Automatic, 11},
                                           MethodCase{"Automatic2", MinimumMethod::Automatic, 12},
                                           MethodCase{"SearchOnly", MinimumMethod::SearchOnly, 13},
                                           MethodCase{"ProgramFirst1", MinimumMethod::ProgramFirst, 14},
                                           MethodCase{"ProgramFirst2", MinimumMethod::ProgramFirst, 15}),
                         [](const ::testing::TestParamInfo<MethodCase>& row) { return std::string(row.param.name); });

// Charts too large for every subset: the plain search, raising the size
// until a cover exists, and the integer program agree on the minimum, and
// the program's cover is one.
TEST(MinimalModels, SearchAndProgramAgreeOnLargerCharts) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const std::size_t columns = 28 + rng() % 10;
        const std::size_t implicants = 36 + rng() % 20;
        std::vector<std::vector<bool>> covers(implicants, std::vector<bool>(columns, false));
        for (auto& row : covers)
            for (std::size_t c = 0; c < columns; ++c) row[c] = rng() % 7 == 0;
        for (std::size_t c = 0; c < columns; ++c) covers[rng() % implicants][c] = true;
        const CoverSets chart = chartOfBits(covers, columns);
        ModelsOptions search;
        search.method = MinimumMethod::SearchOnly;
        search.limit = 1000;
        const MinimalModels bySearch = findMinimalModels(chart, search);
        ModelsOptions program = search;
        program.method = MinimumMethod::ProgramFirst;
        const MinimalModels byProgram = findMinimalModels(chart, program);
        ASSERT_EQ(bySearch.status, ModelsStatus::Found);
        ASSERT_EQ(byProgram.status, ModelsStatus::Found);
        EXPECT_TRUE(byProgram.sizeProven);
        EXPECT_EQ(byProgram.size, bySearch.size);
        EXPECT_EQ(byProgram.total, bySearch.total);
        EXPECT_EQ(byProgram.models, bySearch.models);
        for (const Model& model : bySearch.models) {
            EXPECT_EQ(model.size(), bySearch.size);
            EXPECT_TRUE(coversAll(covers, columns, model));
        }
        // The program alone, on the whole chart (one class per implicant
        // here unless two are equal).
        const ImplicantClasses classes = classesOfCoverSets(chart);
        const CoverProgramResult solved = solveCoverProgram(classes.columnsOf, columns, 1, 1e300, {}, {});
        EXPECT_TRUE(solved.proven);
        EXPECT_EQ(solved.cover.size(), bySearch.size);
        EXPECT_EQ(solved.lowerBound, bySearch.size);
        std::vector<bool> covered(columns, false);
        for (std::uint32_t q : solved.cover)
            for (const std::uint32_t* c = classes.columnsOf.begin(q); c != classes.columnsOf.end(q); ++c)
                covered[*c] = true;
        EXPECT_EQ(std::count(covered.begin(), covered.end(), false), 0);
    }
}

// Three separate five-cycles, each column covered by the classes of its two
// edges: the relaxation takes every class at one half, 3 x 2.5 = 7.5, so its
// bound is 8, reported before the solver's search; the minimum is 3 x 3 = 9.
TEST(MinimalModels, ProgramReportsTheRelaxationBoundFirst) {
    std::vector<std::vector<std::size_t>> edges;
    for (std::size_t b = 0; b < 3; ++b)
        for (std::size_t i = 0; i < 5; ++i) edges.push_back({5 * b + i, 5 * b + (i + 1) % 5});
    const ImplicantClasses classes = classesOfCoverSets(chartOf(15, edges));
    std::vector<std::size_t> bounds;
    const CoverProgramResult solved =
        solveCoverProgram(classes.columnsOf, 15, 1, 1e300, {}, [&](const CoverProgramProgress& at) {
            if (at.lowerBound > 1) bounds.push_back(at.lowerBound);
        });
    ASSERT_FALSE(bounds.empty());
    EXPECT_EQ(bounds.front(), 8u);
    EXPECT_TRUE(solved.proven);
    EXPECT_EQ(solved.cover.size(), 9u);
    EXPECT_EQ(solved.lowerBound, 9u);
}

TEST(MinimalModels, ProgramStoppedAtOnceGivesNoProof) {
    const ImplicantClasses classes = classesOfCoverSets(chartOf(3, {{0, 1}, {1, 2}, {0, 2}}));
    const CoverProgramResult solved = solveCoverProgram(classes.columnsOf, 3, 1, 1e300, [] { return true; }, {});
    EXPECT_FALSE(solved.proven);
    EXPECT_TRUE(solved.cover.empty());
    EXPECT_EQ(solved.lowerBound, 1u);
}

// 22 blocks, each a cycle of six columns and six implicants covering two
// neighbours: two covers of three per block, 2^22 models of 66. Block b holds
// implicants 6b..6b+5; its even cover {6b, 6b+2, 6b+4} comes first, so the
// models run in the order of 22-bit numbers whose highest bit is block 0.
TEST(MinimalModels, IndependentCyclesMultiplyWithoutStoringEveryCover) {
    constexpr std::size_t kBlocks = 22;
    std::vector<std::vector<std::size_t>> implicants;
    for (std::size_t b = 0; b < kBlocks; ++b)
        for (std::size_t i = 0; i < 6; ++i) implicants.push_back({6 * b + i, 6 * b + (i + 1) % 6});
    const MinimalModels models = findMinimalModels(chartOf(6 * kBlocks, implicants), 100);
    ASSERT_EQ(models.status, ModelsStatus::Found);
    EXPECT_EQ(models.size, 3 * kBlocks);
    EXPECT_EQ(models.total, std::uint64_t{1} << kBlocks);
    EXPECT_TRUE(models.countComplete);
    ASSERT_EQ(models.models.size(), 100u);
    for (std::uint32_t m = 0; m < 100; ++m) {
        Model expected;
        for (std::uint32_t b = 0; b < kBlocks; ++b) {
            const std::uint32_t odd = (m >> (kBlocks - 1 - b)) & 1u;
            for (std::uint32_t i = 0; i < 3; ++i) expected.push_back(6 * b + 2 * i + odd);
        }
        EXPECT_EQ(models.models[m], expected) << "model " << m;
    }
}

// The count stops at its budget of nodes: what it says is a lower bound, and
// every model kept is a minimal one.
TEST(MinimalModels, CountingBudgetGivesALowerBound) {
    std::mt19937 rng(31);
    std::size_t cut = 0;
    for (int round = 0; round < 80; ++round) {
        const std::size_t columns = 6 + rng() % 8;
        const std::size_t implicants = 10 + rng() % 6;
        std::vector<std::vector<bool>> covers(implicants, std::vector<bool>(columns, false));
        for (auto& row : covers)
            for (std::size_t c = 0; c < columns; ++c) row[c] = rng() % 3 == 0;
        for (std::size_t c = 0; c < columns; ++c) covers[rng() % implicants][c] = true;
        const Reference reference = everySubset(covers, columns);
        ModelsOptions options;
        options.limit = 1000;
        options.countingNodes = 2;
        const MinimalModels models = findMinimalModels(chartOfBits(covers, columns), options);
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(models.status, ModelsStatus::Found);
        EXPECT_TRUE(models.sizeProven);
        EXPECT_EQ(models.size, reference.size);
        EXPECT_LE(models.total, reference.models.size());
        EXPECT_GE(models.total, 1u);
        EXPECT_EQ(models.models.size(), models.total);
        for (const Model& model : models.models)
            EXPECT_TRUE(std::binary_search(reference.models.begin(), reference.models.end(), model));
        if (!models.countComplete) {
            ++cut;
        } else {
            EXPECT_EQ(models.total, reference.models.size());
        }
    }
    EXPECT_GT(cut, 10u);
}

// Stopped before any search: each part gets a quick cover, a cover indeed
// but proven minimal only when it meets the lower bound.
TEST(MinimalModels, StopRequestGivesCoversAndSaysHowFarItCame) {
    std::mt19937 rng(41);
    for (int round = 0; round < 60; ++round) {
        std::size_t columns = 0;
        const std::vector<std::vector<bool>> covers = randomParts(rng, 1 + rng() % 3, 6 + rng() % 9, columns);
        const Reference reference = everySubset(covers, columns);
        if (reference.status != ModelsStatus::Found) continue;
        ModelsOptions options;
        options.stopNow = [] { return true; };
        const MinimalModels models = findMinimalModels(chartOfBits(covers, columns), options);
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(models.status, ModelsStatus::Found);
        if (!models.stopped) {
            // Essentials alone cover: nothing was left to search.
            EXPECT_EQ(reference.models.size(), 1u);
            EXPECT_EQ(models.models, reference.models);
            continue;
        }
        EXPECT_FALSE(models.countComplete);
        // One cover of classes, as many models as its members combine into.
        ASSERT_GE(models.models.size(), 1u);
        EXPECT_EQ(models.models.size(), models.total);
        for (const Model& model : models.models) {
            EXPECT_EQ(model.size(), models.size);
            EXPECT_TRUE(coversAll(covers, columns, model));
        }
        EXPECT_GE(models.size, reference.size);
        EXPECT_LE(models.lowerBound, reference.size);
        EXPECT_EQ(models.sizeProven, models.size == models.lowerBound);
    }
}

TEST(MinimalModels, MemoryBudgetRefusesOrKeepsFewerModels) {
    const CoverSets chart = chartOf(3, {{0, 1}, {1, 2}, {0, 2}});
    MemoryBudget tiny(4096);
    ModelsOptions options;
    options.budget = &tiny;
    const MinimalModels refused = findMinimalModels(chart, options);
    EXPECT_EQ(refused.status, ModelsStatus::TooLarge);
    EXPECT_GT(refused.bytesNeeded, 4096u);
    EXPECT_TRUE(refused.models.empty());
    // Room for the work but for no model: all are counted, none kept.
    MemoryBudget justTheWork(refused.bytesNeeded);
    options.budget = &justTheWork;
    const MinimalModels counted = findMinimalModels(chart, options);
    EXPECT_EQ(counted.status, ModelsStatus::Found);
    EXPECT_TRUE(counted.limitByMemory);
    EXPECT_EQ(counted.total, 3u);
    EXPECT_TRUE(counted.models.empty());
}

}  // namespace
}  // namespace setcalc::classic
