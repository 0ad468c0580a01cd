// A fixed-size vector of bits in 64-bit words, for configuration sets and the
// rows of the prime implicant chart.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace setcalc::classic {

// Set bits in `count` words, with the popcount instruction where the
// processor has one.
std::size_t countBits(const std::uint64_t* words, std::size_t count);

class BitVector {
public:
    BitVector() = default;
    // `size` bits, all clear. May throw std::bad_alloc.
    explicit BitVector(std::size_t size) : size_(size), words_(wordCount(size), 0) {}

    static std::size_t wordCount(std::size_t bits) { return (bits + 63) / 64; }

    std::size_t size() const { return size_; }
    bool test(std::size_t i) const { return (words_[i >> 6] >> (i & 63)) & 1u; }
    void set(std::size_t i) { words_[i >> 6] |= std::uint64_t{1} << (i & 63); }
    void reset(std::size_t i) { words_[i >> 6] &= ~(std::uint64_t{1} << (i & 63)); }

    std::size_t count() const { return countBits(words_.data(), words_.size()); }

    // Calls f(i) for every set bit, in increasing order.
    template <typename F>
    void forEachSetBit(F&& f) const {
        for (std::size_t w = 0; w < words_.size(); ++w) {
            std::uint64_t bits = words_[w];
            while (bits != 0) {
                f(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
                bits &= bits - 1;
            }
        }
    }

    std::vector<std::uint64_t>& words() { return words_; }
    const std::vector<std::uint64_t>& words() const { return words_; }

    std::size_t memoryBytes() const { return words_.size() * sizeof(std::uint64_t); }

private:
    std::size_t size_ = 0;
    std::vector<std::uint64_t> words_;
};

}  // namespace setcalc::classic
