// Writing a file all or nothing: every file setcalc writes goes through
// writeFileAtomically, so a failed export never leaves a truncated file that
// looks complete, and the caller always learns that it failed.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace setcalc {

// The system calls the writer makes. Each returns what its POSIX namesake
// returns and leaves errno set on failure. Tests derive from it to make a
// call fail part way.
class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;
    // Creates a new file for writing; fails when it exists.
    virtual int createNew(const std::string& path, mode_t mode);
    virtual ssize_t write(int fd, const char* data, std::size_t size);
    virtual int sync(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int remove(const std::string& path);
};

// The calls of the running system.
FileSystemCalls& systemFileCalls();

struct WriteResult {
    bool ok = true;
    std::string error;  // when !ok: what failed, e.g. cannot write "x.csv": No space left on device

    explicit operator bool() const { return ok; }
};

// Produces the file's content into the stream it is given.
using ContentProducer = std::function<void(std::ostream&)>;

// Writes what `produce` puts into its stream to `path`: into a new temporary
// file in the target's folder, checking every write, then flushed, synced and
// renamed over the target. On any failure the temporary file is removed and
// the target is left as it was. A target that exists and is not a regular
// file (a folder, a device) is refused; a symbolic link is followed, so the
// file it names is replaced. An existing target's permissions carry over.
// An exception from `produce` passes through, after the temporary file is removed.
WriteResult writeFileAtomically(const std::string& path, const ContentProducer& produce,
                                FileSystemCalls& calls = systemFileCalls());

}  // namespace setcalc
