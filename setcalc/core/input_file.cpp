// Reading a named file; see input_file.h.
#include "core/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace setcalc {

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 16;

}  // namespace

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool InputFile::open(const std::string& path, std::string& reason) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    readError_.clear();
    // Clearing the get area makes the next read underflow on the new file rather than hand out
    // bytes buffered from the previous one.
    setg(nullptr, nullptr, nullptr);
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        // When fstat itself fails, status stays zeroed and is not a folder, so the reason given is
        // "not a regular file".
        reason = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // The open no longer needs O_NONBLOCK, so blocking mode is restored for the reads; a failed
    // F_GETFL leaves the flags as opened.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    buffer_.resize(kBufferSize);
    return true;
}

InputFile::int_type InputFile::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // A read error sticks: after one, every later call reports end of file and readError keeps the
    // reason.
    if (fd_ < 0 || !readError_.empty()) return traits_type::eof();
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            readError_ = std::strerror(errno);
            return traits_type::eof();
        }
        if (got == 0) return traits_type::eof();
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(*gptr());
    }
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& reason) {
    InputFile file;
    if (!file.open(path, reason)) return std::nullopt;
    std::string content;
    char chunk[4096];
    for (;;) {
        // sgetn refills through underflow and returns 0 both at end of file and after a read
        // error, so the two are told apart below.
        const std::streamsize got = file.sgetn(chunk, sizeof chunk);
        if (got <= 0) break;
        content.append(chunk, static_cast<std::size_t>(got));
    }
    if (!file.readError().empty()) {
        reason = file.readError();
        return std::nullopt;
    }
    return content;
}

}  // namespace setcalc
