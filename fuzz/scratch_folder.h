// A scratch folder for the fuzz targets whose inputs name files to write or
// read: the process works in it, and it is removed at exit.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace setcalc::fuzz {

inline std::string& scratchFolder() {
    static std::string folder;
    return folder;
}

// Moves the process into a new folder under the temporary folder: "WRITE",
// "MFFOUT" and saved tables create files by the names the input gives. The
// folder is removed at exit.
inline void enterScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "setcalc-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
    scratchFolder() = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratchFolder(), ignored);
    });
}

// Empties the scratch folder, so that no input sees the files of another.
inline void clearScratchFolder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(".", ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace setcalc::fuzz
