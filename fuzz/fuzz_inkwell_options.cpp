// Inkwell's option words: the option table lookup, the option parser over a
// word list, and the list, integer and number readers behind option values.
// The input's lines are the words.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace inkwell;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    PrintOptions options;
    (void)ParsePrintOptions(words, 0, options);
    for (const std::string& word : words) {
        (void)LookupOption(word);
        (void)ReadInteger(word);
        (void)ReadNumber(word);
        for (const std::string& element : SplitList(word, " \t,"))
            if (element.empty()) __builtin_trap();  // never produced
    }
    for (const std::string& element : SplitList(text, "\n "))
        if (element.empty()) __builtin_trap();
    return 0;
}
