// Finding and opening the Qt plugin.
#include "ui/qt_plugin.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "ui/qt_plugin_abi.h"

namespace setcalc::ui {

namespace {

// The last dlerror(), or `fallback` when it has none.
std::string loaderError(const char* fallback) {
    const char* said = ::dlerror();
    return said != nullptr ? std::string(said) : std::string(fallback);
}

}  // namespace

const char* qtPluginAbi() { return SETCALC_QT_PLUGIN_ABI; }

std::optional<QtPlugin> QtPlugin::open(const std::string& path, std::string& error) {
    // Every symbol now, so that a plugin this program cannot serve fails here
    // with a reason rather than later in the middle of a dialog. A plugin
    // refused below stays loaded: what it loaded may have left exit handlers.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        error = "cannot load the Qt plugin: " + loaderError("unknown error");
        return std::nullopt;
    }
    auto abi = reinterpret_cast<decltype(&setcalc_qt_abi)>(::dlsym(handle, "setcalc_qt_abi"));
    QtPlugin plugin;
    plugin.probe_ = reinterpret_cast<decltype(&setcalc_qt_probe)>(::dlsym(handle, "setcalc_qt_probe"));
    plugin.create_ = reinterpret_cast<decltype(&setcalc_qt_create)>(::dlsym(handle, "setcalc_qt_create"));
    if (abi == nullptr || plugin.probe_ == nullptr || plugin.create_ == nullptr) {
        error = "the Qt plugin " + path + " is not a setcalc Qt plugin (an entry point is missing)";
        return std::nullopt;
    }
    const char* key = abi();
    if (key == nullptr || std::strcmp(key, qtPluginAbi()) != 0) {
        error = "the Qt plugin " + path + " belongs to another build of setcalc (interface " +
                (key == nullptr ? std::string("unknown") : std::string(key)) + ", this setcalc has " + qtPluginAbi() +
                ")";
        return std::nullopt;
    }
    return plugin;
}

std::optional<QtPlugin> QtPlugin::find(const std::vector<std::string>& candidates, std::string& error) {
    for (const std::string& path : candidates) {
        if (::access(path.c_str(), F_OK) == 0) return open(path, error);
    }
    if (candidates.empty()) {
        error = "the Qt plugin cannot be found: setcalc cannot tell its own folder";
        return std::nullopt;
    }
    error = "the Qt plugin is not installed (looked for";
    for (std::size_t i = 0; i < candidates.size(); ++i) error += (i == 0 ? " " : " and ") + candidates[i];
    error += ")";
    return std::nullopt;
}

bool QtPlugin::platformAvailable(std::string& reason) const { return probe_(&reason); }

std::unique_ptr<Toolkit> QtPlugin::create(const QtToolkitSettings& settings) const {
    return std::unique_ptr<Toolkit>(create_(&settings));
}

std::vector<std::string> qtPluginCandidates(const std::string& program, const std::string& installedRelative) {
    // Never a folder relative to the working directory: that would load any file a stranger put there.
    const std::filesystem::path path(program);
    if (!path.is_absolute()) return {};
    const std::filesystem::path folder = path.parent_path();
    std::vector<std::string> candidates{(folder / kQtPluginFile).string()};
    if (!installedRelative.empty()) {
        candidates.push_back((folder / installedRelative / kQtPluginFile).lexically_normal().string());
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

}  // namespace setcalc::ui
