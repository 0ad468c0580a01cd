// Reading a named file: only a regular file is opened (a folder, a device or
// a pipe could fail, never end or block), and a read error ends the input
// instead of throwing, with the reason kept for a diagnostic.
#pragma once

#include <optional>
#include <streambuf>
#include <string>
#include <vector>

namespace setcalc {

class InputFile : public std::streambuf {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() override;

    // Opens `path` for reading. False, with `reason` saying why (the system's
    // text, e.g. "No such file or directory", or "not a regular file"), when
    // it is missing, unreadable or not a regular file.
    bool open(const std::string& path, std::string& reason);

    // Empty unless a read failed; then the system's reason, and the input ended there.
    const std::string& readError() const { return readError_; }

protected:
    int_type underflow() override;

private:
    int fd_ = -1;
    std::vector<char> buffer_;
    std::string readError_;
};

// The whole content of the regular file `path`; nothing, with `reason` set
// as by InputFile, when it cannot be opened or read to its end.
std::optional<std::string> readWholeFile(const std::string& path, std::string& reason);

}  // namespace setcalc
