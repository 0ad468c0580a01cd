// The minimum cover as an integer program for CBC; see cover_program.h.
#include "classic/cover_program.h"

#include <coin/CbcEventHandler.hpp>
#include <coin/CbcModel.hpp>
#include <coin/CbcSolver.hpp>
#include <coin/ClpSimplex.hpp>
#include <coin/OsiClpSolverInterface.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace setcalc::classic {

namespace {

// Records the solver process sends to the engine through a pipe.
struct Record {
    // The parent copies whole Records out of the pipe's byte stream with memcpy, so both ends
    // depend on this exact layout; they share it because the child is a fork of the same program.
    std::uint32_t kind;   // kProgressRecord or kResultRecord
    std::uint32_t count;  // with a result: the classes that follow it
    std::uint64_t nodes;
    std::uint64_t best;   // progress: best cover's size; result: 1 when proven
    std::uint64_t lowerBound;
};
constexpr std::uint32_t kProgressRecord = 1;
constexpr std::uint32_t kResultRecord = 2;

// Writes all of `bytes` or gives up (the engine went away).
void writeAll(int fd, const void* data, std::size_t bytes) {
    // A short write moves the pointer on and writes the remainder; EINTR retries. Zero or any
    // other error stops without a report, and the parent then sees the pipe close with no result
    // record.
    const char* at = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t written = ::write(fd, at, bytes);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        at += written;
        bytes -= static_cast<std::size_t>(written);
    }
}

// Only differences of this value are used, for throttling and for the one-second progress repeat;
// the steady clock keeps them from jumping when the wall clock is set.
double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Sends a progress record now and then, at the solver's nodes and heuristic passes.
class NodeWatcher : public CbcEventHandler {
public:
    explicit NodeWatcher(int fd) : fd_(fd) {}
    NodeWatcher(const NodeWatcher& other) = default;
    NodeWatcher& operator=(const NodeWatcher&) = delete;

    // The copy writes to the same descriptor and starts from the same last_ time.
    CbcEventHandler* clone() const override { return new NodeWatcher(*this); }

    // Only node, solution and heuristic events send anything, and at most one record per 0.25 s.
    // An objective of 1e40 or more means no cover has been found yet, so best stays 0. The bound
    // is rounded up with a 1e-6 tolerance, because a cover's size is whole: 3.0000004 gives 3, and
    // 3.2 gives 4.
    CbcAction event(CbcEvent which) override {
        if (which != node && which != solution && which != heuristicSolution && which != heuristicPass) return noAction;
        const double now = nowSeconds();
        // With no model attached yet nothing is sent, and last_ is not moved.
        if (model_ == nullptr || now - last_ < 0.25) return noAction;
        last_ = now;
        Record record{kProgressRecord, 0, static_cast<std::uint64_t>(std::max(model_->getNodeCount(), 0)), 0, 0};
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

// The solver itself, in the process forked for it: writes its result to `fd`.
[[noreturn]] void solveInChild(const PackedLists& classColumns, std::size_t columns, double seconds, int fd) {
    // Nothing the solver might print may reach the protocol stream.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    // Builds the program column by column. Each class q is a 0/1 variable of cost 1, with
    // coefficient 1 in the table columns it covers, from start[q] up to start[q+1]. Each table
    // column is a row that must be covered at least once. Example: classes {0,1}, {1,2} and {2}
    // give start [0,2,4,5] and index [0,1,1,2,2].
    const std::size_t classes = classColumns.lists();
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
    NodeWatcher watcher(fd);
    model.passInEventHandler(&watcher);
    CbcSolverUsefulData data;
    CbcMain0(model, data);
    data.noPrinting_ = true;
    // The standard strategy of the solver's own command line, silent and
    // bounded by the wall clock.
    char secondsText[32];
    // A non-finite limit becomes 1e9 seconds, which means no limit in practice. A finite one is
    // raised to at least 0.001: 0 becomes "0.001", and 2.5 becomes "2.500".
    std::snprintf(secondsText, sizeof secondsText, "%.3f", std::isfinite(seconds) ? std::max(seconds, 0.001) : 1e9);
    const char* arguments[] = {"setcalc", "-log", "0", "-timeMode", "elapsed", "-seconds", secondsText,
                               "-solve",  "-quit"};
    // The argument list is run as the solver's own command line would run it; the callback does
    // nothing and returns 0.
    CbcMain1(static_cast<int>(sizeof arguments / sizeof arguments[0]), arguments, model,
             [](CbcModel*, int) { return 0; }, data);

    // Values above 0.5 count as chosen, which rounds the binary solution. With no solution, or an
    // objective of 1e40 or more, the cover stays empty, and the count sent is 0.
    std::vector<std::uint32_t> cover;
    const double* best = model.bestSolution();
    if (best != nullptr && model.getObjValue() < 1e40) {
        for (std::size_t q = 0; q < classes; ++q)
            if (best[q] > 0.5) cover.push_back(static_cast<std::uint32_t>(q));
    }
    // The record is followed by the chosen class numbers as raw uint32 values. best is 1 only when
    // the optimum is proven and the cover is not empty.
    Record record{kResultRecord, static_cast<std::uint32_t>(cover.size()),
                  static_cast<std::uint64_t>(std::max(model.getNodeCount(), 0)),
                  model.isProvenOptimal() && !cover.empty() ? 1u : 0u, 0};
    const double bound = model.getBestPossibleObjValue();
    if (bound > 0 && bound < 1e40) record.lowerBound = static_cast<std::uint64_t>(std::ceil(bound - 1e-6));
    writeAll(fd, &record, sizeof record);
    writeAll(fd, cover.data(), cover.size() * sizeof(std::uint32_t));
    ::close(fd);
    ::_exit(0);
}

}  // namespace

// Builds the same matrix as the integer program, but solves it as a linear program by the dual
// simplex, with each class variable in [0,1]. Each table column's dual becomes its weight, and a
// negative dual becomes 0. The result is empty when there are no classes or columns, or when the
// relaxation is not proven optimal (for example when the time limit ends it).
std::vector<double> coverRelaxationDuals(const PackedLists& classColumns, std::size_t columns, double seconds) {
    const std::size_t classes = classColumns.lists();
    if (classes == 0 || columns == 0) return {};
    std::vector<int> start(classes + 1);
    std::vector<int> index(classColumns.items.begin(), classColumns.items.end());
    std::vector<double> ones(index.size(), 1.0);
    for (std::size_t q = 0; q <= classes; ++q) start[q] = static_cast<int>(classColumns.start[q]);
    std::vector<double> lower(classes, 0.0);
    std::vector<double> upper(classes, 1.0);
    std::vector<double> cost(classes, 1.0);
    std::vector<double> rowLower(columns, 1.0);
    std::vector<double> rowUpper(columns, COIN_DBL_MAX);
    ClpSimplex relaxation;
    relaxation.setLogLevel(0);
    relaxation.loadProblem(static_cast<int>(classes), static_cast<int>(columns), start.data(), index.data(),
                           ones.data(), lower.data(), upper.data(), cost.data(), rowLower.data(), rowUpper.data());
    if (std::isfinite(seconds)) relaxation.setMaximumWallSeconds(std::max(seconds, 0.001));
    relaxation.dual();
    if (!relaxation.isProvenOptimal()) return {};
    const double* duals = relaxation.dualRowSolution();
    std::vector<double> weights(columns);
    for (std::size_t c = 0; c < columns; ++c) weights[c] = std::max(duals[c], 0.0);
    return weights;
}

// 32 MiB, plus 320 bytes per entry, plus 2 KiB per column and per class. The measured case gives
// 33,554,432 + 44,800,000 + 22,937,600 = 101,292,032 bytes, which is above the 75 MB measured.
std::size_t coverProgramBytes(std::size_t entries, std::size_t columns, std::size_t classes) {
    // Measured: about 75 MB for 140,000 entries over 3,600 columns and 7,600
    // classes; the presolved copies and the cut pool grow with all three.
    return (std::size_t{32} << 20) + entries * 320 + (columns + classes) * 2048;
}

// When there are no classes or columns, or the pipe or the fork fails, the result is an empty,
// unproven cover with the caller's known lower bound.
CoverProgramResult solveCoverProgram(const PackedLists& classColumns, std::size_t columns,
                                     std::size_t knownLowerBound, double seconds,
                                     const std::function<bool()>& stopNow,
                                     const std::function<void(const CoverProgramProgress&)>& progress) {
    CoverProgramResult result;
    result.lowerBound = knownLowerBound;
    const std::size_t classes = classColumns.lists();
    if (classes == 0 || columns == 0) return result;

    // The solver runs in a process of its own, so that a time limit ends it
    // at once wherever it is (its root work cannot be interrupted otherwise)
    // and its memory is all given back.
    int fds[2];
    if (::pipe(fds) != 0) return result;
    // The child closes the read end and never returns, since solveInChild ends in _exit. The
    // parent closes the write end, so that its read sees end of input once the child's copy is
    // closed.
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return result;
    }
    if (child == 0) {
        ::close(fds[0]);
        solveInChild(classColumns, columns, seconds, fds[1]);
    }
    ::close(fds[1]);

    std::vector<char> buffer;
    bool finished = false;
    bool killed = false;
    // The solver reports only at its nodes and heuristics: between them (its
    // first linear program can take seconds) the last report is repeated.
    CoverProgramProgress last{0, 0, result.lowerBound};
    double lastCall = nowSeconds();
    // Each pass checks for a stop first, then repeats the last progress if a second has passed
    // without a new one, then waits up to 100 ms for data. The wait bounds how long a stop request
    // goes unseen.
    while (!finished) {
        if (stopNow && stopNow()) {
            ::kill(child, SIGKILL);
            killed = true;
            break;
        }
        if (progress && nowSeconds() - lastCall >= 1.0) {
            lastCall = nowSeconds();
            progress(last);
        }
        pollfd wait{fds[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, 100);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char chunk[4096];
        const ssize_t got = ::read(fds[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        // A read of 0 means the child closed the pipe, here without a finished result; the loop
        // ends unfinished.
        if (got <= 0) break;
        buffer.insert(buffer.end(), chunk, chunk + got);
        std::size_t at = 0;
        // Records may arrive split across reads. A partial record stays in the buffer, because at
        // is not advanced past it, and is completed by the next chunk.
        while (buffer.size() - at >= sizeof(Record)) {
            Record record;
            std::memcpy(&record, buffer.data() + at, sizeof record);
            if (record.kind == kProgressRecord) {
                at += sizeof record;
                result.lowerBound = std::max<std::size_t>(result.lowerBound, record.lowerBound);
                last = CoverProgramProgress{record.nodes, record.best, result.lowerBound};
                lastCall = nowSeconds();
                if (progress) progress(last);
                continue;
            }
            // A result record is used only once all of its class numbers are in the buffer; until
            // then the break keeps its bytes. Any kind other than progress or result also ends
            // this pass.
            const std::size_t coverBytes = std::size_t{record.count} * sizeof(std::uint32_t);
            if (record.kind != kResultRecord || buffer.size() - at - sizeof record < coverBytes) break;
            result.cover.resize(record.count);
            std::memcpy(result.cover.data(), buffer.data() + at + sizeof record, coverBytes);
            result.proven = record.best == 1 && !result.cover.empty();
            result.lowerBound = std::max<std::size_t>(result.lowerBound, record.lowerBound);
            finished = true;
            // Setting at to the buffer's end makes the erase below drop the result and anything
            // after it.
            at = buffer.size();
        }
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
    }
    ::close(fds[0]);
    // A child still running, because the pipe failed or closed early, is killed. waitpid then
    // reaps it in every case, and the loop repeats it when a signal interrupts it.
    if (!finished && !killed) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A cover from the solver is checked, not trusted.
    std::vector<std::uint8_t> covered(columns, 0);
    bool valid = true;
    for (std::uint32_t q : result.cover) {
        if (q >= classes) {
            valid = false;
            break;
        }
        // A class number out of range rejects the whole cover. Otherwise every table column that a
        // chosen class covers is marked.
        for (const std::uint32_t* c = classColumns.begin(q); c != classColumns.end(q); ++c) covered[*c] = 1;
    }
    if (!valid || std::find(covered.begin(), covered.end(), std::uint8_t{0}) != covered.end()) {
        result.cover.clear();
        result.proven = false;
    }
    // A proven cover fixes the bound at its size. An unproven cover caps the bound, because no
    // optimum is larger than a valid cover: a bound of 7 with a 5-class cover becomes 5, while a
    // bound of 4 with a 6-class cover stays 4.
    if (result.proven) {
        result.lowerBound = result.cover.size();
    } else if (!result.cover.empty()) {
        result.lowerBound = std::min(result.lowerBound, result.cover.size());
    }
    return result;
}

}  // namespace setcalc::classic
