// Bounded line reading; see line_reader.h.
#include "core/line_reader.h"

#include <exception>
#include <streambuf>
#include <ios>
#include <system_error>

namespace setcalc {

std::string readErrorText(const std::exception& error) {
    // The library's failure carries the system's reason as its code.
    if (const auto* failure = dynamic_cast<const std::ios_base::failure*>(&error)) {
        if (failure->code().value() != 0 && failure->code().category() != std::iostream_category())
            return failure->code().message();
    }
    return error.what();
}

LineStatus LineReader::read(std::string& text, std::size_t limit) {
    text.clear();
    if (flush_ != nullptr) flush_->flush();
    std::streambuf* buf = in_.rdbuf();
    if (buf == nullptr || !readError_.empty()) return LineStatus::End;
    bool tooLong = false;
    for (;;) {
        std::streambuf::int_type c;
        try {
            c = buf->sbumpc();
        } catch (const std::exception& error) {
            // A file stream buffer throws when the system read fails.
            readError_ = readErrorText(error);
            text.clear();
            in_.setstate(std::ios::badbit);
            return LineStatus::End;
        }
        if (std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof())) {
            in_.setstate(std::ios::eofbit);
            return LineStatus::End;
        }
        const char ch = std::streambuf::traits_type::to_char_type(c);
        if (ch == '\n') break;
        if (text.size() < limit + 1) {
            text.push_back(ch);  // one spare character for a trailing carriage return
        } else {
            tooLong = true;  // keep consuming: the rest of the line must not become a new line
        }
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (tooLong || text.size() > limit) {
        if (text.size() > limit) text.resize(limit);
        return LineStatus::TooLong;
    }
    return LineStatus::Ok;
}

}  // namespace setcalc
