// Writing a file all or nothing; see atomic_file.h.
#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <streambuf>
#include <vector>

namespace setcalc {

int FileSystemCalls::createNew(const std::string& path, mode_t mode) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
}

ssize_t FileSystemCalls::write(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }

int FileSystemCalls::sync(int fd) { return ::fsync(fd); }

int FileSystemCalls::close(int fd) { return ::close(fd); }

int FileSystemCalls::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}

int FileSystemCalls::remove(const std::string& path) { return ::unlink(path.c_str()); }

FileSystemCalls& systemFileCalls() {
    static FileSystemCalls calls;
    return calls;
}

namespace {

// errno after a failed call; a call that failed without saying why is an I/O error.
int lastError() { return errno != 0 ? errno : EIO; }

std::string cannotWrite(const std::string& path, const std::string& reason) {
    return "cannot write \"" + path + "\": " + reason;
}

WriteResult failed(const std::string& path, int error) { return {false, cannotWrite(path, std::strerror(error))}; }

// A stream buffer over a file descriptor that checks every write. After a
// failed write it takes nothing more and keeps the error number.
class CheckedWriteBuffer : public std::streambuf {
public:
    CheckedWriteBuffer(FileSystemCalls& calls, int fd) : calls_(calls), fd_(fd), buffer_(kCapacity) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }

    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return drain() ? 0 : -1; }

private:
    static constexpr std::size_t kCapacity = std::size_t{1} << 16;

    bool drain() {
        if (error_ != 0) return false;
        const char* data = pbase();
        auto left = static_cast<std::size_t>(pptr() - pbase());
        while (left > 0) {
            errno = 0;
            const ssize_t written = calls_.write(fd_, data, left);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                // A write that takes nothing will not take it on a retry either.
                error_ = written == 0 ? ENOSPC : lastError();
                return false;
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return true;
    }

    FileSystemCalls& calls_;
    int fd_;
    std::vector<char> buffer_;
    int error_ = 0;
};

// The temporary file beside the target: closed and removed on every path
// except a completed rename.
class TemporaryFile {
public:
    explicit TemporaryFile(FileSystemCalls& calls) : calls_(calls) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) calls_.close(fd_);
        if (!path_.empty() && !renamed_) calls_.remove(path_);
    }

    // Creates a file of a new name in `folder`; false, with errno set, when it cannot.
    bool create(const std::filesystem::path& folder, const std::string& targetName) {
        static std::atomic<unsigned> serial{0};
        // Room for the suffix within the 255 bytes a name may have.
        const std::string stem = "." + targetName.substr(0, 200) + "." + std::to_string(::getpid()) + ".";
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string candidate = (folder / (stem + std::to_string(serial++) + ".tmp")).string();
            errno = 0;
            fd_ = calls_.createNew(candidate, 0666);
            if (fd_ >= 0) {
                path_ = candidate;
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    // Closes the file; false, with errno set, when the system reports a
    // failure it could only tell now.
    bool close() {
        errno = 0;
        const int status = calls_.close(fd_);
        fd_ = -1;
        return status == 0;
    }

    void markRenamed() { renamed_ = true; }

private:
    FileSystemCalls& calls_;
    int fd_ = -1;
    std::string path_;
    bool renamed_ = false;
};

}  // namespace

WriteResult writeFileAtomically(const std::string& path, const ContentProducer& produce, FileSystemCalls& calls) {
    if (path.empty()) return failed(path, ENOENT);
    namespace fs = std::filesystem;
    fs::path target(path);
    struct stat status {};
    // Replacing a link by a file would cut the link; the file it names is meant.
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        std::error_code error;
        const fs::path resolved = fs::weakly_canonical(target, error);
        if (!error) target = resolved;
    }
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) return failed(path, EISDIR);
    // A device or a pipe would be replaced by a plain file, not written to.
    if (exists && !S_ISREG(status.st_mode)) return {false, cannotWrite(path, "not a regular file")};

    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    TemporaryFile temporary(calls);
    // The reason alone would mislead where the target exists but its folder
    // takes no new file.
    if (!temporary.create(folder, target.filename().string()))
        return {false, cannotWrite(
                           path, "cannot create a file in \"" + folder.string() + "\": " + std::strerror(lastError()))};
    if (exists) ::fchmod(temporary.fd(), status.st_mode & 07777);

    {
        CheckedWriteBuffer buffer(calls, temporary.fd());
        std::ostream stream(&buffer);
        produce(stream);
        stream.flush();
        if (buffer.error() != 0) return failed(path, buffer.error());
        if (!stream) return failed(path, EIO);
    }
    errno = 0;
    if (calls.sync(temporary.fd()) != 0) return failed(path, lastError());
    if (!temporary.close()) return failed(path, lastError());
    errno = 0;
    if (calls.rename(temporary.path(), target.string()) != 0) return failed(path, lastError());
    temporary.markRenamed();
    return {};
}

}  // namespace setcalc
