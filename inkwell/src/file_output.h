// Files written whole or not at all: the document, bitmap or metafile is
// written into a new file beside its target and renamed over it only when
// every byte is on the disk, so a failed write leaves the old file as it was
// and no partial one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace inkwell {

// Creates an empty file beside `target` for the content to be written into
// (mode 0666 less the umask, like the target itself); its path, or nothing
// with errno set.
std::optional<std::string> CreateFileBeside(const std::string& target);

// Syncs the finished file `written` and renames it over `target`; an error
// text (the system's reason) when either fails. The file is left to the caller.
std::string MoveIntoPlace(const std::string& written, const std::string& target);

// Writes `bytes` to `target` through a file beside it. Returns an empty text,
// or the reason it failed ("No space left on device"); then the file beside
// is removed and the target is as it was.
std::string WriteFileWhole(const std::string& target, const std::vector<std::uint8_t>& bytes);

}  // namespace inkwell
