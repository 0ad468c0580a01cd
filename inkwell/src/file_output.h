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

// The file that writing to `target` replaces: `target` itself, or for a
// symbolic link the file the link names (so the link stays). Returns an
// empty text and sets `resolved`, or why it is refused: a target that exists
// and is not a regular file (a folder, a device, a pipe) is not replaced by
// one.
std::string ResolveWriteTarget(const std::string& target, std::string& resolved);

// Creates an empty file beside `target` for the content to be written into:
// with the permissions of `target` when it exists, else mode 0666 less the
// umask. Its path, or nothing with errno set.
std::optional<std::string> CreateFileBeside(const std::string& target);

// Syncs the finished file `written` and renames it over `target`; an error
// text (the system's reason) when either fails. The file is left to the caller.
std::string MoveIntoPlace(const std::string& written, const std::string& target);

// Writes `bytes` to `target` (as ResolveWriteTarget resolves it) through a
// file beside it. Returns an empty text, or the reason it failed ("No space
// left on device", "not a regular file"); then the file beside is removed and
// the target is as it was.
std::string WriteFileWhole(const std::string& target, const std::vector<std::uint8_t>& bytes);

}  // namespace inkwell
