# setcalc-desktop: a study around one analysis, done by the client library as
# setcalc-analyse does it: calibrating raw values, the solutions' robustness
# over a grid of cutoffs, and the simplifying assumptions.

namespace eval ::desktop::study {
    # The Calibrate form's fields, kept from one use to the next.
    variable calibration
    array set calibration {
        column "" method direct exclusion "" crossover "" inclusion "" degree 0.95 threshold ""
        target replace name ""
    }
    # The Robustness and Assumptions forms' fields, shared, kept likewise.
    variable fields
    array set fields {
        outcome "" consistency 0.8 freq 1 expect "" from "" to "" step 0.01 freqFrom 1 freqTo 3 exclude 0
    }
    # Set by Cancel while the library works.
    variable cancelled 0
}

# --- calibration -----------------------------------------------------------------------

# Calibrate Variable: a column of raw values made a set, by the direct
# method (three anchors and the membership at the outer ones) or a
# threshold; the column replaced, or the set added under a new name.
proc ::desktop::study::CalibrateDialog {} {
    variable calibration
    ::desktop::sheet::Require
    set sheet [::desktop::sheet::Sheet]
    set caseColumn [::desktop::sheet::CaseColumn]
    set columns {}
    set i 0
    foreach name [dict get $sheet header] {
        if {$i != $caseColumn} {
            lappend columns $name
        }
        incr i
    }
    if {$columns eq {}} {
        ::desktop::Refuse "The sheet has no column of values to calibrate besides the case names."
    }
    if {$calibration(column) ni $columns} {
        set calibration(column) [lindex $columns 0]
    }
    set w [::desktop::forms::Form .calibrate "Calibrate Variable"]
    set b $w.body
    set v ::desktop::study::calibration
    ttk::label $b.columnLabel -text "Raw values in:"
    ttk::combobox $b.column -state readonly -values $columns -textvariable ${v}(column) -width 24
    ttk::radiobutton $b.direct -text "Direct method (logistic through three anchors)" -variable ${v}(method) -value direct \
        -command ::desktop::study::CalibrateMethodChanged
    ttk::frame $b.anchors
    foreach {key text} {exclusion "Full exclusion:" crossover "Crossover:" inclusion "Full inclusion:" degree "Membership at the outer anchors:"} {
        ttk::label $b.anchors.${key}Label -text $text
        ttk::entry $b.anchors.$key -textvariable ${v}($key) -width 12
        grid $b.anchors.${key}Label $b.anchors.$key -sticky w -padx {18 6} -pady 1
    }
    ttk::radiobutton $b.threshold -text "Threshold (crisp: 1 from this value on)" -variable ${v}(method) -value threshold \
        -command ::desktop::study::CalibrateMethodChanged
    ttk::frame $b.cut
    ttk::label $b.cut.valueLabel -text "Threshold:"
    ttk::entry $b.cut.value -textvariable ${v}(threshold) -width 12
    grid $b.cut.valueLabel $b.cut.value -sticky w -padx {18 6} -pady 1
    ttk::separator $b.rule -orient horizontal
    ttk::radiobutton $b.replace -text "Replace the column" -variable ${v}(target) -value replace \
        -command ::desktop::study::CalibrateMethodChanged
    ttk::radiobutton $b.add -text "Add a new column named:" -variable ${v}(target) -value add \
        -command ::desktop::study::CalibrateMethodChanged
    ttk::entry $b.name -textvariable ${v}(name) -width 24
    grid $b.columnLabel $b.column -sticky w -pady {0 8}
    grid $b.direct - -sticky w
    grid $b.anchors - -sticky w -pady {2 6}
    grid $b.threshold - -sticky w
    grid $b.cut - -sticky w -pady {2 6}
    grid $b.rule - -sticky ew -pady 6
    grid $b.replace - -sticky w
    grid $b.add $b.name -sticky w
    CalibrateMethodChanged
    after idle [list focus $b.anchors.exclusion]
    set ok [::desktop::forms::Wait $w ::desktop::study::CalibrateFromForm]
    destroy $w
    return $ok
}

# Only the fields of the method and target chosen take input.
proc ::desktop::study::CalibrateMethodChanged {} {
    variable calibration
    set b .calibrate.body
    if {![winfo exists $b]} {
        return
    }
    set direct [expr {$calibration(method) eq "direct" ? "!disabled" : "disabled"}]
    set threshold [expr {$calibration(method) eq "threshold" ? "!disabled" : "disabled"}]
    foreach key {exclusion crossover inclusion degree} {
        $b.anchors.$key state $direct
    }
    $b.cut.value state $threshold
    $b.name state [expr {$calibration(target) eq "add" ? "!disabled" : "disabled"}]
}

# The calibration the form describes, in the form calibrationRule reads
# (NAME=E,C,I or NAME=T, then :NEWNAME to add a column), as a session
# records it.
proc ::desktop::study::CalibrationText {} {
    variable calibration
    if {$calibration(method) eq "direct"} {
        set numbers [join [lmap key {exclusion crossover inclusion} {string trim $calibration($key)}] ,]
    } else {
        set numbers [string trim $calibration(threshold)]
    }
    set text "$calibration(column)=$numbers"
    if {$calibration(target) eq "add"} {
        append text :[string trim $calibration(name)]
    }
    return $text
}

# OK in the Calibrate form: the sheet calibrated, or the library's message
# and the form kept open.
proc ::desktop::study::CalibrateFromForm {} {
    variable calibration
    if {$calibration(target) eq "add"} {
        set name [string trim $calibration(name)]
        if {$name eq ""} {
            ::desktop::Refuse "Give the new column a name."
        }
        if {[string first = $name] >= 0} {
            ::desktop::Refuse "\"$name\" cannot name the new column: a session records the calibration as NAME=ANCHORS:NEWNAME, which an \"=\" would break."
        }
        set problem [::desktop::sheet::NewNameProblem $name]
        if {$problem ne ""} {
            ::desktop::Refuse $problem
        }
    }
    foreach key {exclusion crossover inclusion threshold} {
        # A comma would read as a separator of the anchors.
        if {[regexp {[,:=]} $calibration($key)]} {
            ::desktop::Refuse "\"[string trim $calibration($key)]\" is not a number (write 2500, not 2,500)."
        }
    }
    set degree [expr {$calibration(method) eq "direct" ? [string trim $calibration(degree)] : ""}]
    Calibrate [CalibrationText] $degree
}

# Calibrates the sheet as `text` says (see CalibrationText) with `degree`
# at the outer anchors ("" for the library's default). Notes of the
# library's (a 99 left missing) show in the output window.
proc ::desktop::study::Calibrate {text degree} {
    set notes [::desktop::sheet::Calibrate $text $degree]
    foreach note $notes {
        ::desktop::output::Note "Calibration: $note."
    }
}

# --- robustness and simplifying assumptions ------------------------------------------------

# Analyse > Robustness… and Analyse > Assumptions…: the form, then the
# analysis. `kind` is robustness or assumptions.
proc ::desktop::study::Dialog {kind} {
    variable fields
    ::desktop::sheet::Require
    set sheet [::desktop::sheet::Sheet]
    set variables [lmap c [dict get [setcalc::client::analysableColumns $sheet [::desktop::sheet::CaseColumn]] columns] {
        lindex [dict get $sheet header] $c
    }]
    if {[llength $variables] < 2} {
        ::desktop::Refuse "An analysis needs an outcome and at least one condition: two columns of membership scores from 0 to 1 (Edit \u2192 Calibrate Variable makes them of raw values)."
    }
    set last [::desktop::runs::Last]
    if {$fields(outcome) ni $variables} {
        set fields(outcome) [expr {[dict exists $last outcome] && [dict get $last outcome] in $variables
                                   ? [dict get $last outcome] : [lindex $variables end]}]
        if {[dict exists $last expect]} {
            set fields(expect) [join [lmap {name state} [dict get $last expect] {
                string cat $name = [dict get {present 1 absent 0 either -} $state]
            }] ", "]
        }
    }
    set title [dict get {robustness Robustness assumptions "Simplifying Assumptions"} $kind]
    set w [::desktop::forms::Form .study $title]
    set b $w.body
    set v ::desktop::study::fields
    ttk::label $b.outcomeLabel -text "Outcome:"
    ttk::combobox $b.outcome -state readonly -values $variables -textvariable ${v}(outcome) -width 20
    ttk::label $b.conditionsLabel -text "Conditions:"
    ttk::frame $b.list
    ::desktop::ConditionList $b.list $variables \
        [expr {[dict exists $last conditions] ? [dict get $last conditions] : {}}] $fields(outcome) \
        [expr {min(8, max(4, [llength $variables]))}]
    ttk::label $b.consistencyLabel -text "Consistency cutoff:"
    ttk::entry $b.consistency -textvariable ${v}(consistency) -width 10
    ttk::label $b.freqLabel -text "Frequency cutoff (cases):"
    ttk::entry $b.freq -textvariable ${v}(freq) -width 10
    ttk::label $b.expectLabel -text "Expectations:"
    ttk::entry $b.expect -textvariable ${v}(expect) -width 30
    ttk::label $b.expectHint -text "for the intermediate solution, as URBAN=1, STABLE=0 (1 present, 0 absent, - either)" \
        -foreground gray35 -wraplength 320
    grid $b.outcomeLabel $b.outcome -sticky w -pady 2
    grid $b.conditionsLabel $b.list -sticky nw -pady 2
    grid $b.consistencyLabel $b.consistency -sticky w -pady 2
    grid $b.freqLabel $b.freq -sticky w -pady 2
    grid $b.expectLabel $b.expect -sticky w -pady {2 0}
    grid x $b.expectHint -sticky w -pady {0 4}
    if {$kind eq "robustness"} {
        set g [ttk::labelframe $b.grid -text "Grid of cutoffs" -padding 6]
        ttk::label $g.consistencyLabel -text "Consistency from"
        ttk::entry $g.from -textvariable ${v}(from) -width 7
        ttk::label $g.toLabel -text "to"
        ttk::entry $g.to -textvariable ${v}(to) -width 7
        ttk::label $g.stepLabel -text "in steps of"
        ttk::entry $g.step -textvariable ${v}(step) -width 7
        ttk::label $g.freqLabel -text "Frequency from"
        ttk::entry $g.freqFrom -textvariable ${v}(freqFrom) -width 7
        ttk::label $g.freqToLabel -text "to"
        ttk::entry $g.freqTo -textvariable ${v}(freqTo) -width 7
        ttk::label $g.hint -text "Consistency left empty: the cutoff less and plus 0.05." -foreground gray35
        grid $g.consistencyLabel $g.from $g.toLabel $g.to $g.stepLabel $g.step -sticky w -padx {0 4} -pady 2
        grid $g.freqLabel $g.freqFrom $g.freqToLabel $g.freqTo -sticky w -padx {0 4} -pady 2
        grid $g.hint - - - - - -sticky w -pady {2 0}
        grid $b.grid - -sticky ew -pady {8 0}
    } else {
        ttk::checkbutton $b.exclude -variable ${v}(exclude) \
            -text "Code the contradictory simplifying assumptions 0 and analyse again"
        grid $b.exclude - -sticky w -pady {8 0}
    }
    grid columnconfigure $b 1 -weight 1
    if {![::desktop::forms::Wait $w [list ::desktop::study::Options $kind $b]]} {
        destroy $w
        return
    }
    set options [Options $kind $b]
    destroy $w
    Run $kind $options
}

# The options of setcalc::client::analyse the form `b` gives, checked by
# the library as analyse checks them (an error keeps the form open).
proc ::desktop::study::Options {kind b} {
    variable fields
    set conditions [lmap i [$b.list.box curselection] {$b.list.box get $i}]
    set conditions [lsearch -all -inline -not -exact $conditions $fields(outcome)]
    if {$conditions eq {}} {
        ::desktop::Refuse "Choose at least one condition other than the outcome."
    }
    set expect {}
    foreach item [split $fields(expect) ,] {
        set item [string trim $item]
        if {$item eq ""} {
            continue
        }
        if {![regexp {^(.*\S)\s*=\s*(\S+)$} $item -> name value]} {
            ::desktop::Refuse "Write each expectation as a condition, \"=\" and 1, 0 or -, not \"$item\"."
        }
        if {$name ni $conditions} {
            ::desktop::Refuse "The expectation \"$item\" names no condition chosen."
        }
        lappend expect $name $value
    }
    set options [list -outcome $fields(outcome) -conditions $conditions -cases-column [::desktop::sheet::CaseColumnName] \
                     -consistency [string trim $fields(consistency)] -freq [string trim $fields(freq)] -expect $expect]
    if {$kind eq "robustness"} {
        set range [lmap key {from to step} {string trim $fields($key)}]
        if {[lindex $range 0] ne "" || [lindex $range 1] ne ""} {
            lappend options -robustness-consistency $range
        }
        lappend options -robustness 1 -robustness-freq [list [string trim $fields(freqFrom)] [string trim $fields(freqTo)]]
    } else {
        lappend options -assumptions 1 -exclude-contradictory $fields(exclude)
    }
    # The library's own checks, with the messages setcalc-analyse gives.
    setcalc::client::AnalysisOptions $options
    return $options
}

# Runs the analysis `kind` with `options` (Options) on the sheet as it
# stands and appends its section of the report to the output, in the text
# setcalc-analyse gives it. Every grid point and round is a whole run of
# setcalc, headless, its progress in the status bar; Cancel ends it.
proc ::desktop::study::Run {kind options} {
    set title [dict get {robustness Robustness assumptions "Simplifying assumptions"} $kind]
    set sheet [::desktop::sheet::Sheet]
    set subject "[::desktop::runs::DataName]: [dict get $options -outcome] = f([join [dict get $options -conditions] {, }]),\
                 consistency cutoff [dict get $options -consistency], frequency cutoff [dict get $options -freq]"
    set ::desktop::study::cancelled 0
    ::desktop::Busy $title {
        # The library reads data files: the sheet, edits and all, is
        # written to one of its own for the run.
        set path [TemporaryCsv]
        try {
            setcalc::client::writeCsv $path $sheet
            set report [setcalc::client::analyse $path {*}$options \
                            -setcalc [dict get $::desktop::options setcalc] -caller $::desktop::launcher \
                            -progress ::desktop::study::Progress -started ::desktop::study::Started]
        } finally {
            set ::desktop::studyEngine ""
            file delete $path
        }
        ::desktop::output::Begin $title $subject
        if {[dict exists $report notes]} {
            foreach note [dict get $report notes] {
                ::desktop::output::Note "$note."
            }
        }
        ::desktop::output::Append [split [string trimright [setcalc::client::studyText $report $kind] \n] \n]
    }
}

# A new file for the sheet's data, in the temporary folder.
proc ::desktop::study::TemporaryCsv {} {
    close [file tempfile path setcalc-desktop-sheet.csv]
    return $path
}

# The library's progress: each step ("robustness: grid point 3 of 33 …")
# and the engine's own lines, in the status bar. After a Cancel the
# library's work ends here.
proc ::desktop::study::Progress {kind message} {
    StopIfCancelled
    set ::desktop::progressText [string range [regsub {^setcalc: } $message ""] 0 80]
}

# Each setcalc the library starts, for Cancel.
proc ::desktop::study::Started {engine} {
    set ::desktop::studyEngine $engine
    StopIfCancelled
}

proc ::desktop::study::StopIfCancelled {} {
    variable cancelled
    if {$cancelled} {
        return -code error -errorcode {SETCALC ENGINE CANCELLED} "cancelled"
    }
}
