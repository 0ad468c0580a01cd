// Truth table construction and the consistency scores of its rows.
//
// The plain way fills row j by scanning all cases: 2^k * N * k work. Here the
// rows are taken in blocks of up to 2^10 configurations that share their high
// bits. For one case, the memberships of a block's configurations follow from
// each other by doubling: start from the minimum over the high conditions,
// then for each low condition c extend the 2^c values found so far by the
// condition absent (lower half) or present (upper half). A minimum of floats
// is exact, so every x is bit-identical to the plain minimum "from 2". The
// row updates of one case are independent across rows, so they run as vector
// operations; blocks are disjoint, so they are shared between threads. Every
// row still adds its cases one by one in row order, which keeps every sum
// identical to the plain loop.
//
// A case whose values all lie in [0, 1] adds exactly +0 or -0 to every sum of
// a configuration where its membership is 0, and adding a zero leaves a float
// sum unchanged (a sum that starts at +0 never becomes -0). Such a case is
// therefore skipped for a whole block when its minimum over the high
// conditions is 0; a case with a value outside [0, 1] is never skipped.
#include "analysis/truth_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>
#include <thread>

#include "core/format.h"

namespace setcalc {

namespace {

constexpr unsigned kBlockBits = 10;
constexpr std::size_t kLanes = 8;
// Below this many row updates a second thread costs more than it saves.
constexpr std::size_t kThreadThreshold = std::size_t{1} << 22;
constexpr unsigned kMaxThreads = 8;

inline float minOf(float a, float b) { return b < a ? b : a; }

struct Work {
    const std::vector<Column>* conditions = nullptr;
    const Column* outcome = nullptr;
    std::size_t cases = 0;
    unsigned k = 0;
    unsigned blockBits = 0;
    std::vector<unsigned char> skippable;  // case values all in [0, 1]
    TruthTableRow* rows = nullptr;
};

// Case i's minimum, from 2, over the conditions above the block bits, as they
// stand in `configuration`.
inline float highMinimum(const Work& work, std::size_t i, std::size_t configuration) {
    float x = 2.0f;
    for (unsigned c = work.blockBits; c < work.k; ++c) {
        const float v = (*work.conditions)[c][i];
        x = minOf(x, ((configuration >> c) & 1u) != 0 ? v : 1.0f - v);
    }
    return x;
}

// Fills the blocks [firstBlock, lastBlock) with scalar arithmetic; used when a
// block is narrower than a vector.
void fillBlocksScalar(const Work& work, std::size_t firstBlock, std::size_t lastBlock) {
    const std::size_t width = std::size_t{1} << work.blockBits;
    std::vector<float> x(width);
    for (std::size_t block = firstBlock; block < lastBlock; ++block) {
        const std::size_t base = block << work.blockBits;
        TruthTableRow* rows = work.rows + base;
        for (std::size_t i = 0; i < work.cases; ++i) {
            const float xh = highMinimum(work, i, base);
            if (work.skippable[i] != 0 && xh == 0.0f) continue;
            x[0] = xh;
            for (unsigned c = 0; c < work.blockBits; ++c) {
                const std::size_t half = std::size_t{1} << c;
                const float v = (*work.conditions)[c][i];
                const float nv = 1.0f - v;
                for (std::size_t l = 0; l < half; ++l) {
                    const float a = x[l];
                    x[l + half] = minOf(a, v);
                    x[l] = minOf(a, nv);
                }
            }
            const float y = (*work.outcome)[i];
            const float ny = 1.0f - y;
            for (std::size_t l = 0; l < width; ++l) {
                TruthTableRow& row = rows[l];
                const float xl = x[l];
                if (xl > 0.5f) ++row.caseCount;
                row.sumX += xl;
                row.sumXY += minOf(xl, y);
                row.sumXNotY += minOf(xl, ny);
                row.sumXYNotY += minOf(minOf(xl, y), ny);
            }
        }
    }
}

typedef float FloatLanes __attribute__((vector_size(kLanes * sizeof(float))));
typedef std::int32_t IntLanes __attribute__((vector_size(kLanes * sizeof(std::int32_t))));

// Work space of fillBlocksVector, one row of a block per entry.
struct BlockSums {
    explicit BlockSums(std::size_t width)
        : x(width), sumX(width), sumXY(width), sumXNotY(width), sumXYNotY(width), count(width) {}
    std::vector<float> x;
    std::vector<float> sumX;
    std::vector<float> sumXY;
    std::vector<float> sumXNotY;
    std::vector<float> sumXYNotY;
    std::vector<std::int32_t> count;
};

// The same as fillBlocksScalar with the per-row work in vectors of 8 rows;
// blocks are at least 8 rows wide. Built for AVX2 as well as the baseline,
// picked when the program loads. GCC 12 takes such cloned functions for ones
// that never throw, so an exception inside would end the program: the work
// space comes from the caller, and nothing in here allocates.
__attribute__((target_clones("avx2", "default"))) void fillBlocksVector(const Work& work, std::size_t firstBlock,
                                                                        std::size_t lastBlock, BlockSums& sums) {
    const std::size_t width = std::size_t{1} << work.blockBits;
    std::vector<float>& x = sums.x;
    std::vector<float>& sumX = sums.sumX;
    std::vector<float>& sumXY = sums.sumXY;
    std::vector<float>& sumXNotY = sums.sumXNotY;
    std::vector<float>& sumXYNotY = sums.sumXYNotY;
    std::vector<std::int32_t>& count = sums.count;
    for (std::size_t block = firstBlock; block < lastBlock; ++block) {
        const std::size_t base = block << work.blockBits;
        std::fill(sumX.begin(), sumX.end(), 0.0f);
        std::fill(sumXY.begin(), sumXY.end(), 0.0f);
        std::fill(sumXNotY.begin(), sumXNotY.end(), 0.0f);
        std::fill(sumXYNotY.begin(), sumXYNotY.end(), 0.0f);
        std::fill(count.begin(), count.end(), 0);
        for (std::size_t i = 0; i < work.cases; ++i) {
            const float xh = highMinimum(work, i, base);
            if (work.skippable[i] != 0 && xh == 0.0f) continue;
            x[0] = xh;
            for (unsigned c = 0; c < work.blockBits; ++c) {
                const std::size_t half = std::size_t{1} << c;
                const float v = (*work.conditions)[c][i];
                const float nv = 1.0f - v;
                if (half < kLanes) {
                    for (std::size_t l = 0; l < half; ++l) {
                        const float a = x[l];
                        x[l + half] = minOf(a, v);
                        x[l] = minOf(a, nv);
                    }
                    continue;
                }
                const FloatLanes present = {v, v, v, v, v, v, v, v};
                const FloatLanes absent = {nv, nv, nv, nv, nv, nv, nv, nv};
                for (std::size_t l = 0; l < half; l += kLanes) {
                    FloatLanes a;
                    std::memcpy(&a, &x[l], sizeof a);
                    const FloatLanes up = present < a ? present : a;
                    const FloatLanes down = absent < a ? absent : a;
                    std::memcpy(&x[l + half], &up, sizeof up);
                    std::memcpy(&x[l], &down, sizeof down);
                }
            }
            const float y = (*work.outcome)[i];
            const float ny = 1.0f - y;
            const float yny = minOf(y, ny);
            const FloatLanes yv = {y, y, y, y, y, y, y, y};
            const FloatLanes nyv = {ny, ny, ny, ny, ny, ny, ny, ny};
            const FloatLanes ynyv = {yny, yny, yny, yny, yny, yny, yny, yny};
            const FloatLanes halfv = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
            for (std::size_t l = 0; l < width; l += kLanes) {
                // Loads and stores go through memcpy: the arrays are plain floats.
                FloatLanes xv, sx, sxy, sxn, sxyn;
                IntLanes counted;
                std::memcpy(&xv, &x[l], sizeof xv);
                std::memcpy(&counted, &count[l], sizeof counted);
                std::memcpy(&sx, &sumX[l], sizeof sx);
                std::memcpy(&sxy, &sumXY[l], sizeof sxy);
                std::memcpy(&sxn, &sumXNotY[l], sizeof sxn);
                std::memcpy(&sxyn, &sumXYNotY[l], sizeof sxyn);
                counted -= xv > halfv;  // a true comparison is -1 in every lane
                sx += xv;
                sxy += yv < xv ? yv : xv;
                sxn += nyv < xv ? nyv : xv;
                sxyn += ynyv < xv ? ynyv : xv;
                std::memcpy(&count[l], &counted, sizeof counted);
                std::memcpy(&sumX[l], &sx, sizeof sx);
                std::memcpy(&sumXY[l], &sxy, sizeof sxy);
                std::memcpy(&sumXNotY[l], &sxn, sizeof sxn);
                std::memcpy(&sumXYNotY[l], &sxyn, sizeof sxyn);
            }
        }
        TruthTableRow* rows = work.rows + base;
        for (std::size_t l = 0; l < width; ++l) {
            rows[l].caseCount = count[l];
            rows[l].sumX = sumX[l];
            rows[l].sumXY = sumXY[l];
            rows[l].sumXNotY = sumXNotY[l];
            rows[l].sumXYNotY = sumXYNotY[l];
        }
    }
}

void fillBlocks(const Work& work, std::size_t firstBlock, std::size_t lastBlock) {
    if ((std::size_t{1} << work.blockBits) < kLanes) {
        fillBlocksScalar(work, firstBlock, lastBlock);
    } else {
        BlockSums sums(std::size_t{1} << work.blockBits);
        fillBlocksVector(work, firstBlock, lastBlock, sums);
    }
}

bool inUnitRange(float v) { return v >= 0.0f && v <= 1.0f; }

}  // namespace

std::vector<TruthTableRow> computeTruthTableRows(const std::vector<Column>& conditions, const Column& outcome,
                                                 unsigned threads) {
    if (conditions.size() > kMaxTruthTableConditions) return {};
    const unsigned k = static_cast<unsigned>(conditions.size());
    const std::size_t rowCount = std::size_t{1} << k;
    std::vector<TruthTableRow> rows(rowCount);
    for (std::size_t j = 0; j < rowCount; ++j) rows[j].configuration = static_cast<std::int32_t>(j);

    Work work;
    work.conditions = &conditions;
    work.outcome = &outcome;
    work.k = k;
    work.blockBits = std::min(k, kBlockBits);
    work.rows = rows.data();
    work.cases = outcome.size();
    for (unsigned c = 0; c < k; ++c) work.cases = std::min(work.cases, conditions[c].size());
    work.skippable.assign(work.cases, 1);
    for (std::size_t i = 0; i < work.cases; ++i) {
        bool inRange = inUnitRange(outcome[i]);
        for (unsigned c = 0; c < k; ++c) inRange = inRange && inUnitRange(conditions[c][i]);
        work.skippable[i] = inRange ? 1 : 0;
    }

    const std::size_t blocks = rowCount >> work.blockBits;
    if (threads == 0) {
        threads = rowCount * work.cases < kThreadThreshold
                      ? 1u
                      : std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    }
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, blocks));
    // A helper's exception, passed on to the caller once every thread has joined.
    std::vector<std::exception_ptr> helperFailures(threads);
    // Declared last, so that on every way out, an exception included, the
    // helpers are joined before the rows and the work they fill go away.
    std::vector<std::jthread> helpers;
    helpers.reserve(threads);
    std::size_t unassigned = blocks;  // from here on, blocks no helper took
    // This thread takes the first share; each helper one of the others.
    for (unsigned t = 1; t < threads; ++t) {
        const std::size_t first = blocks * t / threads;
        const std::size_t last = blocks * (t + 1) / threads;
        try {
            helpers.emplace_back([&work, &failure = helperFailures[t], first, last] {
                try {
                    fillBlocks(work, first, last);
                } catch (...) {
                    failure = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            unassigned = first;  // no more threads to be had: this one does the rest
            break;
        }
    }
    fillBlocks(work, 0, blocks / threads);
    if (unassigned < blocks) fillBlocks(work, unassigned, blocks);
    helpers.clear();  // joins
    for (const std::exception_ptr& failure : helperFailures)
        if (failure) std::rethrow_exception(failure);
    return rows;
}

TableBuild buildTruthTable(DataSet& data, unsigned threads) {
    data.truthTable().clear();
    if (data.selectedColumns().size() > kMaxTruthTableConditions) return TableBuild::TooManyConditions;
    try {
        data.truthTable() = computeTruthTableRows(data.selectedColumns(), data.outcomeColumn(), threads);
    } catch (const std::bad_alloc&) {
        data.truthTable().clear();
        return TableBuild::OutOfMemory;
    }
    return TableBuild::Built;
}

void sortTruthTable(std::vector<TruthTableRow>& rows) {
    std::sort(rows.begin(), rows.end(), [](const TruthTableRow& a, const TruthTableRow& b) {
        if (a.caseCount != b.caseCount) return a.caseCount > b.caseCount;
        return a.configuration < b.configuration;
    });
}

std::optional<RowConsistency> rowConsistency(const TruthTableRow& row) {
    if (row.sumX == 0.0f || row.caseCount == 0) return std::nullopt;
    RowConsistency result;
    result.raw = row.sumXY / row.sumX;
    const float r = row.sumXYNotY / row.sumX;
    result.pri = (static_cast<double>(result.raw) - r) / (1.0 - r);
    const double priRounded = static_cast<float>(result.pri);
    const double d = static_cast<double>(row.sumX) - static_cast<double>(row.sumXYNotY);
    if (d != 0.0) {
        const double t = (static_cast<double>(row.sumXNotY) - static_cast<double>(row.sumXYNotY)) / d + priRounded;
        if (t != 0.0) result.sym = priRounded / t;
    }
    return result;
}

std::array<std::string, 3> consistencyTexts(const TruthTableRow& row) {
    const std::optional<RowConsistency> scores = rowConsistency(row);
    if (!scores) return {"", "", ""};
    return {formatF(scores->raw), formatF(scores->pri), scores->sym ? formatF(*scores->sym) : std::string()};
}

}  // namespace setcalc
