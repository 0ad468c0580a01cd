// The minimum cover as an integer program for CBC; see cover_program.h.
#include "classic/cover_program.h"

#include <coin/CbcEventHandler.hpp>
#include <coin/CbcModel.hpp>
#include <coin/CbcSolver.hpp>
#include <coin/OsiClpSolverInterface.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace setcalc::classic {

namespace {

// What the event handler reports to: CBC clones the handler into the model
// it works on, so the clones share this through a pointer.
struct Watch {
    const std::function<bool()>* stopNow;
    const std::function<void(const CoverProgramProgress&)>* progress;
    bool stopped = false;
};

class NodeWatcher : public CbcEventHandler {
public:
    explicit NodeWatcher(Watch* watch) : watch_(watch) {}
    NodeWatcher(const NodeWatcher& other) = default;
    NodeWatcher& operator=(const NodeWatcher&) = delete;

    CbcEventHandler* clone() const override { return new NodeWatcher(*this); }

    CbcAction event(CbcEvent which) override {
        if (which != node && which != solution && which != heuristicSolution && which != heuristicPass) return noAction;
        if (*watch_->progress && model_ != nullptr) {
            CoverProgramProgress at;
            at.nodes = static_cast<std::uint64_t>(std::max(model_->getNodeCount(), 0));
            const double best = model_->getObjValue();
            if (best < 1e40) at.best = static_cast<std::size_t>(std::llround(best));
            const double bound = model_->getBestPossibleObjValue();
            if (bound > 0 && bound < 1e40) at.lowerBound = static_cast<std::size_t>(std::ceil(bound - 1e-6));
            (*watch_->progress)(at);
        }
        if (*watch_->stopNow && (*watch_->stopNow)()) {
            watch_->stopped = true;
            return stop;
        }
        return noAction;
    }

private:
    Watch* watch_;
};

}  // namespace

std::size_t coverProgramBytes(std::size_t entries, std::size_t columns, std::size_t classes) {
    // Measured: about 75 MB for 140,000 entries over 3,600 columns and 7,600
    // classes; the presolved copies and the cut pool grow with all three.
    return (std::size_t{32} << 20) + entries * 320 + (columns + classes) * 2048;
}

CoverProgramResult solveCoverProgram(const PackedLists& classColumns, std::size_t columns,
                                     std::size_t knownLowerBound, double seconds,
                                     const std::function<bool()>& stopNow,
                                     const std::function<void(const CoverProgramProgress&)>& progress) {
    CoverProgramResult result;
    result.lowerBound = knownLowerBound;
    const std::size_t classes = classColumns.lists();
    if (classes == 0 || columns == 0) return result;

    std::vector<int> start(classes + 1);
    std::vector<int> index(classColumns.items.begin(), classColumns.items.end());
    std::vector<double> ones(index.size(), 1.0);
    for (std::size_t q = 0; q <= classes; ++q) start[q] = static_cast<int>(classColumns.start[q]);
    std::vector<double> lower(classes, 0.0);
    std::vector<double> upper(classes, 1.0);
    std::vector<double> cost(classes, 1.0);
    OsiClpSolverInterface solver;
    std::vector<double> rowLower(columns, 1.0);
    std::vector<double> rowUpper(columns, solver.getInfinity());
    solver.loadProblem(static_cast<int>(classes), static_cast<int>(columns), start.data(), index.data(), ones.data(),
                       lower.data(), upper.data(), cost.data(), rowLower.data(), rowUpper.data());
    for (std::size_t q = 0; q < classes; ++q) solver.setInteger(static_cast<int>(q));
    solver.messageHandler()->setLogLevel(0);

    CbcModel model(solver);
    model.messageHandler()->setLogLevel(0);
    Watch watch{&stopNow, &progress};
    NodeWatcher watcher(&watch);
    model.passInEventHandler(&watcher);
    CbcSolverUsefulData data;
    CbcMain0(model, data);
    data.noPrinting_ = true;
    // The standard strategy of the solver's own command line, silent and
    // bounded by the wall clock.
    char secondsText[32];
    std::snprintf(secondsText, sizeof secondsText, "%.3f", std::isfinite(seconds) ? std::max(seconds, 0.001) : 1e9);
    const char* arguments[] = {"setcalc", "-log", "0", "-timeMode", "elapsed", "-seconds", secondsText,
                               "-solve",  "-quit"};
    CbcMain1(static_cast<int>(sizeof arguments / sizeof arguments[0]), arguments, model,
             [](CbcModel*, int) { return 0; }, data);

    const double* best = model.bestSolution();
    if (best != nullptr && model.getObjValue() < 1e40) {
        for (std::size_t q = 0; q < classes; ++q)
            if (best[q] > 0.5) result.cover.push_back(static_cast<std::uint32_t>(q));
    }
    result.proven = !watch.stopped && model.isProvenOptimal() && !result.cover.empty();
    if (result.proven) {
        result.lowerBound = result.cover.size();
    } else {
        const double bound = model.getBestPossibleObjValue();
        if (bound > 0 && bound < 1e40)
            result.lowerBound = std::max(result.lowerBound, static_cast<std::size_t>(std::ceil(bound - 1e-6)));
        if (!result.cover.empty()) result.lowerBound = std::min(result.lowerBound, result.cover.size());
    }
    return result;
}

}  // namespace setcalc::classic
