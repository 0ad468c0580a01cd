// libsetcalc-cbc.so: the minimum cover program solved by COIN-OR CBC, in the
// process the engine forks for it; see minimise/cover_solver.h.
#include <coin/CbcEventHandler.hpp>
#include <coin/CbcModel.hpp>
#include <coin/CbcSolver.hpp>
#include <coin/ClpSimplex.hpp>
#include <coin/OsiClpSolverInterface.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "minimise/cover_solver.h"

namespace {

using setcalc::classic::CoverSolverRecord;
using setcalc::classic::kProgressRecord;
using setcalc::classic::kResultRecord;

// Writes all of `bytes` or gives up (the engine went away).
void writeAll(int fd, const void* data, std::size_t bytes) {
    const char* at = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t written = ::write(fd, at, bytes);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        at += written;
        bytes -= static_cast<std::size_t>(written);
    }
}

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Sends a progress record now and then, at the solver's nodes and heuristic passes.
class NodeWatcher : public CbcEventHandler {
public:
    explicit NodeWatcher(int fd) : fd_(fd) {}
    NodeWatcher(const NodeWatcher& other) = default;
    NodeWatcher& operator=(const NodeWatcher&) = delete;

    CbcEventHandler* clone() const override { return new NodeWatcher(*this); }

    CbcAction event(CbcEvent which) override {
        if (which != node && which != solution && which != heuristicSolution && which != heuristicPass) return noAction;
        const double now = nowSeconds();
        if (model_ == nullptr || now - last_ < 0.25) return noAction;
        last_ = now;
        CoverSolverRecord record{kProgressRecord, 0, static_cast<std::uint64_t>(std::max(model_->getNodeCount(), 0)), 0,
                                 0};
        const double best = model_->getObjValue();
        if (best < 1e40) record.best = static_cast<std::uint64_t>(std::llround(best));
        const double bound = model_->getBestPossibleObjValue();
        if (bound > 0 && bound < 1e40) record.lowerBound = static_cast<std::uint64_t>(std::ceil(bound - 1e-6));
        writeAll(fd_, &record, sizeof record);
        return noAction;
    }

private:
    int fd_;
    double last_ = 0.0;
};

// The program's bounds and costs: every variable 0/1 at cost 1, every
// constraint at least 1.
struct ProgramVectors {
    explicit ProgramVectors(const setcalc_cover_program& p)
        : ones(static_cast<std::size_t>(p.start[p.classes]), 1.0),
          lower(static_cast<std::size_t>(p.classes), 0.0),
          upper(static_cast<std::size_t>(p.classes), 1.0),
          cost(static_cast<std::size_t>(p.classes), 1.0),
          rowLower(static_cast<std::size_t>(p.columns), 1.0),
          rowUpper(static_cast<std::size_t>(p.columns), COIN_DBL_MAX) {}
    std::vector<double> ones, lower, upper, cost, rowLower, rowUpper;
};

// The linear relaxation's bound on the fewest classes, from its dual
// solution made feasible (each class's duals scaled to sum to at most 1), so
// that it holds whatever the solver's tolerances.
std::uint64_t relaxationBound(const setcalc_cover_program& p, const double* duals) {
    double load = 1.0;
    for (int q = 0; q < p.classes; ++q) {
        double sum = 0.0;
        for (int e = p.start[q]; e < p.start[q + 1]; ++e) sum += std::max(duals[p.index[e]], 0.0);
        load = std::max(load, sum);
    }
    double bound = 0.0;
    for (int c = 0; c < p.columns; ++c) bound += std::max(duals[c], 0.0);
    bound /= load;
    return bound > 0.0 ? static_cast<std::uint64_t>(std::ceil(bound - 1e-9)) : 0;
}

}  // namespace

extern "C" {

int setcalc_cbc_abi() { return SETCALC_CBC_PLUGIN_ABI; }

void setcalc_cbc_solve(const setcalc_cover_program* program, double seconds, int fd) {
    // Nothing the solver might print may reach the protocol stream.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    const setcalc_cover_program& p = *program;
    ProgramVectors v(p);
    OsiClpSolverInterface solver;
    solver.loadProblem(p.classes, p.columns, p.start, p.index, v.ones.data(), v.lower.data(), v.upper.data(),
                       v.cost.data(), v.rowLower.data(), v.rowUpper.data());
    for (int q = 0; q < p.classes; ++q) solver.setInteger(q);
    solver.messageHandler()->setLogLevel(0);
    // The relaxation's bound first: on a chart too large to prove within the
    // time, it is the best bound the report can give. It is solved apart, so
    // that the solver below starts as it always did and finds the same cover.
    {
        OsiClpSolverInterface relaxation;
        relaxation.messageHandler()->setLogLevel(0);
        relaxation.loadProblem(p.classes, p.columns, p.start, p.index, v.ones.data(), v.lower.data(), v.upper.data(),
                               v.cost.data(), v.rowLower.data(), v.rowUpper.data());
        relaxation.initialSolve();
        if (relaxation.isProvenOptimal()) {
            CoverSolverRecord record{kProgressRecord, 0, 0, 0, relaxationBound(p, relaxation.getRowPrice())};
            writeAll(fd, &record, sizeof record);
        }
    }

    CbcModel model(solver);
    model.messageHandler()->setLogLevel(0);
    NodeWatcher watcher(fd);
    model.passInEventHandler(&watcher);
    CbcSolverUsefulData data;
    CbcMain0(model, data);
    data.noPrinting_ = true;
    // The standard strategy of the solver's own command line, silent and
    // bounded by the wall clock.
    char secondsText[32];
    std::snprintf(secondsText, sizeof secondsText, "%.3f", std::isfinite(seconds) ? std::max(seconds, 0.001) : 1e9);
    const char* arguments[] = {"setcalc",  "-log",      "0",      "-timeMode", "elapsed",
                               "-seconds", secondsText, "-solve", "-quit"};
    CbcMain1(
        static_cast<int>(sizeof arguments / sizeof arguments[0]), arguments, model, [](CbcModel*, int) { return 0; },
        data);

    std::vector<std::uint32_t> cover;
    const double* best = model.bestSolution();
    if (best != nullptr && model.getObjValue() < 1e40) {
        for (int q = 0; q < p.classes; ++q)
            if (best[q] > 0.5) cover.push_back(static_cast<std::uint32_t>(q));
    }
    CoverSolverRecord record{kResultRecord, static_cast<std::uint32_t>(cover.size()),
                             static_cast<std::uint64_t>(std::max(model.getNodeCount(), 0)),
                             model.isProvenOptimal() && !cover.empty() ? 1u : 0u, 0};
    const double bound = model.getBestPossibleObjValue();
    if (bound > 0 && bound < 1e40) record.lowerBound = static_cast<std::uint64_t>(std::ceil(bound - 1e-6));
    writeAll(fd, &record, sizeof record);
    writeAll(fd, cover.data(), cover.size() * sizeof(std::uint32_t));
}

int setcalc_cbc_duals(const setcalc_cover_program* program, double seconds, double* weights) {
    const setcalc_cover_program& p = *program;
    ProgramVectors v(p);
    ClpSimplex relaxation;
    relaxation.setLogLevel(0);
    relaxation.loadProblem(p.classes, p.columns, p.start, p.index, v.ones.data(), v.lower.data(), v.upper.data(),
                           v.cost.data(), v.rowLower.data(), v.rowUpper.data());
    if (std::isfinite(seconds)) relaxation.setMaximumWallSeconds(std::max(seconds, 0.001));
    relaxation.dual();
    if (!relaxation.isProvenOptimal()) return 0;
    const double* duals = relaxation.dualRowSolution();
    for (int c = 0; c < p.columns; ++c) weights[c] = std::max(duals[c], 0.0);
    return 1;
}

}  // extern "C"
