// Where setcalc's plugins lie; see plugin_files.h.
#include "core/plugin_files.h"

#include <unistd.h>

#include <filesystem>

namespace setcalc {

std::vector<std::string> pluginCandidates(const std::string& program, const std::string& installedRelative,
                                          const std::string& file) {
    // Never a folder relative to the working directory: that would load any file a stranger put there.
    const std::filesystem::path path(program);
    if (!path.is_absolute()) return {};
    const std::filesystem::path folder = path.parent_path();
    std::vector<std::string> candidates{(folder / file).string()};
    if (!installedRelative.empty()) {
        candidates.push_back((folder / installedRelative / file).lexically_normal().string());
    }
    return candidates;
}

std::string runningProgram() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(n));
    return path;
}

}  // namespace setcalc
