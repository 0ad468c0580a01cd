// Intersection and union of crisp tables; see table_sets.h.
#include "classic/table_sets.h"

#include <cassert>
#include <map>
#include <string>
#include <tuple>

namespace setcalc::classic {

namespace {

std::uint32_t kindOfLetter(char letter, bool unmatchedAllowed) {
    switch (letter) {
        case '0':
            return 1u << kClass0;
        case '1':
            return 1u << kClass1;
        case '-':
        case '2':
            return 1u << kClassDontCare;
        case 'C':
        case 'c':
            return 1u << kClassContradiction;
        case 'U':
        case 'u':
            return unmatchedAllowed ? kUnmatchedKind : 0;
        default:
            return 0;
    }
}

bool inSet(std::uint32_t set, std::uint32_t codeClass) { return (set & (1u << codeClass)) != 0; }

// The outcome names and conditions of `source` go to the target.
void copyNames(ClassicTable& target, const ClassicTable& source) {
    target.setOutcomeName(source.outcomeName);
    target.setConditionNames(source.conditionNames);
}

// Cuts the label to kLabelLimit; false when it was longer.
bool limitLabel(ClassicTable& target) {
    if (target.label.size() <= kLabelLimit) return true;
    target.label.resize(kLabelLimit);
    return false;
}

ConfigRow rowWithOutcome(const ConfigRow& source, std::uint32_t code, std::uint32_t count) {
    ConfigRow row;
    row.ones = source.ones;
    row.zeros = source.zeros;
    row.dontCares = source.dontCares;
    row.outcomes = outcomeBit(code);
    row.codeClass = code;  // classes 0, 1 and - share the numbers of their outcomes
    row.cases[code] = count;
    return row;
}

// The kind rule for a row that is not matched: a row of the 1 class is
// unmatched; the kinds of the 0 word make it an outcome 0 row, else those of
// the - word a don't-care row; otherwise it is dropped.
void placeByKind(ClassicTable& target, const ConfigRow& row, std::uint32_t oneSet, std::uint32_t zeroSet,
                 std::uint32_t dontCareSet) {
    const std::uint32_t kind = inSet(oneSet, row.codeClass) ? kUnmatchedKind : 1u << row.codeClass;
    const std::uint32_t count = classCount(row);
    if ((zeroSet & kind) != 0) {
        target.placeCrispRow(rowWithOutcome(row, kOutcome0, count));
    } else if ((dontCareSet & kind) != 0) {
        target.placeCrispRow(rowWithOutcome(row, kOutcomeDontCare, count));
    } else {
        return;
    }
    target.totalLines += count;
}

// Merges every row into the first row of the same ones, zeros and don't-care
// sets, as placing a row merges it: cases added, outcomes united, the first
// row's class and place kept. The placing search misses an equal row once
// the matched rows stand in front, and an operand may hold a configuration
// twice; without this a table combined again, or from such operands, would
// count configurations more than once.
void mergeEqualRows(ClassicTable& target) {
    std::map<std::tuple<CondSet, CondSet, CondSet>, ConfigRowList::iterator> firstRows;
    for (auto it = target.crispRows.begin(); it != target.crispRows.end();) {
        const auto [first, isFirst] = firstRows.try_emplace(std::tuple(it->ones, it->zeros, it->dontCares), it);
        if (isFirst) {
            ++it;
            continue;
        }
        ConfigRow& kept = *first->second;
        for (std::size_t i = 0; i < 3; ++i) kept.cases[i] += it->cases[i];
        kept.outcomes |= it->outcomes;
        if (target.crispCursor == it) target.crispCursor = first->second;
        it = target.crispRows.erase(it);
        assert(target.distinctRows > 0);
        if (target.distinctRows > 0) --target.distinctRows;
    }
    target.crispRowsChanged();
}

}  // namespace

std::uint32_t classSetFromWord(std::string_view word, bool unmatchedAllowed) {
    std::uint32_t set = 0;
    for (char letter : word) set |= kindOfLetter(letter, unmatchedAllowed);
    return set;
}

std::uint32_t oneClassFromWord(std::string_view word) { return word.empty() ? 0 : kindOfLetter(word.front(), false); }

bool uniteTables(ClassicTable& target, const std::vector<const ClassicTable*>& operands) {
    assert(!operands.empty());
    if (operands.empty()) return true;
    target.label = "Union of";
    copyNames(target, *operands.front());
    for (const ClassicTable* operand : operands) {
        target.totalLines += operand->totalLines;
        target.label += " & " + operand->label;
        for (ConfigRow row : operand->crispRows) {
            row.codeClass = kClassRemainder;
            row.mark = 0;
            target.placeCrispRow(row);
        }
    }
    target.label.erase(8, 2);
    mergeEqualRows(target);
    return limitLabel(target);
}

bool intersectTables(ClassicTable& target, const std::vector<const ClassicTable*>& operands, std::string_view zeroWord,
                     std::string_view oneWord, std::string_view dontCareWord) {
    assert(operands.size() >= 2);
    if (operands.size() < 2) return true;
    const std::uint32_t oneSet = oneClassFromWord(oneWord);
    const std::uint32_t zeroSet = classSetFromWord(zeroWord, true);
    const std::uint32_t dontCareSet = classSetFromWord(dontCareWord, true);
    const ClassicTable& first = *operands[0];
    const ClassicTable& second = *operands[1];

    target.label = "Intersection of " + first.label;
    copyNames(target, first);

    // Matched rows stay apart from the target's rows until the end, so that
    // nothing placed meanwhile merges with them.
    ConfigRowList matched;
    for (const ConfigRow& row : first.crispRows) {
        if (inSet(oneSet, row.codeClass)) {
            bool partnered = false;
            for (const ConfigRow& candidate : second.crispRows) {
                if (candidate.sameConditions(row) && inSet(oneSet, candidate.codeClass)) {
                    partnered = true;
                    break;
                }
            }
            if (partnered) {
                const std::uint32_t count = classCount(row);
                matched.push_back(rowWithOutcome(row, kOutcome1, count));
                target.totalLines += count;
                continue;
            }
        }
        placeByKind(target, row, oneSet, zeroSet, dontCareSet);
    }

    for (std::size_t k = 1; k < operands.size(); ++k) {
        const ClassicTable& operand = *operands[k];
        target.label += " & " + operand.label;
        for (const ConfigRow& row : operand.crispRows) {
            if (inSet(oneSet, row.codeClass)) {
                auto partner = matched.begin();
                while (partner != matched.end() && !partner->sameConditions(row)) ++partner;
                if (partner != matched.end()) {
                    const std::uint32_t count = classCount(row);
                    partner->cases[kOutcome1] += count;
                    target.totalLines += count;
                    continue;
                }
            }
            placeByKind(target, row, oneSet, zeroSet, dontCareSet);
        }
    }

    target.distinctRows += static_cast<std::uint32_t>(matched.size());
    target.crispRows.splice(target.crispRows.begin(), matched);
    mergeEqualRows(target);
    return limitLabel(target);
}

}  // namespace setcalc::classic
