# setcalc-desktop: the small forms of the front end's own: a name to ask
# for, a variable to choose, how to sort, which solutions to compute, a
# variable to compute, and the parameters of the classic tests. Each is
# modal over the window it opens from.

namespace eval ::desktop::forms {
    variable answer ""
    variable value ""
    # The classic tests' settings, kept from one use to the next.
    variable tests
    array set tests {
        test both outcome "" necessityKind probabilistic necessityLevel 0.05 necessityProportion 1.0
        necessityMinimum 1 sufficiencyKind probabilistic sufficiencyLevel 0.05 sufficiencyProportion 1.0
        sufficiencyMinimum 1 ASSUME 0 VERBOSE 0 YHAT 0
    }
}

# A list of `variables` to choose conditions from, in the frame `holder`
# (its listbox holder.box and scroll bar holder.bar): those of the last choice
# (`chosen`) selected, or all but `outcome` when there was none.
proc ::desktop::ConditionList {holder variables chosen outcome height} {
    listbox $holder.box -selectmode extended -height $height -exportselection 0 -activestyle none \
        -yscrollcommand [list $holder.bar set]
    ttk::scrollbar $holder.bar -orient vertical -command [list $holder.box yview]
    $holder.box insert end {*}$variables
    set i 0
    foreach name $variables {
        if {$name in $chosen || ($chosen eq {} && $name ne $outcome)} {
            $holder.box selection set $i
        }
        incr i
    }
    pack $holder.box -side left -fill both -expand 1
    pack $holder.bar -side right -fill y
}

# A new modal form `w` titled `title`, with a frame $w.body for its fields
# and OK and Cancel in $w.buttons.
proc ::desktop::forms::Form {w title} {
    variable answer
    set answer ""
    destroy $w
    toplevel $w
    wm withdraw $w
    wm title $w $title
    wm transient $w [expr {[winfo exists [focus]] ? [winfo toplevel [focus]] : "."}]
    wm resizable $w 0 0
    wm protocol $w WM_DELETE_WINDOW {set ::desktop::forms::answer cancel}
    ttk::frame $w.body -padding {12 12 12 4}
    ttk::frame $w.buttons -padding 12
    ttk::button $w.buttons.ok -text OK -default active -command {set ::desktop::forms::answer ok}
    ttk::button $w.buttons.cancel -text Cancel -command {set ::desktop::forms::answer cancel}
    pack $w.buttons.cancel $w.buttons.ok -side right -padx {6 0}
    pack $w.body -side top -fill both -expand 1
    pack $w.buttons -side bottom -fill x
    bind $w <Return> {set ::desktop::forms::answer ok}
    bind $w <KP_Enter> {set ::desktop::forms::answer ok}
    bind $w <Escape> {set ::desktop::forms::answer cancel}
    return $w
}

# Shows form `w` over its parent and waits for OK or Cancel; `check` (a
# script) may refuse OK with a message. Returns 1 for OK; the form stays
# for the caller to read and destroy.
proc ::desktop::forms::Wait {w {check ""}} {
    variable answer
    update idletasks
    set parent [winfo toplevel [wm transient $w]]
    set x [expr {[winfo rootx $parent] + max(0, ([winfo width $parent] - [winfo reqwidth $w]) / 2)}]
    set y [expr {[winfo rooty $parent] + max(0, ([winfo height $parent] - [winfo reqheight $w]) / 3)}]
    wm geometry $w +$x+$y
    wm deiconify $w
    catch {grab $w}
    while {1} {
        set answer ""
        vwait ::desktop::forms::answer
        if {$answer ne "ok" || $check eq ""} {
            break
        }
        if {[catch {uplevel 1 $check} message options]} {
            ::desktop::ShowError $message $options
            continue
        }
        break
    }
    catch {grab release $w}
    return [expr {$answer eq "ok"}]
}

# Asks for a text; returns it trimmed, or "" when cancelled.
proc ::desktop::forms::AskString {title prompt initial} {
    variable value
    set w [Form .askString $title]
    set value $initial
    ttk::label $w.body.prompt -text $prompt
    ttk::entry $w.body.entry -textvariable ::desktop::forms::value -width 32
    pack $w.body.prompt -anchor w
    pack $w.body.entry -fill x -pady {4 0}
    after idle [list focus $w.body.entry]
    set ok [Wait $w]
    destroy $w
    return [expr {$ok ? [string trim $value] : ""}]
}

# Asks for one of `values`; returns it, or "" when cancelled.
proc ::desktop::forms::ChooseOne {title prompt values initial} {
    variable value
    set w [Form .chooseOne $title]
    set value $initial
    ttk::label $w.body.prompt -text $prompt
    ttk::combobox $w.body.choice -state readonly -values $values -textvariable ::desktop::forms::value -width 30
    pack $w.body.prompt -anchor w
    pack $w.body.choice -fill x -pady {4 0}
    set ok [Wait $w]
    destroy $w
    return [expr {$ok ? $value : ""}]
}

# Asks for a column and a direction; returns {name decreasing} or "".
proc ::desktop::forms::SortForm {header initial} {
    variable value
    set w [Form .sortForm "Sort by Variable"]
    set value $initial
    set ::desktop::forms::decreasing 0
    ttk::label $w.body.prompt -text "Sort the cases by:"
    ttk::combobox $w.body.choice -state readonly -values $header -textvariable ::desktop::forms::value -width 30
    ttk::radiobutton $w.body.up -text Ascending -variable ::desktop::forms::decreasing -value 0
    ttk::radiobutton $w.body.down -text Descending -variable ::desktop::forms::decreasing -value 1
    pack $w.body.prompt -anchor w
    pack $w.body.choice -fill x -pady 4
    pack $w.body.up $w.body.down -anchor w
    set ok [Wait $w]
    destroy $w
    return [expr {$ok && $value ne "" ? [list $value $::desktop::forms::decreasing] : ""}]
}

# Which solutions to compute when the editor was left with "Specify
# Analysis": a list of complex, parsimonious, intermediate, or {}.
proc ::desktop::forms::SpecifyAnalysis {} {
    set w [Form .specify "Specify Analysis"]
    foreach {kind text} {complex "Complex solution (remainders false)"
        parsimonious "Parsimonious solution (remainders as don't cares)"
        intermediate "Intermediate solution (with directional expectations; needs both)"} {
        set ::desktop::forms::kind($kind) 1
        ttk::checkbutton $w.body.$kind -text $text -variable ::desktop::forms::kind($kind) \
            -command ::desktop::forms::SpecifyChanged
        pack $w.body.$kind -anchor w -pady 2
    }
    set ok [Wait $w]
    destroy $w
    if {!$ok} {
        return {}
    }
    return [lmap kind {complex parsimonious intermediate} {
        if {!$::desktop::forms::kind($kind)} continue
        set kind
    }]
}

proc ::desktop::forms::SpecifyChanged {} {
    if {$::desktop::forms::kind(intermediate)} {
        set ::desktop::forms::kind(complex) 1
        set ::desktop::forms::kind(parsimonious) 1
    }
}

# --- computing a variable ----------------------------------------------------------

# Compute Variable: a new column from existing ones, by one of the
# computations the client library offers (negation, AND, OR, and any it is
# given later, such as a calibration).
proc ::desktop::forms::ComputeDialog {} {
    variable value
    ::desktop::sheet::Require
    set sheet [::desktop::sheet::Sheet]
    set variables [lmap c [dict get [setcalc::client::analysableColumns $sheet [::desktop::sheet::CaseColumn]] columns] {
        lindex [dict get $sheet header] $c
    }]
    if {$variables eq {}} {
        ::desktop::Refuse "No column holds membership scores from 0 to 1 to compute with."
    }
    set w [Form .compute "Compute Variable"]
    set ::desktop::forms::computeName ""
    set operations [setcalc::client::computations]
    set ::desktop::forms::operation [lindex $operations 0 1]
    ttk::label $w.body.nameLabel -text "Name of the new variable:"
    ttk::entry $w.body.name -textvariable ::desktop::forms::computeName -width 30
    ttk::label $w.body.operationLabel -text "Computed as:"
    ttk::combobox $w.body.operation -state readonly -textvariable ::desktop::forms::operation \
        -values [lmap item $operations {lindex $item 1}] -width 30
    ttk::label $w.body.operandsLabel -text "Of the variables (choose one or more):"
    ttk::frame $w.body.list
    listbox $w.body.list.box -selectmode extended -height [expr {min(10, max(4, [llength $variables]))}] \
        -exportselection 0 -yscrollcommand [list $w.body.list.bar set] -activestyle none
    ttk::scrollbar $w.body.list.bar -orient vertical -command [list $w.body.list.box yview]
    $w.body.list.box insert end {*}$variables
    pack $w.body.list.box -side left -fill both -expand 1
    pack $w.body.list.bar -side right -fill y
    grid $w.body.nameLabel -sticky w
    grid $w.body.name -sticky ew -pady {2 8}
    grid $w.body.operationLabel -sticky w
    grid $w.body.operation -sticky ew -pady {2 8}
    grid $w.body.operandsLabel -sticky w
    grid $w.body.list -sticky nsew -pady {2 0}
    after idle [list focus $w.body.name]
    set ok [Wait $w {::desktop::forms::Compute $w $operations}]
    destroy $w
    return $ok
}

# Computes the variable the form `w` describes and adds it to the sheet;
# an error keeps the form open.
proc ::desktop::forms::Compute {w operations} {
    set name [string trim $::desktop::forms::computeName]
    set problem [::desktop::sheet::NewNameProblem $name]
    if {$name eq ""} {
        ::desktop::Refuse "Give the new variable a name."
    }
    if {$problem ne ""} {
        ::desktop::Refuse $problem
    }
    set key [lindex [lsearch -inline -index 1 -exact $operations $::desktop::forms::operation] 0]
    set operands [lmap i [$w.body.list.box curselection] {$w.body.list.box get $i}]
    if {$operands eq {}} {
        ::desktop::Refuse "Choose the variables to compute with."
    }
    set values [setcalc::client::computeVariable [::desktop::sheet::Sheet] $key $operands]
    ::desktop::sheet::AddColumn $name $values
}

# --- the classic tests -------------------------------------------------------------------

# Necessity and Sufficiency Tests: the outcome, the conditions and the
# tests' parameters; then the classic engine's tests on them.
proc ::desktop::forms::TestsDialog {} {
    variable tests
    ::desktop::sheet::Require
    set sheet [::desktop::sheet::Sheet]
    set variables [lmap c [dict get [setcalc::client::analysableColumns $sheet [::desktop::sheet::CaseColumn]] columns] {
        lindex [dict get $sheet header] $c
    }]
    if {[llength $variables] < 2} {
        ::desktop::Refuse "The tests need an outcome and at least one condition: two columns of membership scores."
    }
    set last [::desktop::runs::Last]
    if {$tests(outcome) ni $variables} {
        set tests(outcome) [expr {[dict exists $last outcome] && [string trimleft [dict get $last outcome] ~] in $variables
                                  ? [string trimleft [dict get $last outcome] ~] : [lindex $variables end]}]
    }
    set w [Form .tests "Necessity and Sufficiency Tests"]
    wm resizable $w 1 1
    set b $w.body
    ttk::label $b.outcomeLabel -text "Outcome:"
    ttk::combobox $b.outcome -state readonly -values $variables -textvariable ::desktop::forms::tests(outcome) -width 20
    ttk::label $b.conditionsLabel -text "Conditions:"
    ttk::frame $b.list
    ::desktop::ConditionList $b.list $variables \
        [expr {[dict exists $last conditions] ? [dict get $last conditions] : {}}] $tests(outcome) 8
    ttk::labelframe $b.test -text Test -padding 6
    foreach {value text} {necessity "Necessity" sufficiency "Sufficiency" both "Both (necessity, then sufficiency)"} {
        ttk::radiobutton $b.test.$value -text $text -variable ::desktop::forms::tests(test) -value $value
        pack $b.test.$value -anchor w
    }
    grid $b.outcomeLabel $b.outcome -sticky w -pady 2
    grid $b.conditionsLabel $b.list -sticky nw -pady 2
    grid $b.test - -sticky ew -pady {8 4}
    set row 3
    foreach side {necessity sufficiency} {
        set f [ttk::labelframe $b.$side -text "[string totitle $side] test" -padding 6]
        ttk::label $f.kindLabel -text "Method:"
        ttk::combobox $f.kind -state readonly -width 14 -values {probabilistic veristic both} \
            -textvariable ::desktop::forms::tests(${side}Kind)
        ttk::label $f.levelLabel -text "Level (p <):"
        ttk::entry $f.level -width 8 -textvariable ::desktop::forms::tests(${side}Level)
        ttk::label $f.proportionLabel -text "Test proportion:"
        ttk::entry $f.proportion -width 8 -textvariable ::desktop::forms::tests(${side}Proportion)
        ttk::label $f.minimumLabel -text "Minimum N:"
        ttk::entry $f.minimum -width 8 -textvariable ::desktop::forms::tests(${side}Minimum)
        grid $f.kindLabel $f.kind $f.levelLabel $f.level -sticky w -padx {0 6} -pady 2
        grid $f.proportionLabel $f.proportion $f.minimumLabel $f.minimum -sticky w -padx {0 6} -pady 2
        grid $f - -sticky ew -pady 4
    }
    ttk::frame $b.options
    foreach {option text} {ASSUME "Simplifying assumptions" VERBOSE "Near misses (verbose)" YHAT "Fitted values"} {
        ttk::checkbutton $b.options.[string tolower $option] -text $text -variable ::desktop::forms::tests($option)
        pack $b.options.[string tolower $option] -side left -padx {0 10}
    }
    grid $b.options - -sticky w -pady {4 0}
    grid columnconfigure $b 1 -weight 1
    if {![Wait $w {::desktop::forms::CheckTests $b}]} {
        destroy $w
        return
    }
    set conditions [lmap i [$b.list.box curselection] {$b.list.box get $i}]
    destroy $w
    set conditions [lsearch -all -inline -not -exact $conditions $tests(outcome)]
    set parameters [dict create options [lmap option {ASSUME VERBOSE YHAT} {
        if {!$tests($option)} continue
        set option
    }]]
    foreach side {necessity sufficiency} {
        foreach field {Kind Level Proportion Minimum} {
            dict set parameters $side$field [string trim $tests($side$field)]
        }
    }
    ::desktop::runs::Tests $conditions $tests(outcome) $tests(test) $parameters
}

# The tests' form is filled in as the tests take it.
proc ::desktop::forms::CheckTests {b} {
    variable tests
    set conditions [lsearch -all -inline -not -exact [lmap i [$b.list.box curselection] {$b.list.box get $i}] $tests(outcome)]
    if {$conditions eq {}} {
        ::desktop::Refuse "Choose at least one condition other than the outcome."
    }
    foreach side {necessity sufficiency} {
        foreach {field what} {Level "level" Proportion "test proportion"} {
            set value [string trim $tests($side$field)]
            if {![string is double -strict $value] || $value < 0 || $value > 1} {
                ::desktop::Refuse "The $side test's $what is a number from 0 to 1, not \"$value\"."
            }
        }
        set minimum [string trim $tests(${side}Minimum)]
        if {![string is digit -strict $minimum] || [string length $minimum] > 9} {
            ::desktop::Refuse "The $side test's minimum N is a whole number of cases, not \"$minimum\"."
        }
    }
}
