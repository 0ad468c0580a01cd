// Structure-aware sessions: the input is read as a sequence of choices from
// which whole commands, well-formed blocks (data sets, labels, "elimtt"
// results, "READTK" rows) and a dialog script of real verbs and control
// numbers are generated, so the fuzzer spends its time past the parsers, in
// the analyses, the exports and the dialogs. Byte-level faults in the blocks
// are the other targets' work.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "byte_source.h"
#include "session_runner.h"

namespace {

using setcalc::fuzz::ByteSource;

// Values for data rows and edit answers: plain memberships mixed with empty, negative, above-one,
// exponent and non-numeric entries.
const char* const kValues[] = {"0",    "1",   "0.5", "0.2", "0.8", "99",   "",
                               "0.33", "1.0", "-1",  "2",   "x",   "1e-3", "0.9999"};
// Column names for data blocks: "A" appears twice and "" once, so a header may repeat a name,
// leave one empty or negate one with "~".
const char* const kNames[] = {"A", "B", "C", "D", "E", "Y", "~A", "a", "A", "LONGNAMEOFACONDITION", "", "Z9"};
// Whole command lines for the switch's default case, each sent as one line; several keywords
// appear more than once with other arguments.
const char* const kClassic[] = {"SUMMARY",      "SUMMARY PRINT",  "FREQS",         "VFREQS",
                                "CTABS",        "PRINT",          "PRINT 01-C",    "SORT 1",
                                "SORT 3 A",     "MINIMIZE",       "0MAT",          "1MAT",
                                "QM",           "QM PICHART",     "PRINTCRISPSOL", "ADDPRIME",
                                "QMMODELS",     "QMMODELS 0",     "MFFREQS",       "MFFOUT mf.txt",
                                "SCFREQS",      "SCFREQS 1 2",    "PELMO",         "PELMOSC",
                                "PELMOSCB",     "PELMONC",        "PELMONCB",      "PELMOSELNCTK",
                                "PELMOSELSATK", "NCTEST",         "SCTEST",        "NCPOPP 0.8",
                                "SCPOPP 1",     "NCALPHA 0.05",   "SCSTRICTN",     "MINFREQ1 2",
                                "MINPROP1 0.8", "MINPROPALL 0.5", "PROPTYPE 1",    "RECALPHA 0.1",
                                "WRITE w.csv",  "DC 1",           "DC 0",          "SET_TKLGX_ON",
                                "TT",           "CLEARALL",       "DV Y",          "DV Z",
                                "NCEXCLUDE A",  "SAEXCLUDE ~B",   "INTERSECT",     "UNION",
                                "ADDPRIME 10",  "ADDPRIME -1",    "1MAT 1",        "0MAT 0",
                                "-MAT L",       "NCPOPP 0.7",     "NCALPHA 1",     "PELMONC"};
// The exports, each writing a file in the scratch folder (or refused: no
// name, a folder). PLOT's format words include an unknown one and none.
const char* const kExportFiles[] = {"out.csv", "plot.svg", "p", ".", "", "dir"};
// Word placed after the file name in a PLOT line; "svg" beside "SVG" differs only in case.
const char* const kPlotFormats[] = {"", "CSV", "gnuplot", "OX", "RDA", "SPSS", "STATA", "SVG", "svg", "pictures"};
// Groups that tableSetCommand puts after " / " on an INTERSECT line, one or two per line; they
// vary case and the letters after the keyword.
const char* const kClassWords[] = {"1MAT 1", "0MAT 0", "-MAT -", "1mat 1 0mat 0u", "0MAT U0", "-MAT L", "1MAT"};
// Each verb gets its arguments in scriptLine; "expect" is the only one handled by its final
// return.
const char* const kVerbs[] = {"click", "check", "select", "type",   "menu",        "key",
                              "focus", "edit",  "close",  "expect", "expect-cell", "file"};
const int kDialogs[] = {100, 102, 132, 135, 136, 139, 140, 141, 142};
const int kControls[] = {1,    2,    1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1017,
                         1019, 1021, 1022, 1023, 1024, 1028, 1030, 1031, 2002, 2003, 2004};
const int kMenus[] = {16, 32771, 32772, 32773, 32774, 32775, 32776, 32777, 32778, 32779, 32780, 32781};
const char* const kKeys[] = {"Return", "Escape", "Delete", "Ctrl+D", "F2", "Tab"};
// Terms written one per line into an "elimtt" result block, among them a separator heading, an
// empty line, a term with a condition and its negation, and a remark.
const char* const kTerms[] = {"A*B+ ", "~A*C+ ", "A+ ", "B*~C*D+ ", "----- One of the Following -----",
                              "",      "A*~A+ ", "Q+ ", " remark"};

// A header of comma-separated names, rows of values, then ENDOFDATA; the names chosen are left in
// `names` for the script lines that follow.
std::string dataBlock(ByteSource& in, std::vector<std::string>& names) {
    const int columns = in.range(0, 7);
    const int rows = in.range(0, 12);
    // Each new block replaces the previous names, so later script lines refer to the latest data
    // set; a block with no columns leaves the list empty.
    names.clear();
    std::string block = "data\n";
    for (int c = 0; c < columns; ++c) {
        names.emplace_back(in.pick(kNames));
        block += (c ? "," : "") + names.back();
    }
    block += "\n";
    for (int r = 0; r < rows; ++r) {
        // With the flag set a row has exactly one value per column; otherwise its count comes from
        // range(0, columns + 1), so rows may differ in length from the header.
        const int values = in.flag() ? columns : in.range(0, columns + 1);
        for (int c = 0; c < values; ++c) block += std::string(c ? "," : "") + in.pick(kValues);
        block += "\n";
    }
    return block + "ENDOFDATA\n";
}

// Either an empty labels block, just ENDOFDATA, or a "name" header and rows c0, c1, … of which
// some carry a second field.
std::string labelBlock(ByteSource& in) {
    std::string block = "labels\n";
    if (in.flag()) {
        block += "name\n";
        const int rows = in.range(0, 12);
        for (int r = 0; r < rows; ++r) block += "c" + std::to_string(r) + (in.flag() ? ",extra\n" : "\n");
    }
    return block + "ENDOFDATA\n";
}

// A kind word, the solution heading and a blank line, then the terms, a blank line and
// ENDOFRESULTS.
std::string resultBlock(ByteSource& in) {
    static const char* const kKinds[] = {"COMPLEX", "PARSIMONIOUS", "INTERMEDIATE", "other"};
    std::string block = std::string(in.pick(kKinds)) + "\n** TRUTH TABLE SOLUTION **\n\n";
    const int terms = in.range(0, 6);
    for (int t = 0; t < terms; ++t) block += std::string(in.pick(kTerms)) + "\n";
    return block + "\nENDOFRESULTS\n";
}

// Condition letters start at A, so three conditions give the line "IV A B C"; each READTK row has
// one value more than there are conditions, and the table ends with LGXENDOFDATA.
std::string classicTable(ByteSource& in) {
    const bool fuzzy = in.flag();
    const int conditions = in.range(1, 6);
    std::string s = fuzzy ? "FUZZY\nDV Y\nIV" : "TTABLE\nDV Y\nIV";
    for (int c = 0; c < conditions; ++c) s += " " + std::string(1, static_cast<char>('A' + c));
    s += "\nREADTK\n";
    const int rows = in.range(0, 16);
    static const char* const kCrisp[] = {"0", "1", "-", "2", "."};
    for (int r = 0; r < rows; ++r) {
        // Fuzzy tables take their cells from kValues, crisp ones from kCrisp, which also holds
        // "-", "2" and ".".
        for (int c = 0; c <= conditions; ++c)
            s += std::string(c ? "," : "") + (fuzzy ? in.pick(kValues) : in.pick(kCrisp));
        s += "\n";
    }
    return s + "LGXENDOFDATA\n";
}

// "PLOT", "STATA" and "JACAL" on the current result.
std::string exportCommand(ByteSource& in) {
    // The file name is drawn before the command is chosen, so the bytes are read in the same order
    // for all three commands.
    const std::string file = in.pick(kExportFiles);
    // Cases 0 and 1 give JACAL and STATA; every other value gives PLOT.
    switch (in.range(0, 3)) {
        case 0:
            return "JACAL " + file + "\n";
        case 1:
            // STATA gets one word or two after the file name.
            return "STATA " + file + (in.flag() ? " v\n" : " my var\n");
        default:
            return "PLOT " + file + " " + in.pick(kPlotFormats) + "\n";
    }
}

// "UNION" and "INTERSECT" of tables named by number, "INTERSECT" with class words.
std::string tableSetCommand(ByteSource& in) {
    std::string line = in.flag() ? "UNION" : "INTERSECT";
    // The operand count may be zero, which gives a bare UNION or INTERSECT.
    const int operands = in.range(0, 4);
    for (int o = 0; o < operands; ++o) line += " " + std::to_string(in.range(0, 6));
    // The first letter tells INTERSECT from UNION; only INTERSECT gets the class words.
    if (line[0] == 'I' && in.flag())
        line += std::string(" / ") + in.pick(kClassWords) + (in.flag() ? std::string(" ") + in.pick(kClassWords) : "");
    // A TTABLE line sometimes comes before the command.
    return (in.flag() ? "TTABLE\n" : "") + line + "\n";
}

std::string scriptLine(ByteSource& in, const std::vector<std::string>& names) {
    // A draw of 0 opens a dialog; any other value gives a verb line.
    if (in.range(0, 5) == 0) return "dialog " + std::to_string(in.pick(kDialogs)) + "\n";
    const std::string verb = in.pick(kVerbs);
    // The name is taken from the latest data block, or "A" when it had no columns.
    const std::string name =
        names.empty() ? "A" : names[static_cast<std::size_t>(in.range(0, static_cast<int>(names.size()) - 1))];
    if (verb == "click" || verb == "check" || verb == "close")
        return verb + " " + std::to_string(in.pick(kControls)) + "\n";
    if (verb == "select" || verb == "type")
        return verb + " " + std::to_string(in.pick(kControls)) + " " + (in.flag() ? "~" : "") + name + "\n";
    if (verb == "menu") return "menu " + std::to_string(in.pick(kMenus)) + "\n";
    if (verb == "key") return std::string("key ") + in.pick(kKeys) + "\n";
    if (verb == "focus") return "focus " + std::to_string(in.range(0, 9)) + " " + std::to_string(in.range(0, 7)) + "\n";
    if (verb == "edit")
        return "edit " + std::to_string(in.range(0, 9)) + " " + std::to_string(in.range(0, 7)) + " " +
               in.pick(kValues) + "\n";
    // The save-file answer either cancels or names a file; runSession keeps that name inside the
    // scratch folder.
    if (verb == "file") return in.flag() ? "file cancel\n" : "file saved.csv\n";
    if (verb == "expect-cell") return "expect-cell " + std::to_string(in.range(0, 4)) + " 0 " + name + "\n";
    return "expect " + std::to_string(in.pick(kControls)) + " enabled\n";
}

}  // namespace

// Runs once per process, before any input, so the sessions' files are written in the scratch
// folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setcalc::fuzz::enterScratchFolder();
    return 0;
}

// A folder by an export's name: writing there is refused.
static void makeFolder() {
    std::error_code ignored;
    // runSession empties the scratch folder after each session, so "dir" is made again for every
    // input; the error_code overload reports a failure instead of throwing.
    std::filesystem::create_directory("dir", ignored);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteSource in(data, size);
    std::string session;
    std::string script;
    std::vector<std::string> names;
    // Every input gives at least one command, each followed by its own script lines.
    const int commands = in.range(1, 10);
    for (int c = 0; c < commands; ++c) {
        // Draws above 8 fall to the default case and pick a whole classic command.
        switch (in.range(0, 12)) {
            case 0:
                // An "elim" run takes a data block followed by a labels block.
                session += (in.flag() ? "elim crisp\n" : "elim fuzzy\n") + dataBlock(in, names) + labelBlock(in);
                break;
            case 1:
                session += "elimtt\n" + resultBlock(in);
                break;
            case 2:
                session += "intermediate\n";
                break;
            case 3:
                session += "neccon\n" + dataBlock(in, names);
                break;
            case 4:
                session += "subsuper\n" + dataBlock(in, names);
                break;
            case 5:
                // The FILE: line after the block names the file for the result.
                session += "setcoincidence\n" + dataBlock(in, names) + "FILE:c.csv\n";
                break;
            case 6:
                session += classicTable(in);
                break;
            case 7:
                session += exportCommand(in);
                break;
            case 8:
                session += tableSetCommand(in);
                break;
            default:
                session += std::string(in.pick(kClassic)) + "\n";
                break;
        }
        const int actions = in.range(0, 8);
        // Script lines are drawn after each command, with the names of the latest data block, and
        // gathered into the one script for the whole session.
        for (int a = 0; a < actions; ++a) script += scriptLine(in, names);
    }
    // SHOW_SESSION=1 shows what an input generates (a finding is read this way).
    if (std::getenv("SHOW_SESSION") != nullptr)
        std::fprintf(stderr, "%s=== script\n%s", session.c_str(), script.c_str());
    // The folder is made just before the session, because the clearing after the previous session
    // removed it.
    makeFolder();
    // The appended "quit" ends the command loop after the generated commands.
    setcalc::fuzz::runSession(session + "quit\n", script);
    return 0;
}
