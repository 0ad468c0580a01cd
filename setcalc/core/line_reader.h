// Bounded line reading from the protocol stream: every block and command of the
// engine reads through this, so a line can never grow a buffer without limit.
#pragma once

#include <cstddef>
#include <exception>
#include <istream>
#include <ostream>
#include <string>

namespace setcalc {

enum class LineStatus {
    Ok,       // a whole line, within the limit, was read
    TooLong,  // the line exceeded the limit; it was consumed whole, text holds its first part
    End,      // end of input; nothing usable was read
};

// Reads lines of at most `limit` characters (line feed excluded) from `in`.
// Before each read the reply stream, if any, is flushed so that the front end
// sees every reply before the engine waits for more input.
class LineReader {
public:
    explicit LineReader(std::istream& in, std::ostream* flushBeforeRead = nullptr) : in_(in), flush_(flushBeforeRead) {}

    // Reads one line into `text` (without the line feed and without one
    // trailing carriage return). A last line that ends at end of input without
    // a line feed is not used and yields End, as the block readers require.
    // A read error (standard input is a folder, say) counts as the end of
    // input, now and on every later read; readError() tells why.
    LineStatus read(std::string& text, std::size_t limit);

    std::istream& stream() { return in_; }

    // Empty unless reading failed: then the reason, for a diagnostic.
    const std::string& readError() const { return readError_; }

private:
    std::istream& in_;
    std::ostream* flush_;
    std::string readError_;
};

// The reason of a failed read, from the exception a stream buffer threw.
std::string readErrorText(const std::exception& error);

}  // namespace setcalc
