// The minimum cover as an integer program for CBC; see cover_program.h.
#include "minimise/cover_program.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>

#include "minimise/cover_solver.h"
#include "core/plugin_files.h"

namespace setcalc::classic {

namespace {

using Record = CoverSolverRecord;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The solver's entry points, from libsetcalc-cbc.so.
struct CbcPlugin {
    decltype(&setcalc_cbc_solve) solve = nullptr;
    decltype(&setcalc_cbc_duals) duals = nullptr;
};

// Opens the plugin the first time it is wanted, and only then: CBC and the
// numerical libraries it brings would otherwise slow every start. Null, said
// once on standard error, when it cannot be had; the search then settles
// the minimum by itself.
const CbcPlugin* cbcPlugin() {
    static std::once_flag once;
    static CbcPlugin plugin;
    static bool loaded = false;
    std::call_once(once, [] {
        const std::vector<std::string> candidates =
            pluginCandidates(runningProgram(), SETCALC_CBC_PLUGIN_INSTALLED, kCbcPluginFile);
        std::string reason = "it is not installed (looked for";
        for (std::size_t i = 0; i < candidates.size(); ++i) reason += (i == 0 ? " " : " and ") + candidates[i];
        reason += ")";
        for (const std::string& path : candidates) {
            if (::access(path.c_str(), F_OK) != 0) continue;
            // A plugin refused below stays loaded: CBC may have left exit handlers.
            void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr) {
                const char* said = ::dlerror();
                reason = "it cannot be loaded: " + std::string(said != nullptr ? said : "unknown error");
                break;
            }
            auto abi = reinterpret_cast<decltype(&setcalc_cbc_abi)>(::dlsym(handle, "setcalc_cbc_abi"));
            plugin.solve = reinterpret_cast<decltype(&setcalc_cbc_solve)>(::dlsym(handle, "setcalc_cbc_solve"));
            plugin.duals = reinterpret_cast<decltype(&setcalc_cbc_duals)>(::dlsym(handle, "setcalc_cbc_duals"));
            if (abi == nullptr || plugin.solve == nullptr || plugin.duals == nullptr ||
                abi() != SETCALC_CBC_PLUGIN_ABI) {
                reason = path + " is not this setcalc's cover solver plugin";
                break;
            }
            loaded = true;
            return;
        }
        std::cerr << "setcalc: QMMODELS: the cover solver plugin " << kCbcPluginFile << " is not used: " << reason
                  << "; the search settles the minimum cover size by itself\n";
    });
    return loaded ? &plugin : nullptr;
}

// The program as the plugin takes it; `start` and `index` hold its arrays.
setcalc_cover_program programOf(const PackedLists& classColumns, std::size_t columns, std::vector<int>& start,
                                std::vector<int>& index) {
    const std::size_t classes = classColumns.lists();
    start.resize(classes + 1);
    for (std::size_t q = 0; q <= classes; ++q) start[q] = static_cast<int>(classColumns.start[q]);
    index.assign(classColumns.items.begin(), classColumns.items.end());
    return setcalc_cover_program{static_cast<int>(classes), static_cast<int>(columns), start.data(), index.data()};
}

}  // namespace

std::vector<double> coverRelaxationDuals(const PackedLists& classColumns, std::size_t columns, double seconds) {
    if (classColumns.lists() == 0 || columns == 0) return {};
    const CbcPlugin* plugin = cbcPlugin();
    if (plugin == nullptr) return {};
    std::vector<int> start;
    std::vector<int> index;
    const setcalc_cover_program program = programOf(classColumns, columns, start, index);
    std::vector<double> weights(columns);
    if (plugin->duals(&program, seconds, weights.data()) == 0) return {};
    return weights;
}

std::size_t coverProgramBytes(std::size_t entries, std::size_t columns, std::size_t classes) {
    // Measured: about 75 MB for 140,000 entries over 3,600 columns and 7,600
    // classes; the presolved copies and the cut pool grow with all three.
    return (std::size_t{32} << 20) + entries * 320 + (columns + classes) * 2048;
}

CoverProgramResult solveCoverProgram(const PackedLists& classColumns, std::size_t columns, std::size_t knownLowerBound,
                                     double seconds, const std::function<bool()>& stopNow,
                                     const std::function<void(const CoverProgramProgress&)>& progress) {
    CoverProgramResult result;
    result.lowerBound = knownLowerBound;
    const std::size_t classes = classColumns.lists();
    if (classes == 0 || columns == 0) return result;
    const CbcPlugin* plugin = cbcPlugin();
    if (plugin == nullptr) return result;

    // The solver runs in a process of its own, so that a time limit ends it
    // at once wherever it is (its root work cannot be interrupted otherwise)
    // and its memory is all given back.
    int fds[2];
    if (::pipe(fds) != 0) return result;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return result;
    }
    if (child == 0) {
        ::close(fds[0]);
        std::vector<int> start;
        std::vector<int> index;
        const setcalc_cover_program program = programOf(classColumns, columns, start, index);
        plugin->solve(&program, seconds, fds[1]);
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);

    std::vector<char> buffer;
    bool finished = false;
    bool killed = false;
    // The solver reports only at its nodes and heuristics: between them (its
    // first linear program can take seconds) the last report is repeated.
    CoverProgramProgress last{0, 0, result.lowerBound};
    double lastCall = nowSeconds();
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
        if (got <= 0) break;
        buffer.insert(buffer.end(), chunk, chunk + got);
        std::size_t at = 0;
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
            const std::size_t coverBytes = std::size_t{record.count} * sizeof(std::uint32_t);
            if (record.kind != kResultRecord || buffer.size() - at - sizeof record < coverBytes) break;
            result.cover.resize(record.count);
            std::memcpy(result.cover.data(), buffer.data() + at + sizeof record, coverBytes);
            result.proven = record.best == 1 && !result.cover.empty();
            result.lowerBound = std::max<std::size_t>(result.lowerBound, record.lowerBound);
            finished = true;
            at = buffer.size();
        }
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
    }
    ::close(fds[0]);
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
        for (const std::uint32_t* c = classColumns.begin(q); c != classColumns.end(q); ++c) covered[*c] = 1;
    }
    if (!valid || std::find(covered.begin(), covered.end(), std::uint8_t{0}) != covered.end()) {
        result.cover.clear();
        result.proven = false;
    }
    if (result.proven) {
        result.lowerBound = result.cover.size();
    } else if (!result.cover.empty()) {
        result.lowerBound = std::min(result.lowerBound, result.cover.size());
    }
    return result;
}

}  // namespace setcalc::classic
