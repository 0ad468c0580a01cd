// Structured values drawn from a fuzz input, front to back: the generators of
// the structure-aware targets build whole blocks and sessions from them. Once
// the input runs out every draw gives its smallest choice, so any input makes
// a finite, well-formed session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setcalc::fuzz {

class ByteSource {
public:
    ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return position_ >= size_; }

    std::uint8_t byte() { return empty() ? 0 : data_[position_++]; }

    // A number from `low` to `high` inclusive (two bytes at most).
    int range(int low, int high) {
        if (high <= low) return low;
        const unsigned span = static_cast<unsigned>(high - low) + 1;
        unsigned value = byte();
        if (span > 256) value = value << 8 | byte();
        return low + static_cast<int>(value % span);
    }

    bool flag() { return (byte() & 1) != 0; }

    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[static_cast<std::size_t>(range(0, static_cast<int>(N) - 1))];
    }

    // Up to `limit` raw bytes, ended early by a zero byte (which is consumed).
    std::string text(std::size_t limit) {
        std::string result;
        while (result.size() < limit && !empty()) {
            const char c = static_cast<char>(byte());
            if (c == '\0') break;
            result += c;
        }
        return result;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace setcalc::fuzz
