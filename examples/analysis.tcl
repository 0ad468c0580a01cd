# A complete fuzzy-set analysis of examples/regions.csv, driven the way the
# graphical front end drives setcalc: the truth table command with its
# dialogs, the classic engine minimising the coded rows, the solution reports,
# the directional expectations and the intermediate solution.
#
# usage: tclsh examples/analysis.tcl PATH-TO-SETCALC [DATA.csv] [DIALOG-SCRIPT]
#
# The dialog script stands for the user (examples/analysis.script by default).
# The first column of the data file names the cases; the others are the
# variables. Prints the coded truth table and the complex, parsimonious and
# intermediate solutions with their coverage and consistency; exits with
# status 1 when setcalc does not answer as expected.

set here [file dirname [file normalize [info script]]]
if {[llength $argv] < 1 || [llength $argv] > 3} {
    puts stderr "usage: tclsh [info script] PATH-TO-SETCALC \[DATA.csv\] \[DIALOG-SCRIPT\]"
    exit 2
}
set setcalc [lindex $argv 0]
set dataFile [expr {[llength $argv] > 1 ? [lindex $argv 1] : [file join $here regions.csv]}]
set dialogScript [expr {[llength $argv] > 2 ? [lindex $argv 2] : [file join $here analysis.script]}]

proc fail {message} {
    puts stderr "analysis: $message"
    exit 1
}

# --- talking to setcalc -----------------------------------------------------

proc send {lines} {
    foreach line $lines {
        puts $::engine $line
    }
    flush $::engine
}

# Reads reply lines up to one of `markers`; returns the lines before it and
# stores the marker found in the variable named by `foundVar`. Fails when
# setcalc ends, or stays silent for `replyTimeout` milliseconds, before the
# marker comes.
set replyTimeout 30000
proc readReply {markers {foundVar ""}} {
    if {$foundVar ne ""} {
        upvar 1 $foundVar found
    }
    set lines {}
    set deadline [expr {[clock milliseconds] + $::replyTimeout}]
    while {1} {
        if {[gets $::engine line] >= 0} {
            if {[lsearch -exact $markers $line] >= 0} {
                set found $line
                return $lines
            }
            lappend lines $line
            set deadline [expr {[clock milliseconds] + $::replyTimeout}]
            continue
        }
        if {[eof $::engine]} {
            fail "setcalc ended before it wrote [join $markers { or }]"
        }
        if {[clock milliseconds] > $deadline} {
            fail "setcalc wrote no [join $markers { or }] within [expr {$::replyTimeout / 1000}] s"
        }
        # No whole line yet: wait until there is more to read, or a while.
        set ::wake 0
        set timer [after 200 {set ::wake 1}]
        fileevent $::engine readable {set ::wake 1}
        vwait ::wake
        after cancel $timer
        fileevent $::engine readable {}
    }
}

# --- the data -----------------------------------------------------------------

proc readCsv {path} {
    set in [open $path r]
    set rows {}
    while {[gets $in line] >= 0} {
        if {[string trim $line] ne ""} {
            lappend rows [split $line ,]
        }
    }
    close $in
    return $rows
}

# The data set block: a line the engine ignores, the header, one line per
# case, the end line. The label block likewise, with the case names.
proc dataBlocks {rows} {
    set data [list data [join [lrange [lindex $rows 0] 1 end] ,]]
    set labels [list labels [lindex $rows 0 0]]
    foreach row [lrange $rows 1 end] {
        lappend data [join [lrange $row 1 end] ,]
        lappend labels [lindex $row 0]
    }
    lappend data ENDOFDATA
    lappend labels ENDOFDATA
    return [concat $data $labels]
}

# --- the classic engine ------------------------------------------------------

# Loads `rows` (each a list of condition values in `conditions` order and the
# outcome code) into a new crisp table and gives its rows their code classes.
proc loadClassicTable {conditions outcome rows} {
    send [list TTABLE "IV [join $conditions { }]" "DV $outcome" READTK]
    set lines {}
    foreach row $rows {
        lappend lines [join $row ,]
    }
    lappend lines LGXENDOFDATA SUMMARY
    send $lines
}

# Minimises the current table with the given matrix commands and returns the
# solution report up to the front-end marker.
proc minimise {matrices} {
    send [concat MINIMIZE $matrices QM]
    return [readReply {^showResults}]
}

# Hands a classic report back to the newer engine as the solution of `kind`
# and returns the coverage and consistency report. Every line goes back with
# one trailing blank, the character the term reader drops at the end of each
# term line; the empty line after the term list thereby starts with a blank
# and ends the list.
proc solutionReport {kind report} {
    set lines [list elimtt $kind]
    foreach line $report {
        lappend lines "$line "
    }
    lappend lines ENDOFRESULTS
    send $lines
    return [readReply {DONE}]
}

proc show {title lines} {
    puts "== $title =="
    foreach line $lines {
        puts $line
    }
}

# --- the analysis --------------------------------------------------------------

set rows [readCsv $dataFile]
if {[llength $rows] < 2} {
    fail "$dataFile holds no cases"
}
if {[catch {open |[list $setcalc --script $dialogScript 2>@stderr] r+} engine]} {
    fail "cannot start $setcalc: $engine"
}
fconfigure $engine -translation lf -buffering line -blocking 0

# 1-3. The truth table: the user chooses outcome and conditions, codes the
# outcome column in the editor and asks for the standard analyses.
send [concat {{elim fuzzy}} [dataBlocks $rows]]
set table [readReply {ENDOFDATA CANCELED} marker]
if {$marker ne "ENDOFDATA"} {
    fail "the truth table was cancelled"
}
set mode [readReply {STANDARD CONTINUE}]
set header [split [lindex $table 0] ,]
set k [lsearch -exact $header number]
if {$k < 1} {
    fail "unexpected truth table header: [lindex $table 0]"
}
set outcome [lindex $header [expr {$k + 1}]]
# The editor shows the conditions in reverse selection order.
set conditions [lreverse [lrange $header 0 [expr {$k - 1}]]]
set coded {}
foreach line [lrange $table 1 end] {
    set cells [split $line ,]
    set code [lindex $cells [expr {$k + 1}]]
    if {$code ne "0" && $code ne "1"} {
        fail "row \"$line\" has no outcome code"
    }
    lappend coded [concat [lreverse [lrange $cells 0 [expr {$k - 1}]]] $code]
}
show "Truth table of $outcome, coded in the editor" $table

# 4-5. The classic engine minimises the coded rows: without remainders for
# the complex solution, with them as don't cares for the parsimonious one.
send {SET_TKLGX_ON TT}
loadClassicTable $conditions $outcome $coded
set complex [minimise {{1MAT 1} {0MAT 0}}]
show "Complex solution" [solutionReport COMPLEX $complex]
set parsimonious [minimise {{1MAT 1} {0MAT 0} {-MAT L}}]
show "Parsimonious solution" [solutionReport PARSIMONIOUS $parsimonious]

# 6. Directional expectations give the rows of the intermediate terms, which
# the classic engine minimises in turn.
send intermediate
set intermediateRows [readReply {ENDOFDATA CANCEL} marker]
if {$marker ne "ENDOFDATA"} {
    fail "the intermediate solution was cancelled"
}
set intermediateHeader [split [lindex $intermediateRows 0] ,]
set rowsToMinimise {}
foreach line [lrange $intermediateRows 1 end] {
    lappend rowsToMinimise [split $line ,]
}
loadClassicTable [lrange $intermediateHeader 0 end-1] [lindex $intermediateHeader end] $rowsToMinimise
set intermediate [minimise {{1MAT 1} {0MAT 0}}]
show "Intermediate solution" [solutionReport INTERMEDIATE $intermediate]

send quit
fconfigure $engine -blocking 1
if {[catch {close $engine} message]} {
    fail "setcalc: $message"
}
