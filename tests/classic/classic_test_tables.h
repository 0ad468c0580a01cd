// Tables for the classic engine's unit tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "classic/classic_table.h"

namespace setcalc::classic::testing {

// A crisp table over `names` with outcome Y. Tables hold cursors into their
// own lists, so they are made in place.
inline std::unique_ptr<ClassicTable> crispTable(std::vector<std::string> names) {
    auto table = std::make_unique<ClassicTable>(false, false);
    table->setConditionNames(std::move(names));
    table->setOutcomeName("Y");
    return table;
}

}  // namespace setcalc::classic::testing
