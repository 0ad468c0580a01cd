// Plot data, Stata and JACAL files; see plot_exports.h.
#include "classic/plot_exports.h"

#include <algorithm>

#include "classic/report_format.h"
#include "classic/words.h"

namespace setcalc::classic {

namespace {

// A whole percentage as a fraction with two decimals (60 gives 0.60).
std::string fraction(std::int32_t percent) { return formatFixed(percent / 100.0, 2, 1); }

// Membership in the conjunction of `ones` and the negations of `zeros`.
std::int32_t conjunctionMembership(const FuzzyRow& row, CondSet ones, CondSet zeros) {
    // Fuzzy AND: the running minimum starts at 100, so with empty `ones` and `zeros` the
    // membership stays 100. A negated condition counts as 100 minus its score. Example: scores 70
    // and 40 in `ones` and 80 in `zeros` give min(70, 40, 20) = 20.
    std::int32_t membership = 100;
    for (std::size_t i = 0; i < kConditionSlots; ++i) {
        const CondSet bit = CondSet{1} << i;
        if ((ones & bit) != 0) membership = std::min(membership, row.conditionScores[i]);
        if ((zeros & bit) != 0) membership = std::min(membership, 100 - row.conditionScores[i]);
    }
    return membership;
}

// Only the ASCII letters A to Z are changed; every other byte is kept as it is.
std::string lowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The necessity column and counts appear only when the result has at least one necessary present
// or absent condition.
bool withNecessity(const MinResult& result) { return result.necessaryPresent != 0 || result.necessaryAbsent != 0; }

}  // namespace

PlotFormat plotFormatFromWord(const std::string& word) {
    const std::string upper = upperCase(word);
    if (upper == "CSV") return PlotFormat::Csv;
    if (upper == "GNUPLOT") return PlotFormat::Gnuplot;
    if (upper == "OX") return PlotFormat::Ox;
    if (upper == "RDA") return PlotFormat::Rda;
    if (upper == "SPSS") return PlotFormat::Spss;
    if (upper == "STATA") return PlotFormat::Stata;
    if (upper == "SVG") return PlotFormat::Svg;
    return PlotFormat::Other;
}

std::int32_t necessaryMembership(const FuzzyRow& row, const MinResult& result) {
    return conjunctionMembership(row, result.necessaryPresent, result.necessaryAbsent);
}

std::int32_t solutionMembership(const FuzzyRow& row, const MinResult& result) {
    // Fuzzy OR: the largest conjunction membership over the implicants. Starting at 0 gives 0 when
    // there are none. Example: implicant memberships 30 and 55 give 55.
    std::int32_t membership = 0;
    for (const PrimeImplicant& implicant : result.implicants)
        membership = std::max(membership, conjunctionMembership(row, implicant.ones, implicant.zeros));
    return membership;
}

PlotCounts countPlotCases(const MinResult& result) {
    PlotCounts counts;
    counts.withNecessity = withNecessity(result);
    for (const FuzzyRow& row : result.table->fuzzyRows) {
        const std::int32_t y = row.outcomeScore;
        // Cases with an outcome score of 0 or less are neither counted nor classified, so `cases`
        // is the number of rows with a positive outcome.
        if (y <= 0) continue;
        ++counts.cases;
        if (counts.withNecessity) {
            // Necessity holds for a case when its necessary membership is at least its outcome
            // score. Sufficiency holds when its solution membership is at most its outcome score.
            // Example: with outcome 60, a solution membership of 70 counts as incorrect.
            if (necessaryMembership(row, result) >= y)
                ++counts.necessityCorrect;
            else
                ++counts.necessityIncorrect;
        }
        if (solutionMembership(row, result) <= y)
            ++counts.sufficiencyCorrect;
        else
            ++counts.sufficiencyIncorrect;
    }
    return counts;
}

void writePlotData(std::ostream& file, const MinResult& result, PlotFormat format) {
    const ClassicTable& table = *result.table;
    const bool necessity = withNecessity(result);
    const bool spss = format == PlotFormat::Spss;
    if (spss) {
        // SPSS gets an inline data block with space-separated values between BEGIN DATA and END
        // DATA. Gnuplot gets the comma header prefixed by "# ", so that line is read as a comment.
        // Every other format gets the bare comma header.
        file << "data list free / " << table.outcomeName << (necessity ? " yhatnc yhatsc." : " yhatsc.") << '\n';
        file << "BEGIN DATA\n";
    } else {
        file << (format == PlotFormat::Gnuplot ? "# " : "") << table.outcomeName
             << (necessity ? ",yhatnc,yhatsc" : ",yhatsc") << '\n';
    }
    const char separator = spss ? ' ' : ',';
    for (const FuzzyRow& row : table.fuzzyRows) {
        // Same filter as countPlotCases, so the data lines match the cases counted in the summary.
        if (row.outcomeScore <= 0) continue;
        file << fraction(row.outcomeScore);
        if (necessity) file << separator << fraction(necessaryMembership(row, result));
        file << separator << fraction(solutionMembership(row, result)) << '\n';
    }
    if (spss) file << "END DATA.\n";
}

void printPlotSummary(std::ostream& out, const std::string& fileName, const PlotCounts& counts) {
    writeBanner(out, "* FUZZY PLOTS *");
    out << "Plot Data Saved to File: " << fileName << "\n\n";
    out << "  Membership        Necessary              Sufficient\n"
        << "Classification       N     %                 N     %\n";
    const std::string rule(53, '=');
    out << rule << '\n';
    // Taken as double so that each count is turned into a percentage of all counted cases.
    const double n = counts.cases;
    out << "Correct        " << formatWhole(counts.necessityCorrect, 7)
        << formatFixed(percentage(counts.necessityCorrect, n), 1, 7) << formatWhole(counts.sufficiencyCorrect, 17)
        << formatFixed(percentage(counts.sufficiencyCorrect, n), 1, 7) << '\n';
    out << "Incorrect      " << formatWhole(counts.necessityIncorrect, 7)
        << formatFixed(percentage(counts.necessityIncorrect, n), 1, 7) << formatWhole(counts.sufficiencyIncorrect, 17)
        << formatFixed(percentage(counts.sufficiencyIncorrect, n), 1, 7) << '\n';
    out << rule << '\n';
    // The necessary total is shown as 0 when the result has no necessary condition, matching the
    // zero necessity counts.
    out << "Total          " << formatWhole(counts.withNecessity ? counts.cases : 0, 7) << formatWhole(counts.cases, 24)
        << "\n\n";
}

void writeStataScript(std::ostream& file, const MinResult& result, const std::string& variable) {
    const ClassicTable& table = *result.table;
    file << "gen byte " << variable << " = .\n";
    for (const ConfigRow& row : table.crispRows) {
        const bool contradiction = row.codeClass == kClassContradiction;
        // Contradiction rows are always coded 2. Any other row is written, coded 1, only when the
        // bit at its class code is set in oneMatrixClasses. Example: class code 1 tests bit value
        // 2.
        if (!contradiction && (result.oneMatrixClasses & (1u << row.codeClass)) == 0) continue;
        file << "replace " << variable << (contradiction ? "=2 if " : "=1 if ");
        for (std::uint32_t i = 0; i < table.conditions; ++i) {
            const CondSet bit = CondSet{1} << i;
            // A condition neither in `ones` nor in `zeros` is written as '-'.
            const char value = (row.ones & bit) != 0 ? '1' : (row.zeros & bit) != 0 ? '0' : '-';
            // The first comparison has no leading " & ", so the terms form one conjunction after
            // "if".
            file << (i == 0 ? "" : " & ") << '(' << lowerCase(table.conditionName(i)) << "==" << value << ')';
        }
        file << '\n';
    }
}

void writeJacalExpression(std::ostream& file, const MinResult& result) {
    const ClassicTable& table = *result.table;
    file << "mfunc:\n";
    for (auto implicant = result.implicants.begin(); implicant != result.implicants.end(); ++implicant) {
        file << '(';
        bool first = true;
        for (std::uint32_t i = 0; i < table.conditions; ++i) {
            const CondSet bit = CondSet{1} << i;
            // Conditions the implicant does not mention are skipped. Each one it does mention is
            // written as its lower-cased name followed by 1 or 0, with products joined by "*".
            if (((implicant->ones | implicant->zeros) & bit) == 0) continue;
            file << (first ? "" : "*") << lowerCase(table.conditionName(i))
                 << ((implicant->ones & bit) != 0 ? '1' : '0');
            first = false;
        }
        // Every implicant but the last ends with " +" and the last ends with ";", so the lines
        // together form one sum assigned to mfunc.
        file << ')' << (std::next(implicant) == result.implicants.end() ? ";" : " +") << '\n';
    }
    file << "factor(mfunc);\n";
}

}  // namespace setcalc::classic
