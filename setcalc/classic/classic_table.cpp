// Table records: names, counts by key and the cursor-based placement of crisp rows.
#include "classic/classic_table.h"

#include <algorithm>
#include <cassert>

namespace setcalc::classic {

const std::string& ClassicTable::conditionName(std::size_t i) const {
    static const std::string kEmpty;
    return i < conditionNames.size() ? conditionNames[i] : kEmpty;
}

std::uint32_t ClassicTable::missingCount(std::size_t i) const {
    if (i == kOutcomeIndex) i = conditions;
    return i < missingCounts.size() ? missingCounts[i] : 0;
}

void ClassicTable::setConditionNames(std::vector<std::string> names) {
    assert(names.size() <= kMaxConditions);
    if (names.size() > kMaxConditions) names.resize(kMaxConditions);
    conditionNames = std::move(names);
    conditions = static_cast<std::uint32_t>(conditionNames.size());
    for (std::size_t i = 0; i <= conditions; ++i) missingCounts[i] = 0;
    configurations = 1u << conditions;
    for (const std::string& name : conditionNames)
        nameWidth = std::max(nameWidth, static_cast<std::uint32_t>(name.size()));
}

void ClassicTable::setOutcomeName(const std::string& name) {
    outcomeName = name.substr(0, kOutcomeNameLimit);
    nameWidth = std::max(nameWidth, static_cast<std::uint32_t>(outcomeName.size()));
}

ConfigRowList::iterator ClassicTable::placeCrispRow(const ConfigRow& row) {
    if (crispRows.empty()) {
        crispRows.push_back(row);
        ++distinctRows;
        crispCursor = crispRows.begin();
        return crispCursor;
    }
    if (row.ones < crispRows.front().ones) {
        crispRows.push_front(row);
        ++distinctRows;
        return crispRows.begin();
    }
    if (row.ones > crispRows.back().ones) {
        crispRows.push_back(row);
        ++distinctRows;
        return std::prev(crispRows.end());
    }
    if (crispCursor == crispRows.end()) crispCursor = crispRows.begin();

    // Only the row the search stops at is compared: an equal row elsewhere
    // (possible with don't-care conditions) is not found.
    auto merge = [&](ConfigRowList::iterator into) {
        for (std::size_t i = 0; i < 3; ++i) into->cases[i] += row.cases[i];
        into->outcomes |= row.outcomes;
        return into;
    };
    if (crispCursor->ones >= row.ones) {
        while (row.ones < crispCursor->ones && crispCursor != crispRows.begin()) --crispCursor;
        if (crispCursor->sameConditions(row)) return merge(crispCursor);
        ++distinctRows;
        return crispRows.insert(std::next(crispCursor), row);
    }
    while (crispCursor->ones < row.ones && std::next(crispCursor) != crispRows.end()) ++crispCursor;
    if (crispCursor->sameConditions(row)) return merge(crispCursor);
    ++distinctRows;
    return crispRows.insert(crispCursor, row);
}

std::uint32_t rowCountByKey(const ConfigRow& row, std::uint32_t key) {
    if (key < 3) return row.cases[key];
    if (key != kClassCountKey) return 0;
    switch (row.codeClass) {
        case kClass0:
        case kClass1:
        case kClassDontCare:
            return row.cases[row.codeClass];
        case kClassContradiction:
            return row.cases[kOutcome0] + row.cases[kOutcome1];
        default:
            return 0;
    }
}

}  // namespace setcalc::classic
