// Table records: names, counts by key and the cursor-based placement of crisp rows.
#include "classic/classic_table.h"

#include <algorithm>
#include <cassert>

namespace setcalc::classic {

// An index past the names returns a reference to a static empty string, so the result is always a
// valid reference.
const std::string& ClassicTable::conditionName(std::size_t i) const {
    static const std::string kEmpty;
    return i < conditionNames.size() ? conditionNames[i] : kEmpty;
}

// kOutcomeIndex maps to the slot just after the last condition; indexes past the vector count as 0
// missing.
std::uint32_t ClassicTable::missingCount(std::size_t i) const {
    if (i == kOutcomeIndex) i = conditions;
    return i < missingCounts.size() ? missingCounts[i] : 0;
}

// More than kMaxConditions names trips the assert in debug builds and are cut off otherwise; the
// missing counts of every condition and of the outcome slot are reset, and configurations becomes
// 2^conditions (3 names give 8); nameWidth only ever grows.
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
    // The outcome name keeps at most kOutcomeNameLimit characters.
    outcomeName = name.substr(0, kOutcomeNameLimit);
    nameWidth = std::max(nameWidth, static_cast<std::uint32_t>(outcomeName.size()));
}

// Adds the three case counts and ORs the outcome bits; every other field of the target row stays
// as it was.
ConfigRowList::iterator ClassicTable::mergeInto(ConfigRowList::iterator into, const ConfigRow& row) {
    for (std::size_t i = 0; i < 3; ++i) into->cases[i] += row.cases[i];
    into->outcomes |= row.outcomes;
    return into;
}

// indexedRows_ equals the list size after every indexed placement, so any difference means the
// list was changed elsewhere; an Unordered table is never indexed again here and always walks.
ConfigRowList::iterator ClassicTable::placeCrispRow(const ConfigRow& row) {
    // Rows added or removed behind the index's back: look at the list again.
    if (crispOrder_ == CrispOrder::Indexed && indexedRows_ != crispRows.size()) crispOrder_ = CrispOrder::Unknown;
    if (crispOrder_ == CrispOrder::Unknown) indexCrispRows();
    return crispOrder_ == CrispOrder::Indexed ? placeByIndex(row) : placeByWalk(row);
}

// One pass in list order: the first drop in ones marks the list Unordered and discards the runs.
void ClassicTable::indexCrispRows() {
    onesRuns_.clear();
    indexedRows_ = crispRows.size();
    for (auto it = crispRows.begin(); it != crispRows.end(); ++it) {
        if (it != crispRows.begin() && std::prev(it)->ones > it->ones) {
            onesRuns_.clear();
            crispOrder_ = CrispOrder::Unordered;
            return;
        }
        // try_emplace fixes a run's first row at its first occurrence; later rows only move
        // `last`, so ones 1, 1, 2 give runs 1: rows 0–1 and 2: row 2.
        auto [run, added] = onesRuns_.try_emplace(it->ones, OnesRun{it, it});
        if (!added) run->second.last = it;
    }
    crispOrder_ = CrispOrder::Indexed;
}

// In a list in ascending order of ones, the walk backwards from a cursor row
// with larger ones stops at the last row whose ones are at most the new ones;
// the walk forwards stops at the first row whose ones are at least the new
// ones. A cursor row with the same ones stays where it is.
ConfigRowList::iterator ClassicTable::placeByIndex(const ConfigRow& row) {
    // Counted up front; both merge paths undo it, so indexedRows_ keeps matching the list size.
    ++indexedRows_;
    if (crispRows.empty()) {
        crispRows.push_back(row);
        ++distinctRows;
        crispCursor = crispRows.begin();
        onesRuns_.try_emplace(row.ones, OnesRun{crispCursor, crispCursor});
        return crispCursor;
    }
    // A row outside the present range opens a new run at the front or at the back.
    if (row.ones < crispRows.front().ones || row.ones > crispRows.back().ones) {
        const bool first = row.ones < crispRows.front().ones;
        const auto placed = crispRows.insert(first ? crispRows.begin() : crispRows.end(), row);
        ++distinctRows;
        onesRuns_.try_emplace(row.ones, OnesRun{placed, placed});
        return placed;
    }
    // A cursor at end() is restarted from the first row.
    if (crispCursor == crispRows.end()) crispCursor = crispRows.begin();
    if (crispCursor->ones >= row.ones) {
        // upper_bound finds the first run with more ones and std::prev the run with the most ones
        // not above the new row's, which exists since row.ones >= front ones; with runs 1 and 3
        // and a new row of 2 ones, the cursor moves to the last row of run 1.
        if (crispCursor->ones > row.ones) crispCursor = std::prev(onesRuns_.upper_bound(row.ones))->second.last;
        // Only this one row is compared; an equal row elsewhere in the run is not looked for.
        if (crispCursor->sameConditions(row)) {
            --indexedRows_;
            return mergeInto(crispCursor, row);
        }
        ++distinctRows;
        const auto placed = crispRows.insert(std::next(crispCursor), row);
        // Inserted just after the cursor: same ones extend the run, and the new row becomes its
        // last only if the cursor was; otherwise it starts a run of its own.
        if (crispCursor->ones == row.ones) {
            OnesRun& run = onesRuns_.find(row.ones)->second;
            if (run.last == crispCursor) run.last = placed;
        } else {
            onesRuns_.try_emplace(row.ones, OnesRun{placed, placed});
        }
        return placed;
    }
    // Here the cursor has fewer ones than the new row; lower_bound gives the first run with at
    // least as many ones, which exists since row.ones <= back ones.
    const auto run = onesRuns_.lower_bound(row.ones);
    crispCursor = run->second.first;
    if (crispCursor->sameConditions(row)) {
        --indexedRows_;
        return mergeInto(crispCursor, row);
    }
    ++distinctRows;
    const auto placed = crispRows.insert(crispCursor, row);
    // The new row sits before that run's first row: with the same ones it becomes the run's first,
    // otherwise it forms a new run between two others.
    if (crispCursor->ones == row.ones)
        run->second.first = placed;
    else
        onesRuns_.try_emplace(row.ones, OnesRun{placed, placed});
    return placed;
}

// The same placement without the index, moving the cursor row by row; rows added at the front or
// back leave the cursor where it was.
ConfigRowList::iterator ClassicTable::placeByWalk(const ConfigRow& row) {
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
    if (crispCursor->ones >= row.ones) {
        while (row.ones < crispCursor->ones && crispCursor != crispRows.begin()) --crispCursor;
        if (crispCursor->sameConditions(row)) return mergeInto(crispCursor, row);
        ++distinctRows;
        return crispRows.insert(std::next(crispCursor), row);
    }
    while (crispCursor->ones < row.ones && std::next(crispCursor) != crispRows.end()) ++crispCursor;
    if (crispCursor->sameConditions(row)) return mergeInto(crispCursor, row);
    ++distinctRows;
    // Inserted before the stop row, so rows with fewer ones stay ahead of it.
    return crispRows.insert(crispCursor, row);
}

// Keys 0–2 read a case count directly; kClassCountKey reads by the row's code class, using
// kClass0, kClass1 and kClassDontCare themselves as indexes into `cases`; any other key or class
// gives 0.
std::uint32_t rowCountByKey(const ConfigRow& row, std::uint32_t key) {
    if (key < 3) return row.cases[key];
    if (key != kClassCountKey) return 0;
    switch (row.codeClass) {
        case kClass0:
        case kClass1:
        case kClassDontCare:
            return row.cases[row.codeClass];
        case kClassContradiction:
            // A contradiction counts both its outcome-0 and outcome-1 cases.
            return row.cases[kOutcome0] + row.cases[kOutcome1];
        default:
            return 0;
    }
}

}  // namespace setcalc::classic
