# setcalc-desktop: the prime implicant chart window. After "QM PICHART"
# setcalc hands over the implicants it could not decide on; the window
# shows them as a grid of check boxes against the truth table rows (and
# their cases) each covers, offers the minimal models ("QMMODELS") to pick
# from, and gives back the implicants chosen, which the caller sends as
# "ADDPRIME" lines and "PRINTCRISPSOL".

namespace eval ::desktop::chart {
    variable window .chart
    # The answer: "" while the window is open, then {patterns} or cancel.
    variable answer ""
    variable picked
    variable patterns {}
    variable columns {}
    variable models {}
    # Per implicant, its covers (1 or 0 per column).
    variable covers {}
    variable coverText ""
    # How many charts have been answered (tests wait on it).
    variable answered 0
}

# Opens the chart window for the solution `kind` and waits for the user.
# `chart` is piChart's dict, `models` minimalModels' dict (neutral names),
# `conditions` and `outcome` the names. Returns {patterns} (the implicants
# chosen), or "" when the window was closed without a choice.
proc ::desktop::chart::Choose {kind chart models conditions outcome} {
    variable window
    variable answer
    variable picked
    variable patterns
    variable columns
    variable coverText
    set answer ""
    array unset picked
    set patterns [lmap implicant [dict get $chart implicants] {dict get $implicant pattern}]
    set ::desktop::chart::covers [lmap implicant [dict get $chart implicants] {dict get $implicant covers}]
    set columns [dict get $chart columns]
    destroy $window
    toplevel $window
    wm title $window "setcalc \u2014 Prime Implicant Chart"
    ::desktop::ApplicationIcon $window
    wm transient $window .
    wm protocol $window WM_DELETE_WINDOW {set ::desktop::chart::answer cancel}

    set f [ttk::frame $window.intro -padding {10 10 10 4}]
    ttk::label $f.text -wraplength 560 -justify left -text \
        "The $kind solution of $outcome: setcalc could not decide among these prime implicants. Choose those that enter the solution: every truth table row below should be covered by at least one (\u00d7 marks the rows an implicant covers), or pick a minimal model on the right."
    pack $f.text -anchor w
    set selected [lsearch -all -inline -not -regexp [dict get $chart solution] {^\s*$}]
    if {$selected ne {}} {
        set names [setcalc::client::realNames [lmap line $selected {string trimright $line +}] $conditions $outcome]
        ttk::label $f.selected -wraplength 560 -justify left -text "Already in the solution: [join $names { + }]"
        pack $f.selected -anchor w -pady {4 0}
    }
    pack $f -side top -fill x

    ttk::frame $window.body -padding {10 0}
    BuildGrid $window.body.grid $chart $conditions $outcome
    BuildModels $window.body.models $models $conditions $outcome
    grid $window.body.grid $window.body.models -sticky nsew -padx {0 10}
    grid columnconfigure $window.body 0 -weight 1
    grid rowconfigure $window.body 0 -weight 1
    pack $window.body -side top -fill both -expand 1

    ttk::frame $window.buttons -padding 10
    ttk::label $window.buttons.cover -textvariable ::desktop::chart::coverText
    ttk::button $window.buttons.ok -text OK -default active -command {set ::desktop::chart::answer ok}
    ttk::button $window.buttons.cancel -text Cancel -command {set ::desktop::chart::answer cancel}
    pack $window.buttons.cancel $window.buttons.ok -side right -padx {6 0}
    pack $window.buttons.cover -side left
    pack $window.buttons -side bottom -fill x
    bind $window <Return> {set ::desktop::chart::answer ok}
    bind $window <Escape> {set ::desktop::chart::answer cancel}
    UpdateCover

    # Over the main window, modal to the application.
    update idletasks
    set x [expr {[winfo rootx .] + max(0, ([winfo width .] - [winfo reqwidth $window]) / 2)}]
    set y [expr {[winfo rooty .] + max(0, ([winfo height .] - [winfo reqheight $window]) / 3)}]
    wm geometry $window +$x+$y
    catch {grab $window}
    focus $window.buttons.ok
    vwait ::desktop::chart::answer
    incr ::desktop::chart::answered
    catch {grab release $window}
    set result ""
    if {$answer eq "ok"} {
        set chosen {}
        set i 0
        foreach pattern $patterns {
            if {$picked($i)} {
                lappend chosen $pattern
            }
            incr i
        }
        set result [list $chosen]
    }
    destroy $window
    return $result
}

# Closes an open chart without a choice (the engine was cancelled).
proc ::desktop::chart::Abort {} {
    variable window
    if {[winfo exists $window]} {
        set ::desktop::chart::answer cancel
    }
}

# The grid: a heading per truth table row (its configuration and its
# cases), a row per implicant with its check box and its covers.
proc ::desktop::chart::BuildGrid {g chart conditions outcome} {
    variable picked
    variable columns
    ttk::labelframe $g -text "Prime implicants against the truth table rows they cover" -padding 8
    ttk::label $g.legend -text "Rows: [join $conditions { }] (1 present, 0 absent)" -foreground #555555
    grid $g.legend -row 0 -column 0 -columnspan [expr {[llength $columns] + 1}] -sticky w -pady {0 6}
    set sheet [::desktop::sheet::Sheet]
    set c 1
    foreach column $columns {
        set cases [ConfigurationCases $sheet $column $conditions]
        set text [join [split $column ""] " "]
        if {$cases ne {}} {
            append text \n [join [lrange $cases 0 2] \n]
            if {[llength $cases] > 3} {
                append text "\n+[expr {[llength $cases] - 3}] more"
            }
        }
        ttk::label $g.head$c -text $text -justify center -anchor n
        grid $g.head$c -row 1 -column $c -sticky n -padx 6
        incr c
    }
    ttk::separator $g.rule -orient horizontal
    grid $g.rule -row 2 -column 0 -columnspan [expr {[llength $columns] + 1}] -sticky ew -pady 4
    set i 0
    set r 3
    foreach implicant [dict get $chart implicants] {
        set picked($i) 0
        set term [setcalc::client::patternTerm [dict get $implicant pattern] $conditions]
        ttk::checkbutton $g.pick$i -text $term -variable ::desktop::chart::picked($i) \
            -command ::desktop::chart::UpdateCover
        grid $g.pick$i -row $r -column 0 -sticky w -pady 2
        set c 1
        foreach cover [dict get $implicant covers] {
            ttk::label $g.cover$i-$c -text [expr {$cover ? "\u00d7" : "\u00b7"}] -anchor center \
                -foreground [expr {$cover ? "black" : "#aaaaaa"}]
            grid $g.cover$i-$c -row $r -column $c
            incr c
        }
        incr i
        incr r
    }
    grid columnconfigure $g 0 -weight 1
}

# The names of the cases more in than out of configuration `pattern`.
proc ::desktop::chart::ConfigurationCases {sheet pattern conditions} {
    set term [setcalc::client::patternTerm $pattern $conditions]
    set result {}
    for {set row 0} {$row < [llength [dict get $sheet rows]]} {incr row} {
        if {[catch {setcalc::client::termMembership $sheet $term $row} m]} {
            return {}
        }
        if {$m ne "" && $m > 0.5} {
            lappend result [::desktop::sheet::CaseName $row]
        }
    }
    return $result
}

# The minimal models, each picked with one click.
proc ::desktop::chart::BuildModels {f found conditions outcome} {
    variable models
    ttk::labelframe $f -text "Minimal models" -padding 8
    listbox $f.list -height 8 -width 34 -exportselection 0 -activestyle none
    set models [dict get $found models]
    set n 0
    foreach model $models {
        set names [setcalc::client::realNames $model $conditions $outcome]
        $f.list insert end "M[incr n]: [join $names { + }]"
    }
    if {$n == 0} {
        $f.list insert end "(none found)"
        $f.list configure -state disabled
    }
    ttk::label $f.note -wraplength 240 -justify left -foreground #555555 -text \
        [expr {[dict get $found stopped] ? "The search stopped before it was done: [join [dict get $found notes] { }]" : "The covers by the fewest implicants."}]
    pack $f.list -side top -fill both -expand 1
    pack $f.note -side top -fill x -pady {6 0}
    bind $f.list <<ListboxSelect>> [list ::desktop::chart::ModelPicked $f.list]
}

# Checks exactly the implicants of the model selected in `list`.
proc ::desktop::chart::ModelPicked {list} {
    variable models
    variable patterns
    variable picked
    set index [lindex [$list curselection] 0]
    if {$index eq "" || $index >= [llength $models]} {
        return
    }
    set terms [lindex $models $index]
    set i 0
    foreach pattern $patterns {
        set picked($i) [expr {[setcalc::client::patternTerm $pattern] in $terms}]
        incr i
    }
    UpdateCover
}

# How many rows the implicants checked leave uncovered.
proc ::desktop::chart::UpdateCover {} {
    variable picked
    variable columns
    variable covers
    variable coverText
    variable window
    set uncovered 0
    for {set c 0} {$c < [llength $columns]} {incr c} {
        set covered 0
        set i 0
        foreach cover $covers {
            if {$picked($i) && [lindex $cover $c]} {
                set covered 1
            }
            incr i
        }
        incr uncovered [expr {!$covered}]
        $window.body.grid.head[expr {$c + 1}] configure -foreground [expr {$covered ? "#1a6b1a" : "black"}]
    }
    set coverText [expr {$uncovered == 0 ? "Every row is covered." : "$uncovered of [llength $columns] rows not covered yet."}]
}
