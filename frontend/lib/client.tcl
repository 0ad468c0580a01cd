# setcalc::client: the Tcl client of setcalc, which front ends share. It
# starts setcalc, sends it its commands, data and label blocks, waits for
# each reply's marker with a timeout and reads the replies back into Tcl
# values; it reads data files; it runs a whole analysis (analyse). The
# public commands are those in lower case:
#
#   start ?-setcalc PATH? ?-caller PATH? ?-script TEXT? ?-toolkit NAME?
#         ?-timeout MS? ?-progress CMD? ?-arguments LIST?   -> engine
#   send ENGINE LINES, readUntil ENGINE MARKERS ?-timeout MS?,
#   request ENGINE LINES MARKERS ?-timeout MS?              -> {lines marker}
#   stop ENGINE ?GRACE-MS?, cancel ENGINE, restart ENGINE, release ENGINE,
#   running ENGINE, errors ENGINE ?COUNT?, progress ENGINE, findSetcalc
#   readCsv PATH -> table; readData PATH OPTIONS -> data; caseName DATA ROW
#   dataBlock, labelBlock, dialogScript, minimiseLines, solutionLines
#   truthTableRows, classicSolution, classicReport, frames, frameList,
#   piChart, minimalModels,
#   solutionReport, intermediateRows, necessityRows, subsuperRows,
#   coincidenceRows, userTerm, userCase
#   analyse PATH ?options? -> the JSON report's content as a dict
#   sheets (sheet.tcl): membership, computeVariable, registerComputation,
#   computations, analysableColumns, sheetDataBlock, sheetLabelBlock,
#   sheetCaseName, namesCases, writeCsv, writeFileAtomically
#   a user at the dialogs (desktop.tcl): tableReply, tableThresholds,
#   codedRows, realNames, patternTerm, singleSolution, reportLines,
#   reportSolution, assumedExpectations, termMembership,
#   solutionMembership, sufficiency, tableScript, testTableLines, testLines
#
# Errors carry the code SETCALC USAGE, SETCALC DATA or SETCALC ENGINE
# (see engine.tcl) and a one-line message.

package require Tcl 8.6

namespace eval ::setcalc::client {
    variable library [file dirname [file normalize [info script]]]
    namespace export {[a-z]*}
}

apply {{} {
    foreach file {protocol csv engine replies analysis sheet desktop} {
        source -encoding utf-8 [file join $::setcalc::client::library $file.tcl]
    }
}}

package provide setcalc::client $::setcalc::client::version
