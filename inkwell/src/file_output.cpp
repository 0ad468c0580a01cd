// Whole-or-nothing files beside their targets; see file_output.h.
#include "file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace inkwell {

std::string ResolveWriteTarget(const std::string& target, std::string& resolved) {
  if (target.empty()) return std::strerror(ENOENT);
  resolved = target;
  struct stat status {};
  // Replacing a link by a file would cut the link; the file it names is meant.
  if (::lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    std::error_code error;
    const std::filesystem::path named = std::filesystem::weakly_canonical(target, error);
    if (!error) resolved = named.string();
  }
  if (::stat(resolved.c_str(), &status) != 0) return {};
  if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
  // A device or a pipe would be replaced by a plain file, not written to.
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  return {};
}

std::optional<std::string> CreateFileBeside(const std::string& target) {
  static std::atomic<unsigned> serial{0};
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path =
        folder + "." + base + ".inkwell-" + std::to_string(getpid()) + "-" + std::to_string(serial.fetch_add(1));
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // The replacement keeps the old file's permissions.
      if (exists) ::fchmod(fd, existing.st_mode & 07777);
      close(fd);
      return path;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::string MoveIntoPlace(const std::string& written, const std::string& target) {
  // On the disk before it takes the target's name, so a crash cannot leave a
  // short file there.
  const int fd = open(written.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && fsync(fd) == 0;
  const int syncError = errno;
  if (fd >= 0) close(fd);
  if (!synced) return std::strerror(syncError);
  if (std::rename(written.c_str(), target.c_str()) != 0) return std::strerror(errno);
  return {};
}

std::string WriteFileWhole(const std::string& requested, const std::vector<std::uint8_t>& bytes) {
  std::string target;
  const std::string refused = ResolveWriteTarget(requested, target);
  if (!refused.empty()) return refused;
  std::optional<std::string> beside = CreateFileBeside(target);
  if (!beside) return std::strerror(errno);
  std::string error;
  const int fd = open(beside->c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
  } else {
    // Every write checked: a short one (a full disk, a size limit) is retried
    // until it fails outright.
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = std::strerror(n < 0 ? errno : EIO);
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0 && error.empty()) error = std::strerror(errno);
  }
  if (error.empty()) error = MoveIntoPlace(*beside, target);
  if (!error.empty()) unlink(beside->c_str());
  return error;
}

}  // namespace inkwell
