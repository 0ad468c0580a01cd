// Outline patterns of canvas items, worked out as the canvas works them out
// before it draws.
#include "scene.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace inkwell {

std::vector<double> CanvasDashPattern(std::string_view value, double width) {
  std::vector<double> pattern;
  if (value.empty()) return pattern;
  if (value[0] == '.' || value[0] == ',' || value[0] == '-' || value[0] == '_') {
    // Shape-keeping: every length grows with the line.
    const double scale = std::max(1.0, std::floor(width + 0.5));
    for (char c : value) {
      int size = 0;
      switch (c) {
        case '_': size = 8; break;
        case '-': size = 6; break;
        case ',': size = 4; break;
        case '.': size = 2; break;
        case ' ': pattern.back() += scale + 1; continue;
        default: return {};
      }
      pattern.push_back(size * scale);
      pattern.push_back(4 * scale);
    }
    return pattern;
  }
  // A list of counts from 1 to 255, separated by white space.
  size_t i = 0;
  while (i < value.size()) {
    if (std::isspace(static_cast<unsigned char>(value[i]))) {
      ++i;
      continue;
    }
    int count = 0;
    auto [end, error] = std::from_chars(value.data() + i, value.data() + value.size(), count);
    const size_t used = static_cast<size_t>(end - (value.data() + i));
    if (error != std::errc() || count < 1 || count > 255 ||
        (i + used < value.size() && !std::isspace(static_cast<unsigned char>(value[i + used]))))
      return {};
    pattern.push_back(count);
    i += used;
  }
  return pattern;
}

}  // namespace inkwell
