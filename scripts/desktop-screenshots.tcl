# Takes PNGs of setcalc-desktop's windows for review, under the display
# scripts/screenshots.sh starts: the main window with data, the output
# window after the standard analyses, the prime implicant chart window, the
# XY plot window, and the Calibrate and Robustness forms on raw data.
# setcalc's dialogs are answered by dialog scripts.
#
# usage: tclsh scripts/desktop-screenshots.tcl SETCALC OUTDIR

lassign $argv setcalc out
set root [file dirname [file dirname [file normalize [info script]]]]
file mkdir $out

# The dialogs of both analyses below, in the order they open.
set f [file tempfile script desktop-answers.script]
foreach part [list [file join $root examples analysis.script] [file join $root tests desktop cyclic.script]] {
    set in [open $part]
    puts $f [read $in]
    close $in
}
close $f

namespace eval ::desktop {}
set ::desktop::embedded 1
source [file join $root frontend desktop setcalc-desktop]
# A message box would wait for a click that never comes.
proc ::desktop::Message {icon text {detail ""}} {
    puts stderr "desktop-screenshots: message: $text $detail"
}
desktop::main [list --setcalc $setcalc --toolkit headless --script $script [file join $root examples regions.csv]]

proc waitFor {condition {ms 60000}} {
    set deadline [expr {[clock milliseconds] + $ms}]
    while {![uplevel #0 [list expr $condition]]} {
        if {[clock milliseconds] > $deadline} {
            puts stderr "desktop-screenshots: gave up waiting for $condition"
            exit 1
        }
        after 50 [info coroutine]
        yield
    }
}

proc pause {ms} {
    after $ms [info coroutine]
    yield
}

# A PNG of the top-level window `w`, its menu bar included when it has one
# (it stands above the window, inside the same frame).
proc shoot {w name {prepare ""}} {
    wm deiconify $w
    raise $w
    update
    pause 300
    uplevel #0 $prepare
    update
    pause 200
    set menu [expr {[$w cget -menu] eq "" ? 0 : [winfo y $w]}]
    set geometry [format %dx%d+%d+%d [winfo width $w] [expr {[winfo height $w] + $menu}] \
                      [winfo rootx $w] [expr {[winfo rooty $w] - $menu}]]
    exec import -window root -crop $geometry +repage [file join $::out $name]
    puts "desktop-screenshots: [file join $::out $name]"
}

proc run {} {
    waitFor {[llength [.sheet.tree children {}]] > 0}
    wm geometry . 760x430+0+0
    shoot . desktop-main.png

    focus -force .sheet.tree
    set ::before $::desktop::finished
    event generate .sheet.tree <Control-t> -when tail
    waitFor {$::desktop::finished > $::before}
    wm geometry .output 840x640+0+0
    .output.body.text see end
    .output.body.text see [.output.body.text search -- "--- COMPLEX SOLUTION ---" 1.0]
    shoot .output desktop-output.png

    desktop::plot::Show
    wm geometry .plot +0+0
    set ::desktop::plot::xChoice [lindex [.plot.choices.x cget -values] 0]
    desktop::plot::Draw
    # The name of a case under the mouse.
    shoot .plot desktop-plot.png {
        lassign [.plot.canvas coords [lindex [.plot.canvas find withtag point] 6]] x0 y0 x1 y1
        event generate .plot.canvas <Enter> -x 2 -y 2
        event generate .plot.canvas <Motion> -x [expr {int(($x0 + $x1) / 2)}] -y [expr {int(($y0 + $y1) / 2)}] -warp 1
    }

    # The cyclic table: the chart window opens for the complex solution.
    after idle {desktop::sheet::Open [file join $::root tests desktop cyclic.csv]}
    pause 200
    focus -force .sheet.tree
    event generate .sheet.tree <Control-t> -when tail
    waitFor {[winfo exists .chart] && [winfo ismapped .chart]}
    .chart.body.models.list selection set 1
    event generate .chart.body.models.list <<ListboxSelect>>
    wm geometry .chart +0+0
    shoot .chart desktop-chart.png
    # The rest of the analysis, so that setcalc ends as it should.
    while {$::desktop::busy} {
        if {[winfo exists .chart]} {
            set ::desktop::chart::answer ok
        }
        pause 100
    }

    # The forms of a study from raw data: Calibrate, filled in, and
    # Robustness; each cancelled once shot.
    after idle {desktop::sheet::Open [file join $::root examples countries-raw.csv]}
    waitFor {[llength [.sheet.tree children {}]] == 16}
    array set ::desktop::study::calibration {column GDP method direct exclusion 2500 crossover 8000 inclusion 20000
        target add name RICH}
    after idle ::desktop::study::CalibrateDialog
    waitFor {[winfo exists .calibrate] && [winfo ismapped .calibrate]}
    ::desktop::study::CalibrateMethodChanged
    shoot .calibrate desktop-calibrate.png
    set ::desktop::forms::answer ok
    waitFor {![winfo exists .calibrate]}
    ::desktop::study::Calibrate LITERACY=50,75,95 0.95
    ::desktop::study::Calibrate DEMOCRACY=3,5,7 0.95
    after idle {::desktop::study::Dialog robustness}
    waitFor {[winfo exists .study] && [winfo ismapped .study]}
    shoot .study desktop-robustness.png
    set ::desktop::forms::answer cancel
    waitFor {![winfo exists .study]}
    set ::desktop::sheet::modified 0
    desktop::Quit
}

after 300 {coroutine screenshots run}
vwait ::desktop::exitStatus
file delete $script
exit 0
