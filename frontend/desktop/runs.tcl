# setcalc-desktop: the analyses of the Analyse menu, each driving setcalc as
# its protocol says. setcalc's own dialogs ask the user; the replies go to
# the output window. The waits keep Tk's event loop running (the client
# library reads the engine through file events), so every window repaints
# and Cancel works while setcalc or its dialog has the user.

namespace eval ::desktop::runs {
    # Whether the undecided prime implicants are chosen in the chart window
    # ("QM PICHART"), or by setcalc.
    variable useChart 1
    # The last truth table analysis: data, cases, conditions, outcome,
    # frequency, consistency, monotone, expect, solutions (kind -> the
    # report's dict, with terms as texts) and chart.
    variable last [dict create]
    # How many minimal models the chart window offers, and how long setcalc
    # may search for them (s).
    variable modelLimit 20
    variable modelSeconds 10
}

# What the engine is sent for the sheet: a dict with data and labels (the
# blocks), type (crisp or fuzzy), columns (their indices) and skipped
# ({name reason} of the columns left out).
proc ::desktop::runs::DataBlocks {} {
    ::desktop::sheet::Require
    set sheet [::desktop::sheet::Sheet]
    set caseColumn [::desktop::sheet::CaseColumn]
    set usable [setcalc::client::analysableColumns $sheet $caseColumn]
    set columns [dict get $usable columns]
    if {[llength $columns] == 0} {
        set reasons [lmap item [lrange [dict get $usable skipped] 0 2] {join $item ": "}]
        ::desktop::Refuse "No column of the sheet can be analysed: each must hold membership scores from 0 to 1 (empty or 99 when missing).\n\n[join $reasons \n]"
    }
    set fuzzy 0
    foreach cells [dict get $sheet rows] {
        foreach c $columns {
            set value [setcalc::client::membership [lindex $cells $c]]
            if {$value ne "" && $value != 0 && $value != 1} {
                set fuzzy 1
                break
            }
        }
        if {$fuzzy} {
            break
        }
    }
    set label [LabelName]
    return [dict create data [setcalc::client::sheetDataBlock $sheet $columns] \
                labels [setcalc::client::sheetLabelBlock $sheet $caseColumn $label] \
                type [expr {$fuzzy ? "fuzzy" : "crisp"}] columns $columns skipped [dict get $usable skipped]]
}

# The name the label block gives the case names: the case column's, on one
# line and without commas.
proc ::desktop::runs::LabelName {} {
    set column [::desktop::sheet::CaseColumn]
    if {$column < 0} {
        return case
    }
    set name [string trim [regsub -all {[,\x00-\x1f\x7f]+} [lindex [dict get [::desktop::sheet::Sheet] header] $column] " "]]
    return [expr {$name eq "" ? "case" : $name}]
}

proc ::desktop::runs::NoteSkipped {blocks} {
    foreach item [dict get $blocks skipped] {
        ::desktop::output::Note "Left out: the column \"[lindex $item 0]\" ([lindex $item 1])."
    }
}

proc ::desktop::runs::DataName {} {
    set path [::desktop::sheet::Path]
    return [expr {$path eq "" ? "the sheet" : [file tail $path]}]
}

# --- the set relations -----------------------------------------------------------

# Necessary Conditions: "neccon", dialog 136, its report.
proc ::desktop::runs::Necessity {} {
    set blocks [DataBlocks]
    ::desktop::Busy "Necessary conditions" {
        RelationRun "Necessary Conditions" [list $setcalc::client::command(necessity)] $blocks
    }
}

# Subset/Superset: "subsuper", dialogs 132 and 141; the table's report when
# the user sends it to the output.
proc ::desktop::runs::SubSuper {} {
    set blocks [DataBlocks]
    ::desktop::Busy "Subset/superset analysis" {
        RelationRun "Subset/Superset" [list $setcalc::client::command(subsuper)] $blocks
    }
}

# Set Coincidence: "setcoincidence", the data, the file line, dialog 142.
proc ::desktop::runs::Coincidence {} {
    set blocks [DataBlocks]
    ::desktop::Busy "Set coincidence" {
        # The engine echoes the file line from its sixth character.
        RelationRun "Set Coincidence" [list $setcalc::client::command(coincidence)] $blocks \
            [list "$setcalc::client::blockLine(coincidenceFile)[string range [setcalc::client::OneLine [DataName]] 0 199]"]
    }
}

proc ::desktop::runs::RelationRun {title commandLines blocks {after {}}} {
    set engine [::desktop::Engine]
    ::desktop::output::Begin $title [DataName]
    NoteSkipped $blocks
    setcalc::client::send $engine [concat $commandLines [dict get $blocks data] $after]
    set reply [setcalc::client::readUntil $engine [list $setcalc::client::marker(done) $setcalc::client::marker(canceled)]]
    if {[dict get $reply marker] ne $setcalc::client::marker(done)} {
        ::desktop::output::Note "Cancelled in setcalc's dialog."
        return
    }
    set lines [dict get $reply lines]
    if {[string trim [join $lines ""]] eq ""} {
        ::desktop::output::Note "setcalc's window was closed without \"Send to Output\": no report."
        return
    }
    ::desktop::output::Append $lines
}

# --- the truth table algorithm ---------------------------------------------------------

# Truth Table Algorithm: "elim crisp" or "elim fuzzy" with the data and the
# case names; dialog 140 and the truth table editor 102; then the standard
# analyses: the complex and parsimonious solutions, each minimised by the
# classic engine and handed back with "elimtt", and, with dialog 139, the
# intermediate one.
proc ::desktop::runs::TruthTable {} {
    variable useChart
    set blocks [DataBlocks]
    ::desktop::Busy "Truth table analysis" {
        RunTruthTable [::desktop::Engine] $blocks $useChart 0
    }
}

# The truth table analysis on `engine`; `chart` 1 lets the user choose the
# undecided prime implicants; `standard` 1 runs the standard analyses
# whichever button left the editor (a session run again).
proc ::desktop::runs::RunTruthTable {engine blocks chart standard} {
    variable last
    set command [array get setcalc::client::command]
    set marker [array get setcalc::client::marker]
    ::desktop::output::Begin "Truth Table Algorithm" [DataName]
    NoteSkipped $blocks
    setcalc::client::send $engine [concat [list "[dict get $command truthTable] [dict get $blocks type]"] \
                                        [dict get $blocks data] [dict get $blocks labels]]
    set reply [setcalc::client::readUntil $engine [list [dict get $marker endOfData] [dict get $marker canceled]]]
    if {[dict get $reply marker] ne [dict get $marker endOfData]} {
        ::desktop::output::Note "Cancelled in setcalc's dialog."
        return
    }
    set mode [dict get [setcalc::client::readUntil $engine [list [dict get $marker standard] [dict get $marker continue]]] marker]
    set table [setcalc::client::withEngine $engine {setcalc::client::tableReply [dict get $reply lines]}]
    set conditions [dict get $table conditions]
    set outcome [dict get $table outcome]
    ::desktop::output::Append [concat [list "Truth table of $outcome, as edited:"] [TableText [dict get $reply lines]] {""}]
    set thresholds [setcalc::client::tableThresholds $table]
    set analysis [dict create data [::desktop::sheet::Path] cases [::desktop::sheet::CaseColumnName] \
                      conditions $conditions outcome $outcome frequency [dict get $thresholds frequency] \
                      consistency [dict get $thresholds consistency] monotone [dict get $thresholds monotone] \
                      expect {} solutions {} chart $chart]
    set last $analysis
    set kinds {complex parsimonious intermediate}
    if {$mode eq [dict get $marker continue] && !$standard} {
        set kinds [::desktop::forms::SpecifyAnalysis]
        if {$kinds eq {}} {
            ::desktop::output::Note "No solution asked for."
            return
        }
    }
    setcalc::client::send $engine [list [dict get $command frontEndMode] [dict get $command tableWording]]
    set rows [setcalc::client::codedRows $table]
    if {[lsearch -exact -index end $rows 1] < 0} {
        ::desktop::output::Note "No configuration is coded 1 for $outcome: there is nothing to minimise."
        return
    }
    set one [list [dict get $command oneMatrix] $setcalc::client::codeClass(one)]
    set zero [list [dict get $command zeroMatrix] $setcalc::client::codeClass(zero)]
    set remainders [list [dict get $command dontCareMatrix] $setcalc::client::codeClass(remainder)]
    foreach kind {complex parsimonious} matrices [list [list $one $zero] [list $one $zero $remainders]] {
        if {$kind ni $kinds} {
            continue
        }
        set solution [Solve $engine $kind $rows $matrices $conditions $outcome $chart]
        if {$solution eq ""} {
            return
        }
        dict set analysis solutions $kind $solution
        set last $analysis
        ::desktop::plot::SolutionsChanged
    }
    if {"intermediate" in $kinds} {
        set reply [setcalc::client::request $engine [list [dict get $command intermediate]] \
                       [list [dict get $marker endOfData] [dict get $marker cancel]]]
        if {[dict get $reply marker] ne [dict get $marker endOfData]} {
            ::desktop::output::Note "The intermediate solution was cancelled in setcalc's dialog."
            return
        }
        set intermediateRows [lmap line [lrange [dict get $reply lines] 1 end] {split $line ,}]
        set solution [Solve $engine intermediate $intermediateRows [list $one $zero] $conditions $outcome $chart]
        if {$solution eq ""} {
            return
        }
        dict set analysis expect [setcalc::client::assumedExpectations [dict get $solution assumptions]]
        dict set analysis solutions intermediate $solution
        set last $analysis
        ::desktop::plot::SolutionsChanged
    }
}

# The table lines of "elim" aligned in columns for reading.
proc ::desktop::runs::TableText {lines} {
    set rows [lmap line $lines {split $line ,}]
    set widths {}
    foreach row $rows {
        set i 0
        foreach cell $row {
            if {$i >= [llength $widths]} {
                lappend widths 0
            }
            lset widths $i [expr {max([lindex $widths $i], [string length $cell])}]
            incr i
        }
    }
    return [lmap row $rows {
        set i 0
        string trimright [join [lmap cell $row {
            set width [lindex $widths $i]
            incr i
            format %-*s $width $cell
        }] "  "]
    }]
}

# Minimises `rows` (condition bits in the order chosen, then the code) with
# `matrices` in the classic engine, lets the user choose among the undecided
# prime implicants when `chart` is 1, hands the report back to the newer
# engine as the solution `kind` and shows its report. Returns the report's
# dict (reportSolution), or "" when the user closed the chart without a
# choice.
proc ::desktop::runs::Solve {engine kind rows matrices conditions outcome chart} {
    variable modelLimit
    variable modelSeconds
    set marker [array get setcalc::client::marker]
    set command [array get setcalc::client::command]
    set lines [setcalc::client::minimiseLines [llength $conditions] $rows $matrices]
    if {$chart} {
        lset lines end "[dict get $command quineMcCluskey] [dict get $command chart]"
    }
    set reply [setcalc::client::request $engine $lines [list [dict get $marker showResults] [dict get $marker chartEnd]]]
    set classicLines [dict get $reply lines]
    if {[dict get $reply marker] eq [dict get $marker chartEnd]} {
        set report [setcalc::client::withEngine $engine {
            setcalc::client::classicReport [concat $classicLines [list [dict get $marker chartEnd]]]
        }]
        set piChart [setcalc::client::withEngine $engine {setcalc::client::piChart [dict get $report chart]}]
        set reply [setcalc::client::request $engine [list "[dict get $command minimalModels] $modelLimit $modelSeconds"] \
                       [list [dict get $marker showResults]]]
        set models [setcalc::client::withEngine $engine {setcalc::client::minimalModels [dict get $reply lines]}]
        set chosen [::desktop::chart::Choose $kind $piChart $models $conditions $outcome]
        if {$chosen eq ""} {
            ::desktop::output::Note "The prime implicant chart was closed without a choice: the $kind solution was not computed."
            # The result waits for its implicants; setcalc is left as it is
            # until the next analysis makes a new one.
            return ""
        }
        set answer [lmap pattern [lindex $chosen 0] {string cat [dict get $command addPrime] " " $pattern}]
        lappend answer [dict get $command printSolution]
        set reply [setcalc::client::request $engine $answer [list [dict get $marker showResults]]]
        set classicLines [dict get $reply lines]
    }
    set classicLines [setcalc::client::realNames $classicLines $conditions $outcome]
    set single [setcalc::client::singleSolution $classicLines]
    if {[dict get $single alternatives] ne {}} {
        ::desktop::output::Note "setcalc left a choice among terms; the first of each set is measured, [join [dict get $single alternatives] {, }] left out (choose in the chart: Analyse \u2192 Choose Prime Implicants in a Chart)."
    }
    set reply [setcalc::client::request $engine \
                   [setcalc::client::reportLines $setcalc::client::solutionKind($kind) [dict get $single lines]] \
                   [list [dict get $marker done]]]
    ::desktop::output::Append [dict get $reply lines]
    set solution [setcalc::client::reportSolution [dict get $reply lines]]
    dict set solution outcome $outcome
    return $solution
}

# --- the classic tests ------------------------------------------------------------------

# The necessity and sufficiency tests of the classic engine on the sheet's
# columns `conditions` and `outcome` (names), with `test` and `parameters`
# as testLines takes them.
proc ::desktop::runs::Tests {conditions outcome test parameters} {
    ::desktop::sheet::Require
    set sheet [::desktop::sheet::Sheet]
    set columns [lmap name [concat $conditions [list $outcome]] {setcalc::client::sheetColumn $sheet $name}]
    if {[llength $conditions] == 0} {
        ::desktop::Refuse "Choose at least one condition."
    }
    if {[llength $conditions] > 16} {
        ::desktop::Refuse "The tests take at most 16 conditions, not [llength $conditions]."
    }
    set fuzzy 0
    set complete 0
    set row 0
    foreach cells [dict get $sheet rows] {
        incr row
        set missing 0
        foreach column $columns name [concat $conditions [list $outcome]] {
            if {[catch {setcalc::client::membership [lindex $cells $column]} value]} {
                ::desktop::Refuse "Row $row, column \"$name\": $value."
            }
            if {$value eq ""} {
                set missing 1
            } elseif {$value != 0 && $value != 1} {
                set fuzzy 1
            }
        }
        incr complete [expr {!$missing}]
    }
    if {$complete == 0} {
        ::desktop::Refuse "No case has a value in every column chosen."
    }
    set plan [setcalc::client::testLines $test $parameters]
    ::desktop::Busy "Necessity and sufficiency tests" {
        set engine [::desktop::Engine]
        set command [array get setcalc::client::command]
        ::desktop::output::Begin "Necessity and Sufficiency Tests" "[DataName]: $outcome = f([join $conditions {, }])"
        setcalc::client::send $engine [concat [list [dict get $command frontEndMode]] \
                                            [setcalc::client::testTableLines $sheet [lrange $columns 0 end-1] [lindex $columns end] $fuzzy] \
                                            [dict get $plan lines]]
        set reply [setcalc::client::readUntil $engine [dict get $plan markers]]
        set lines [dict get $reply lines]
        set end [dict get $reply marker]
        if {$test eq "necessity" && $end eq $setcalc::client::marker(showResults)} {
            # The test stopped: the report and the block's command stop too,
            # each with the marker.
            setcalc::client::readUntil $engine [list $setcalc::client::marker(showResults)]
        } elseif {[string match @* $end]} {
            lappend lines $end
        }
        set lines [setcalc::client::realNames $lines $conditions $outcome]
        set report [setcalc::client::withEngine $engine {setcalc::client::classicReport $lines}]
        ::desktop::output::Append [dict get $report lines]
        set frames [dict get $report frames]
        if {[dict exists $frames PelmofzYHat]} {
            ::desktop::output::Append [FittedValues [dict get $frames PelmofzYHat]]
        }
    }
}

# The fitted values block ("YHAT") with the cases' names: the engine was
# given each row's index as its case number.
proc ::desktop::runs::FittedValues {lines} {
    set result [list "Fitted values (YHAT):"]
    set rows [llength [dict get [::desktop::sheet::Sheet] rows]]
    foreach line $lines {
        if {[regexp {^([0-9]+) (\S+)$} $line -> number value]} {
            set name [expr {$number < $rows ? [::desktop::sheet::CaseName $number] : "case $number"}]
            lappend result [format "  %-20s %s" $name $value]
        }
    }
    return [concat $result {""}]
}

# Forgets the last truth table analysis (its data are gone).
proc ::desktop::runs::Forget {} {
    variable last
    set last [dict create]
}

# The last truth table analysis (a dict as `last` holds it).
proc ::desktop::runs::Last {} {
    variable last
    return $last
}
