# setcalc-desktop: the XY plot window. A Tk canvas with the cases as points,
# x a variable or a solution's membership, y the outcome; the diagonal,
# axis labels, consistency and coverage of x as sufficient for y in the
# caption and a case's name under the mouse. Inkwell prints the canvas,
# copies it and saves it as a metafile, and captures or prints the window.

namespace eval ::desktop::plot {
    variable window .plot
    variable canvas .plot.canvas
    variable xChoice ""
    variable yChoice ""
    # The plot area in canvas pixels: left and top edge and side length.
    variable left 100
    variable top 44
    variable side 400
    variable width 560
    variable height 540
    # What the choices stand for: choice text -> {variable NAME} or
    # {solution KIND}.
    variable sources [dict create]
    variable captionText ""
}

proc ::desktop::plot::Build {} {
    variable window
    variable canvas
    variable width
    variable height
    if {[winfo exists $window]} {
        return
    }
    set m [::desktop::SecondWindow $window "XY Plot"]
    $m add command -label "Print Plot…" -accelerator Ctrl+P -underline 0 -command {::desktop::Guarded ::desktop::plot::Print}
    $m add command -label "Print Window…" -underline 6 -command {::desktop::Guarded ::desktop::plot::PrintWindow}
    $m add separator
    $m add command -label "Save as EMF…" -underline 8 -command {::desktop::Guarded {::desktop::plot::SaveMetafileDialog emf}}
    $m add command -label "Save as WMF…" -underline 8 -command {::desktop::Guarded {::desktop::plot::SaveMetafileDialog wmf}}
    $m add command -label "Save Window as BMP…" -underline 12 -command {::desktop::Guarded ::desktop::plot::CaptureDialog}
    $m add separator
    $m add command -label "Close" -accelerator Ctrl+W -underline 0 -command [list wm withdraw $window]
    set m [menu $window.menubar.edit]
    $window.menubar add cascade -label Edit -underline 0 -menu $m
    $m add command -label "Copy Plot" -accelerator Ctrl+C -underline 0 -command {::desktop::Guarded ::desktop::plot::Copy}

    ttk::frame $window.choices -padding {8 6}
    ttk::label $window.choices.xLabel -text "X:"
    ttk::combobox $window.choices.x -state readonly -textvariable ::desktop::plot::xChoice
    ttk::label $window.choices.yLabel -text "Y (outcome):"
    ttk::combobox $window.choices.y -state readonly -textvariable ::desktop::plot::yChoice
    grid $window.choices.xLabel $window.choices.x -sticky ew -pady 2
    grid $window.choices.yLabel $window.choices.y -sticky ew -pady 2
    grid configure $window.choices.xLabel $window.choices.yLabel -sticky w -padx {0 6}
    grid columnconfigure $window.choices 1 -weight 1
    pack $window.choices -side top -fill x
    foreach box {x y} {
        bind $window.choices.$box <<ComboboxSelected>> {::desktop::Guarded ::desktop::plot::Draw}
    }
    canvas $canvas -width $width -height $height -background white -highlightthickness 0
    pack $canvas -side top -fill both -expand 1
    # The plot stays in the middle of a wider window.
    bind $canvas <Configure> {::desktop::plot::Resized %w}
    ::desktop::BindKeys $window
    bind $window <Control-w> [list wm withdraw $window]
    bind $window <Control-c> {::desktop::Guarded ::desktop::plot::Copy}
    bind $window <Control-p> {::desktop::Guarded ::desktop::plot::Print; break}
}

# Shows the plot window: x the first solution of the last analysis (else
# the first variable), y its outcome.
proc ::desktop::plot::Show {} {
    variable window
    variable xChoice
    variable yChoice
    ::desktop::sheet::Require
    Build
    FillChoices
    wm deiconify $window
    raise $window
    Draw
}

# Plots x against y, each a choice of the boxes (texts FillChoices gives).
proc ::desktop::plot::Plot {x y} {
    variable xChoice
    variable yChoice
    Show
    set xChoice $x
    set yChoice $y
    Draw
}

# The choices of the boxes: the variables, and the solutions of the last
# truth table analysis.
proc ::desktop::plot::FillChoices {} {
    variable window
    variable sources
    variable xChoice
    variable yChoice
    if {![winfo exists $window]} {
        return
    }
    set sheet [::desktop::sheet::Sheet]
    set usable [dict get [setcalc::client::analysableColumns $sheet [::desktop::sheet::CaseColumn]] columns]
    set variables [lmap c $usable {lindex [dict get $sheet header] $c}]
    set sources [dict create]
    set xValues {}
    set last [::desktop::runs::Last]
    set outcome ""
    if {[dict exists $last solutions]} {
        set outcome [dict get $last outcome]
        dict for {kind solution} [dict get $last solutions] {
            set terms [lmap term [dict get $solution terms] {dict get $term term}]
            set names [lmap literal [split [join $terms *] *] {string trimleft $literal ~}]
            if {$terms eq {}} {
                continue
            }
            # A solution of a variable since deleted cannot be plotted.
            set missing 0
            foreach name $names {
                if {$name ni [dict get $sheet header]} {
                    set missing 1
                }
            }
            if {$missing} {
                continue
            }
            set text "[string totitle $kind] solution: [join $terms { + }]"
            dict set sources $text [list solution $kind $terms]
            lappend xValues $text
        }
    }
    foreach name $variables {
        dict set sources $name [list variable $name]
        lappend xValues $name
    }
    set yValues $variables
    if {[string index $outcome 0] eq "~" && [string range $outcome 1 end] in $variables} {
        dict set sources $outcome [list negated [string range $outcome 1 end]]
        set yValues [linsert $yValues 0 $outcome]
    }
    set longest [tcl::mathfunc::max 16 {*}[lmap value [concat $xValues $yValues] {string length $value}]]
    $window.choices.x configure -values $xValues -width [expr {min($longest + 2, 90)}]
    $window.choices.y configure -values $yValues
    if {$xChoice ni $xValues} {
        set xChoice [lindex $xValues 0]
    }
    if {$yChoice ni $yValues} {
        set yChoice [expr {$outcome ne "" && $outcome in $yValues ? $outcome : [lindex $yValues end]}]
    }
}

proc ::desktop::plot::Resized {canvasWidth} {
    variable left
    variable side
    set centred [expr {max(100, ($canvasWidth - $side) / 2 + 10)}]
    if {$centred != $left} {
        set left $centred
        Draw
    }
}

# The value of case `row` for the choice `choice` ("" when missing).
proc ::desktop::plot::Value {sheet choice row} {
    variable sources
    set source [dict get $sources $choice]
    switch -- [lindex $source 0] {
        variable {
            return [setcalc::client::membership [lindex [dict get $sheet rows] $row \
                                                     [setcalc::client::sheetColumn $sheet [lindex $source 1]]]]
        }
        negated {
            set value [setcalc::client::membership [lindex [dict get $sheet rows] $row \
                                                        [setcalc::client::sheetColumn $sheet [lindex $source 1]]]]
            return [expr {$value eq "" ? "" : 1.0 - $value}]
        }
        solution {
            return [setcalc::client::solutionMembership $sheet [lindex $source 2] $row]
        }
    }
}

# The canvas position of the value pair {x y}.
proc ::desktop::plot::Position {x y} {
    variable left
    variable top
    variable side
    return [list [expr {$left + $x * $side}] [expr {$top + (1.0 - $y) * $side}]]
}

# Draws the plot anew.
proc ::desktop::plot::Draw {} {
    variable canvas
    variable xChoice
    variable yChoice
    variable sources
    variable left
    variable top
    variable side
    variable captionText
    if {![winfo exists $canvas]} {
        return
    }
    $canvas delete all
    if {$xChoice eq "" || $yChoice eq "" || ![dict exists $sources $xChoice] || ![dict exists $sources $yChoice]} {
        $canvas create text [expr {$left + $side / 2}] [expr {$top + $side / 2}] -text "No data to plot" -fill #777777
        return
    }
    set sheet [::desktop::sheet::Sheet]
    set font TkDefaultFont
    set small TkSmallCaptionFont
    set right [expr {$left + $side}]
    set bottom [expr {$top + $side}]
    # Grid, ticks and their labels.
    for {set i 0} {$i <= 10} {incr i 2} {
        set v [expr {$i / 10.0}]
        lassign [Position $v $v] px py
        $canvas create line $px $top $px $bottom -fill #e4e4e4 -tags grid
        $canvas create line $left $py $right $py -fill #e4e4e4 -tags grid
        $canvas create line $px $bottom $px [expr {$bottom + 5}] -tags tick
        $canvas create line [expr {$left - 5}] $py $left $py -tags tick
        $canvas create text $px [expr {$bottom + 8}] -text [format %.1f $v] -anchor n -font $small -tags ticklabel
        $canvas create text [expr {$left - 8}] $py -text [format %.1f $v] -anchor e -font $small -tags ticklabel
    }
    $canvas create rectangle $left $top $right $bottom -outline black -tags frame
    $canvas create line $left $bottom $right $top -fill #888888 -dash {6 4} -tags diagonal
    # Axis labels (the x label may be a long solution: it is cut to fit).
    set xText [expr {[lindex [dict get $sources $xChoice] 0] eq "solution" ? "membership in the [lindex [dict get $sources $xChoice] 1] solution" : $xChoice}]
    $canvas create text [expr {$left + $side / 2}] [expr {$bottom + 30}] -text [Fit $xText $font $side] -anchor n -font $font -tags xlabel
    $canvas create text [expr {$left - 48}] [expr {$top + $side / 2}] -text [Fit $yChoice $font $side] -angle 90 -font $font -tags ylabel
    # The points: below the diagonal (x > y) counts against sufficiency.
    set pairs {}
    for {set row 0} {$row < [llength [dict get $sheet rows]]} {incr row} {
        # A value that is not a membership (the sheet is being edited) is
        # left out, as a missing one is.
        if {[catch {list [Value $sheet $xChoice $row] [Value $sheet $yChoice $row]} values]} {
            continue
        }
        lassign $values x y
        if {$x eq "" || $y eq ""} {
            continue
        }
        lappend pairs [list $x $y]
        lassign [Position $x $y] px py
        set colour [expr {$x > $y ? "#c0392b" : "#1f5fa8"}]
        $canvas create oval [expr {$px - 4}] [expr {$py - 4}] [expr {$px + 4}] [expr {$py + 4}] \
            -fill $colour -outline black -tags [list point row$row]
    }
    lassign [setcalc::client::sufficiency $pairs] consistency coverage
    set captionText [format "Consistency %s, coverage %s (%d cases)" [Shown $consistency] [Shown $coverage] [llength $pairs]]
    $canvas create text [expr {$left + $side / 2}] [expr {$bottom + 56}] -text $captionText -anchor n -font $font -tags caption
    $canvas create text [expr {$left + $side / 2}] [expr {$top - 12}] \
        -text [Fit "[Short $yChoice] against [Short $xChoice]" TkHeadingFont [expr {$side + 60}]] -font TkHeadingFont -tags title
    $canvas bind point <Enter> {::desktop::plot::Hover %W 1}
    $canvas bind point <Leave> {::desktop::plot::Hover %W 0}
}

proc ::desktop::plot::Shown {value} {
    return [expr {$value eq "" ? "n/a" : [format %.3f $value]}]
}

# A choice's short name: a solution by its kind.
proc ::desktop::plot::Short {choice} {
    variable sources
    if {[dict exists $sources $choice] && [lindex [dict get $sources $choice] 0] eq "solution"} {
        return "[lindex [dict get $sources $choice] 1] solution"
    }
    return $choice
}

# `text` cut with "..." to `pixels` in `font`.
proc ::desktop::plot::Fit {text font pixels} {
    if {[font measure $font $text] <= $pixels} {
        return $text
    }
    while {[string length $text] > 1 && [font measure $font "$text..."] > $pixels} {
        set text [string range $text 0 end-1]
    }
    return "$text..."
}

# Shows (or hides) the name of the case under the mouse.
proc ::desktop::plot::Hover {canvas on} {
    $canvas delete hover
    if {!$on} {
        return
    }
    set tags [$canvas gettags current]
    set index [lsearch -glob $tags row*]
    if {$index < 0} {
        return
    }
    set row [string range [lindex $tags $index] 3 end]
    lassign [$canvas coords current] x0 y0 x1 y1
    set name [::desktop::sheet::CaseName $row]
    set anchor [expr {$x1 > [$canvas cget -width] - 120 ? "se" : "sw"}]
    set x [expr {$anchor eq "sw" ? $x1 + 4 : $x0 - 4}]
    set label [$canvas create text $x [expr {$y0 - 2}] -text $name -anchor $anchor -font TkDefaultFont -tags {hover hoverText}]
    set box [$canvas bbox $label]
    $canvas create rectangle [expr {[lindex $box 0] - 3}] [expr {[lindex $box 1] - 1}] \
        [expr {[lindex $box 2] + 3}] [expr {[lindex $box 3] + 1}] -fill #ffffe0 -outline #999999 -tags {hover hoverBox}
    $canvas raise hoverText
}

# The data or the solutions changed: the choices and the plot follow.
proc ::desktop::plot::DataChanged {} {
    variable window
    if {[winfo exists $window]} {
        FillChoices
        Draw
    }
}
proc ::desktop::plot::SolutionsChanged {} {
    DataChanged
}

# --- printing and exporting ---------------------------------------------------------

proc ::desktop::plot::Title {} {
    variable xChoice
    variable yChoice
    return "XY plot: [Short $yChoice] against [Short $xChoice]"
}

proc ::desktop::plot::Print {} {
    variable canvas
    Show
    ::desktop::output::RequireInkwell
    set result [::PrintCanvas $canvas -title [Title]]
    ::desktop::SetStatus [expr {[string match *canceled* $result] ? "Printing cancelled" : "Plot printed"}]
}

proc ::desktop::plot::PrintWindow {} {
    variable window
    Show
    ::desktop::output::RequireInkwell
    update
    set result [::PrintWindow $window -title [Title]]
    ::desktop::SetStatus [expr {$result eq "" ? "Printing cancelled" : "Plot window printed"}]
}

# Puts the plot on the clipboard as an enhanced metafile.
proc ::desktop::plot::Copy {} {
    variable canvas
    Show
    ::desktop::output::RequireInkwell
    ::MetaFile $canvas -clipboard yes
    ::desktop::SetStatus "Plot copied as a metafile"
}

proc ::desktop::plot::SaveMetafileDialog {kind} {
    variable window
    set extension .$kind
    set path [tk_getSaveFile -parent $window -title "Save plot as [string toupper $kind]" -defaultextension $extension \
                  -initialfile plot$extension -filetypes [list [list "[string toupper $kind] files" $extension] {"All files" *}]]
    if {$path ne ""} {
        SaveMetafile $path
    }
}

# Writes the plot to `path` as a metafile: enhanced for .emf, plain
# Windows for .wmf.
proc ::desktop::plot::SaveMetafile {path} {
    variable canvas
    Show
    ::desktop::output::RequireInkwell
    update idletasks
    ::MetaFile $canvas -file $path
    ::desktop::SetStatus "Plot saved as [file tail $path]"
}

proc ::desktop::plot::CaptureDialog {} {
    variable window
    set path [tk_getSaveFile -parent $window -title "Save plot window as BMP" -defaultextension .bmp \
                  -initialfile plot.bmp -filetypes {{"BMP files" .bmp} {"All files" *}}]
    if {$path ne ""} {
        Capture $path
    }
}

# Writes a picture of the plot window to `path` as a BMP file.
proc ::desktop::plot::Capture {path} {
    variable window
    Show
    ::desktop::output::RequireInkwell
    update
    ::Capture $window -file $path -title [Title]
    ::desktop::SetStatus "Plot window saved as [file tail $path]"
}
