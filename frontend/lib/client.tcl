# setcalc::client: the Tcl client of setcalc, which front ends share. It
# starts setcalc, sends it its commands, data and label blocks, waits for
# each reply's marker with a timeout and reads the replies back into Tcl
# values; it reads and calibrates data files; it runs a whole analysis
# (analyse), with the robustness of its solutions over a grid of cutoffs
# and its contradictory simplifying assumptions. The public commands are
# those in lower case:
#
#   start ?-setcalc PATH? ?-caller PATH? ?-script TEXT? ?-toolkit NAME?
#         ?-timeout MS? ?-progress CMD? ?-arguments LIST?
#         ?-parent TKWINDOW?                                 -> engine
#   send ENGINE LINES, readUntil ENGINE MARKERS ?-timeout MS?,
#   request ENGINE LINES MARKERS ?-timeout MS?              -> {lines marker}
#   stop ENGINE ?GRACE-MS?, cancel ENGINE, restart ENGINE, release ENGINE,
#   running ENGINE, errors ENGINE ?COUNT?, progress ENGINE, findSetcalc
#   readCsv PATH -> table; readData PATH OPTIONS -> data; caseName DATA ROW
#   calibrationRule TEXT -> rule; calibrate TABLE RULES ?DEGREE? -> table;
#   calibratedValue X RULE DEGREE; dataText DATA, writeData DATA PATH,
#   writeTarget PATH, writeAtomically PATH TEXT
#   errorMark ENGINE, errorsSince ENGINE MARK, modelsTotal LINES LISTED
#   dataBlock, labelBlock, dialogScript, minimiseLines, solutionLines
#   truthTableRows, classicSolution, classicReport, frames, frameList,
#   piChart, minimalModels,
#   solutionReport, intermediateRows, necessityRows, subsuperRows,
#   coincidenceRows, userTerm, userCase
#   analyse PATH ?options? -> the JSON report's content as a dict
#   robustness PATH ?options? -> its robustness; assumptions PATH ?options?
#   -> its simplifying assumptions
#   studyText REPORT KEY, assumptionLines REPORT, robustnessLines REPORT,
#   gridRanges, listOrNone, shownMeasure: those sections as text reports
#   show them
#   sheets (sheet.tcl): membership, computeVariable, registerComputation,
#   computations, analysableColumns, sheetDataBlock, sheetLabelBlock,
#   sheetCaseName, namesCases, writeCsv, writeFileAtomically
#   a user at the dialogs (desktop.tcl): tableReply, tableThresholds,
#   codedRows, realNames, patternTerm, singleSolution, reportLines,
#   reportSolution, assumedExpectations, termMembership,
#   solutionMembership, sufficiency, tableScript, testTableLines, testLines
#
# Errors carry the code SETCALC USAGE, SETCALC DATA, SETCALC ENGINE (see
# engine.tcl) or SETCALC WRITE (a file not written) and a one-line
# message.

package require Tcl 8.6

namespace eval ::setcalc::client {
    variable library [file dirname [file normalize [info script]]]
    namespace export {[a-z]*}
}

apply {{} {
    foreach file {protocol csv engine replies analysis calibration study sheet desktop} {
        source -encoding utf-8 [file join $::setcalc::client::library $file.tcl]
    }
}}

package provide setcalc::client $::setcalc::client::version
