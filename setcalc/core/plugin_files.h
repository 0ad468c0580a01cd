// Where setcalc's plugins lie: beside the program in the build tree, in a
// library folder relative to it in an installation.
#pragma once

#include <string>
#include <vector>

namespace setcalc {

// Where the plugin `file` may be, in order: beside the program, then in
// `installedRelative` (the library folder, relative to the program's folder;
// none when empty). `program` is the program's own, absolute path; nothing
// for any other, so that no plugin is ever looked for relative to the
// working directory.
std::vector<std::string> pluginCandidates(const std::string& program, const std::string& installedRelative,
                                          const std::string& file);

// The running program's own path ("" when the system does not say).
std::string runningProgram();

}  // namespace setcalc
