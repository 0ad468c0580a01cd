// Solution terms: coding, reading, memberships, subsumption and expansion.
#include "analysis/solution_terms.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace setcalc {

std::optional<Term> buildTerm(const std::vector<std::string>& literals, const DataSet& data, std::string* unknown) {
    Term term;
    term.codes.assign(data.selectedNames().size(), -1);
    for (const std::string& literal : literals) {
        const int index = data.findSelectedCondition(literal);
        if (index < 0) {
            if (unknown != nullptr) *unknown = literal;
            return std::nullopt;
        }
        const bool negated = !literal.empty() && literal.front() == '~';
        term.codes[static_cast<std::size_t>(index)] = negated ? 0 : 1;
    }
    term.literals = literals;
    return term;
}

bool readSolutionLine(const std::string& line, const DataSet& data, TermList& list, std::string* error) {
    std::vector<std::string> pieces = splitFields(line, '*');
    // The last piece carries the line's ending: "+" and one more character
    // after a term that another term follows, one character otherwise.
    std::string& last = pieces.back();
    if (last.size() >= 2 && last[last.size() - 2] == '+') {
        last.resize(last.size() - 2);
    } else if (!last.empty()) {
        last.pop_back();
    }
    std::string unknown;
    std::optional<Term> term = buildTerm(pieces, data, &unknown);
    if (!term) {
        if (error != nullptr) {
            *error = unknown.empty() ? "it has an empty literal" : "\"" + unknown + "\" names no selected condition";
        }
        return false;
    }
    // A condition both present and absent (A*~A) holds for no case; coding
    // only its last literal would measure another term.
    std::vector<std::int32_t> codes(data.selectedNames().size(), -1);
    for (const std::string& piece : pieces) {
        const auto index = static_cast<std::size_t>(data.findSelectedCondition(piece));
        const std::int32_t code = !piece.empty() && piece.front() == '~' ? 0 : 1;
        if (codes[index] != -1 && codes[index] != code) {
            if (error != nullptr) *error = "\"" + piece + "\" contradicts an earlier literal of its condition";
            return false;
        }
        codes[index] = code;
    }
    list.push_back(std::move(*term));
    return true;
}

std::string termText(const Term& term) {
    std::string text;
    for (std::size_t i = 0; i < term.literals.size(); ++i) {
        if (i > 0) text += '*';
        text += term.literals[i];
    }
    return text;
}

std::size_t termTextLength(const Term& term) {
    // Each literal and its separator; a term without literals has the empty text.
    std::size_t length = 0;
    for (const std::string& literal : term.literals) length += literal.size() + 1;
    return length == 0 ? 0 : length - 1;
}

float termMembership(const Term& term, const DataSet& data, std::size_t row) {
    const std::vector<Column>& columns = data.selectedColumns();
    float membership = 2.0f;
    const std::size_t n = std::min(term.codes.size(), columns.size());
    for (std::size_t c = 0; c < n; ++c) {
        const std::int32_t code = term.codes[c];
        if (code == -1) continue;
        assert(row < columns[c].size());
        if (row >= columns[c].size()) continue;
        const float x = columns[c][row];
        const float value = code == 1 ? x : 1.0f - x;
        membership = std::min(membership, value);
    }
    return membership;
}

namespace {

// Four floats worked on together: one register of x86-64's SSE2 and of
// AArch64's Advanced SIMD, which every such processor has.
using Float4 = float __attribute__((vector_size(16)));

// m[i] = std::min(m[i], negated ? 1 - x[i] : x[i]) for i below `rows`.
template <bool negated>
void lowerTo(float* m, const float* x, std::size_t rows) {
    std::size_t i = 0;
    for (; i + 4 <= rows; i += 4) {
        Float4 a;
        Float4 b;
        std::memcpy(&a, m + i, sizeof a);
        std::memcpy(&b, x + i, sizeof b);
        if constexpr (negated) b = 1.0f - b;
        // std::min's own choice: the second only when it is smaller.
        a = b < a ? b : a;
        std::memcpy(m + i, &a, sizeof a);
    }
    for (; i < rows; ++i) m[i] = std::min(m[i], negated ? 1.0f - x[i] : x[i]);
}

}  // namespace

void termMemberships(const Term& term, const DataSet& data, std::size_t n, std::vector<float>& out) {
    const std::vector<Column>& columns = data.selectedColumns();
    out.assign(n, 2.0f);
    const std::size_t conditions = std::min(term.codes.size(), columns.size());
    for (std::size_t c = 0; c < conditions; ++c) {
        const std::int32_t code = term.codes[c];
        if (code == -1) continue;
        const std::size_t rows = std::min(n, columns[c].size());
        if (code == 1) {
            lowerTo<false>(out.data(), columns[c].data(), rows);
        } else {
            lowerTo<true>(out.data(), columns[c].data(), rows);
        }
    }
}

float listMembership(const TermList& list, const DataSet& data, std::size_t row, std::size_t leaveOut) {
    float membership = 0.0f;
    for (std::size_t t = 0; t < list.size(); ++t) {
        if (t == leaveOut) continue;
        membership = std::max(membership, termMembership(list[t], data, row));
    }
    return membership;
}

bool covers(const Term& p, const Term& c) {
    for (std::size_t i = 0; i < p.codes.size(); ++i) {
        if (p.codes[i] == -1) continue;
        if (i >= c.codes.size() || c.codes[i] != p.codes[i]) return false;
    }
    return true;
}

void expand(const Term& term, std::ostream& out) {
    std::vector<std::size_t> free;
    for (std::size_t i = 0; i < term.codes.size(); ++i) {
        if (term.codes[i] == -1) free.push_back(i);
    }
    std::vector<std::int32_t> codes = term.codes;
    for (const std::size_t i : free) codes[i] = 0;
    // Count through the free positions like a binary number, leftmost most
    // significant; no 2^m is ever formed, so any number of free positions is safe.
    for (;;) {
        for (std::size_t i = 0; i < codes.size(); ++i) {
            if (i > 0) out << ',';
            out << codes[i];
        }
        out << ",1\n";
        std::size_t k = free.size();
        while (k > 0 && codes[free[k - 1]] == 1) {
            codes[free[k - 1]] = 0;
            --k;
        }
        if (k == 0) break;
        codes[free[k - 1]] = 1;
    }
}

std::size_t analysedCaseCount(const DataSet& data) {
    if (data.selectedColumns().empty()) return 0;
    std::size_t n = data.outcomeColumn().size();
    for (const Column& column : data.selectedColumns()) n = std::min(n, column.size());
    return n;
}

}  // namespace setcalc
