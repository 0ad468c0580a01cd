# End-to-end test of setcalc-desktop under a virtual display, with real Tk
# events (keys, clicks, pointer motion) where a user would act, and a
# dialog script answering setcalc's own dialogs. It opens
# examples/regions.csv, computes variables, cancels a stalled engine, runs
# the analyses of the Analyse menu and checks the output window against an
# independent calculation (the calculators of tests/frontend/analyse_test.tcl),
# prints the output to PDF and reads it back, draws the XY plot and checks
# its points, saves it as EMF and reads that with emf2svg-conv, answers the
# prime implicant chart of a cyclic table worked by hand, edits, sorts and
# saves the sheet, and saves a session and opens it again. Then it
# calibrates raw data through the Calibrate form and checks the values
# against the formula computed here, records the calibrations in a session
# and opens it again, and runs Robustness and Assumptions through their
# forms on small tables worked by hand, one of them cancelled.
#
# usage: tests/desktop/desktop_test.tcl BUILT-SETCALC-DESKTOP SETCALC
# (run under scripts/with-xvfb.sh; exits 77 without a display)

lassign $argv program setcalc
set here [file dirname [file normalize [info script]]]
set root [file dirname [file dirname $here]]
set failures 0

if {![info exists env(DISPLAY)] || $env(DISPLAY) eq ""} {
    puts stderr "SKIP: no display (run under scripts/with-xvfb.sh)"
    exit 77
}
foreach tool {pdftotext emf2svg-conv} {
    if {[auto_execok $tool] eq ""} {
        puts stderr "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    }
}

proc check {what ok {detail ""}} {
    if {!$ok} {
        incr ::failures
        puts stderr "FAILED: $what $detail"
    }
}

# The independent calculators: the procedures of the front end's own test,
# loaded without running that test.
proc loadProcs {file names} {
    set in [open $file]
    set text [read $in]
    close $in
    set command ""
    foreach line [split $text \n] {
        append command $line \n
        if {![info complete $command]} {
            continue
        }
        if {[regexp {^proc (\S+) } $command -> name] && $name in $names} {
            uplevel #0 $command
        }
        set command ""
    }
    foreach name $names {
        if {[info procs ::$name] eq ""} {
            puts stderr "FAILED: no procedure $name in $file"
            exit 1
        }
    }
}
loadProcs [file join $root tests frontend analyse_test.tcl] \
    {f32 literalValue termMembership solutionMembership measures members close6}

set work [file join [expr {[info exists env(TMPDIR)] ? $env(TMPDIR) : "/tmp"}] desktop-test-[pid]]
file delete -force $work
file mkdir $work
file copy [file join $root examples regions.csv] [file join $here cyclic.csv] [file join $root examples countries-raw.csv] $work

# The tables of tests/frontend/study_test.tcl, worked by hand there and
# below. robust.csv, crisp: row 11 seven cases, six showing Y; 10 three,
# all showing Y; 01 two, neither; 00 one, showing Y.
set robustCsv name,A,B,Y
foreach {name a b y} {a1 1 1 1 a2 1 1 1 a3 1 1 1 a4 1 1 1 a5 1 1 1 a6 1 1 1 a7 1 1 0 b1 1 0 1 b2 1 0 1 b3 1 0 1
    c1 0 1 0 c2 0 1 0 d1 0 0 1} {
    append robustCsv \n$name,$a,$b,$y
}
set out [open [file join $work robust.csv] w]
puts $out $robustCsv
close $out
# csa.csv, crisp, one case per observed configuration of A B C: 100 and
# 010 show Y; 000, 110 and 101 do not; 001, 011 and 111 are remainders.
set out [open [file join $work csa.csv] w]
puts -nonewline $out "name,A,B,C,Y\nc100,1,0,0,1\nc010,0,1,0,1\nc000,0,0,0,0\nc110,1,1,0,0\nc101,1,0,1,0\n"
close $out

# The direct method as written down for users: for x >= C,
# 1 / (1 + exp(-(x - C) ln(d / (1 - d)) / (I - C))); below C,
# 1 / (1 + exp((x - C) ln(d / (1 - d)) / (E - C))). E > I: the anchors
# swapped, then 1 minus the value.
proc directMembership {x e c i d} {
    if {$e > $i} {
        return [expr {1.0 - [directMembership $x $i $c $e $d]}]
    }
    set k [expr {log($d / (1.0 - $d))}]
    if {$x >= $c} {
        return [expr {1.0 / (1.0 + exp(-($x - $c) * $k / ($i - $c)))}]
    }
    return [expr {1.0 / (1.0 + exp(($x - $c) * $k / ($e - $c)))}]
}

# A CSV file without quotes, as a list of dicts (name: the first column).
proc readCases {path} {
    set in [open $path]
    set lines [split [string trim [read $in]] \n]
    close $in
    set names [split [lindex $lines 0] ,]
    set cases {}
    foreach line [lrange $lines 1 end] {
        set case [dict create]
        foreach name $names value [split $line ,] {
            dict set case $name $value
        }
        dict set case name [lindex [split $line ,] 0]
        lappend cases $case
    }
    return $cases
}
set regions [readCases [file join $work regions.csv]]
set countries [readCases [file join $work countries-raw.csv]]
set cyclic [readCases [file join $work cyclic.csv]]

# --- setcalc's dialogs, answered in the order they open ---------------------------

# After the cancel the engine starts again and reads this from the top.
set answers {
dialog 136
select 1019 SURVIVAL
select 1021 URBAN
click 1028
select 1021 ~STABLE
click 1028
select 1021 LITERATE
select 1022 INDUSTRY
click 1028
click 1
}
foreach part [list [file join $root examples analysis.script]] {
    set in [open $part]
    append answers [read $in]
    close $in
}
append answers {
dialog 132
select 1006 SURVIVAL
click 1009
select 1006 URBAN
click 1010
select 1006 INDUSTRY
click 1010
click 1
dialog 141
click 1011
dialog 142
select 1006 URBAN
click 1010
select 1006 LITERATE
click 1010
click 1
}
set in [open [file join $here cyclic.script]]
append answers [read $in]
close $in
set scriptFile [file join $work answers.script]
set out [open $scriptFile w]
puts -nonewline $out $answers
close $out

# The engine runs behind the relay of the client tests, which holds back the
# reply to the first "neccon": an engine busy for ever, to cancel.
set env(RELAY_SETCALC) $setcalc
set env(RELAY_FAULT) stall
set env(RELAY_MATCH) neccon
set env(RELAY_ONCE) [file join $work stalled-once]
set env(RELAY_PIDS) [file join $work relay.pids]
set env(INKWELL_PRINT_TO) pdf:[file join $work output.pdf]
set env(TMPDIR) $work

namespace eval ::desktop {}
set ::desktop::embedded 1
source $program
# A message box would wait for a click: messages are collected instead.
set messages {}
proc ::desktop::Message {icon text {detail ""}} {
    lappend ::messages "$text $detail"
    puts stderr "message: $text $detail"
}
desktop::main [list --setcalc [file join $root tests frontend engine_relay.tcl] --toolkit headless \
                   --script $scriptFile [file join $work regions.csv]]

# --- driving it ------------------------------------------------------------------

# Waits (the event loop running) until `condition` holds in the caller.
proc waitFor {condition {ms 60000}} {
    set deadline [expr {[clock milliseconds] + $ms}]
    while {![uplevel 1 [list expr $condition]]} {
        if {[clock milliseconds] > $deadline} {
            puts stderr "FAILED: gave up waiting for $condition (status: $::desktop::status; messages: $::messages)"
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

# A click of mouse button 1 on `w` (at its middle, or at x, y).
proc click {w {x ""} {y ""} {button 1}} {
    if {$x eq ""} {
        set x [expr {[winfo width $w] / 2}]
        set y [expr {[winfo height $w] / 2}]
    }
    event generate $w <Enter> -x $x -y $y -when tail
    event generate $w <ButtonPress-$button> -x $x -y $y -when tail
    event generate $w <ButtonRelease-$button> -x $x -y $y -when tail
}

# Types `text` into `w`, one key event per character.
proc type {w text} {
    focus -force $w
    foreach char [split $text ""] {
        set map {. period _ underscore ~ asciitilde " " space - minus = equal , comma}
        set keysym [expr {[dict exists $map $char] ? [dict get $map $char] : $char}]
        event generate $w <KeyPress> -keysym $keysym -when tail
    }
}

# A key with modifiers (such as Control-t) in window `w`.
proc key {w sequence} {
    focus -force $w
    event generate $w <$sequence> -when tail
}

# Invokes the entry `label` of `menu` from the event loop, as a click does.
proc menuItem {menu label} {
    after idle [list $menu invoke [$menu index $label]]
}

# Waits until one more task with setcalc has ended.
proc awaitTask {script} {
    set before $::desktop::finished
    uplevel 1 $script
    waitFor {$::desktop::finished > $before}
}

proc outputText {} {
    return [desktop::output::Text]
}

# The report lines of a solution from the output (the last of its kind):
# {terms {term {raw unique consistency}} coverage consistency}.
proc printedSolution {text kind} {
    set at [string last "--- $kind SOLUTION ---" $text]
    if {$at < 0} {
        return {}
    }
    set lines [split [string range $text $at end] \n]
    set rule [lsearch -regexp $lines {^\s+(----------  )+$}]
    set terms [dict create]
    set coverage ""
    set consistency ""
    foreach line [lrange $lines [expr {$rule + 1}] end] {
        if {[regexp {^solution coverage: (\S+)$} $line -> coverage]} {
            continue
        }
        if {[regexp {^solution consistency: (\S+)$} $line -> consistency]} {
            break
        }
        set fields [regexp -inline -all {\S+} $line]
        dict set terms [lindex $fields 0] [lrange $fields 1 end]
    }
    return [list $terms $coverage $consistency]
}

# Checks a solution of the output against the calculation for `terms`.
proc checkSolution {title cases outcome kind terms} {
    lassign [printedSolution [outputText] $kind] printed coverage consistency
    check "$title $kind: terms" [expr {[lsort [dict keys $printed]] eq [lsort $terms]}] "(printed [dict keys $printed], expected $terms)"
    lassign [measures $cases $outcome $terms] expected whole
    foreach term $terms want $expected {
        if {![dict exists $printed $term]} {
            continue
        }
        foreach value [dict get $printed $term] measure $want name {raw unique consistency} {
            check "$title $kind: $name of $term" [close6 $value $measure] "(printed $value, expected $measure)"
        }
    }
    check "$title $kind: solution coverage" [close6 $coverage [lindex $whole 0]] "($coverage, expected [lindex $whole 0])"
    check "$title $kind: solution consistency" [close6 $consistency [lindex $whole 1]] "($consistency, expected [lindex $whole 1])"
}

# Sums over cases of f(case) (a lambda).
proc total {cases lambda} {
    set sum 0.0
    foreach case $cases {
        set sum [expr {$sum + [apply $lambda $case]}]
    }
    return $sum
}

# Whether the processes on the first line of `file` have ended.
proc pidsEnded {file} {
    set in [open $file]
    set pids [gets $in]
    close $in
    for {set i 0} {$i < 100} {incr i} {
        set alive 0
        foreach pid $pids {
            if {![catch {open /proc/$pid/stat} stat]} {
                set state [lindex [split [read $stat]] 2]
                close $stat
                if {$state ni {Z X}} {
                    set alive 1
                }
            }
        }
        if {!$alive} {
            return 1
        }
        pause 50
    }
    return 0
}

# --- the test -------------------------------------------------------------------------

proc run {} {
    global regions cyclic countries work env
    waitFor {[llength [.sheet.tree children {}]] == 12}
    check "title" [expr {[wm title .] eq "setcalc \u2014 regions.csv"}] "([wm title .])"
    check "the case names' column" [expr {$::desktop::sheet::caseChoice eq "case"}] "($::desktop::sheet::caseChoice)"
    check "the sheet's cells" [expr {[.sheet.tree item r3 -values] eq {Dunmere 0.70 0.85 0.60 0.40 0.65}}] \
        "([.sheet.tree item r3 -values])"

    # desktop-1: a stalled engine; the window keeps running, Cancel ends
    # it and starts it again.
    menuItem .menubar.analyse "Necessary Conditions…"
    waitFor {[string match "*holding back*" $::desktop::progressText]} 20000
    check "desktop-1.1: busy while setcalc works" [expr {$::desktop::busy && [winfo manager .status.progress] eq "pack"}]
    check "desktop-1.2: Cancel enabled" [expr {[.status.cancel instate !disabled]}]
    set ticks 0
    for {set i 0} {$i < 5} {incr i} {
        after 10 [list incr ::ticks]
        pause 40
    }
    check "desktop-1.3: the event loop runs while setcalc works" [expr {$::ticks == 5}]
    awaitTask {click .status.cancel}
    check "desktop-1.4: cancelled" [string match "*cancelled; setcalc was started again" $::desktop::status] "($::desktop::status)"
    check "desktop-1.5: the stalled engine and its relay ended" [pidsEnded [file join $work relay.pids]]
    check "desktop-1.6: setcalc running again" [setcalc::client::running $::desktop::engine]
    check "desktop-1.7: no message box" [expr {$::messages eq {}}] "($::messages)"

    # desktop-2: Necessary Conditions, dialog 136 answered by the script:
    # consistency Σmin(X, Y)/ΣY and coverage Σmin(X, Y)/ΣX per expression.
    awaitTask {menuItem .menubar.analyse "Necessary Conditions…"}
    set text [outputText]
    set y [total $regions {c {literalValue $c SURVIVAL}}]
    foreach {expression lambda} {
        URBAN {c {literalValue $c URBAN}}
        ~STABLE {c {literalValue $c ~STABLE}}
        LITERATE+INDUSTRY {c {expr {max([literalValue $c LITERATE], [literalValue $c INDUSTRY])}}}
    } {
        set x [total $regions $lambda]
        set xy [total $regions [list c "expr {min(\[apply [list $lambda] \$c\], \[literalValue \$c SURVIVAL\])}"]]
        set found [regexp -line "^[regsub -all {[+~]} $expression {\\\0}]\\s+(\\S+)\\s+(\\S+)$" $text -> consistency coverage]
        check "desktop-2: $expression" [expr {$found && [close6 $consistency [expr {$xy / $y}]] && abs($coverage - $xy / $x) <= 5e-6}] \
            "(printed [expr {$found ? "$consistency $coverage" : "nothing"}], expected [expr {$xy / $y}] [expr {$xy / $x}])"
    }

    # desktop-3: Compute Variable, the form filled in with key and mouse
    # events: the negation of URBAN, then URBAN AND LITERATE.
    foreach {name operation operands expected} {
        NOT_URBAN "Negation (1 \u2212 x)" {URBAN} {c {expr {1.0 - [dict get $c URBAN]}}}
        URBAN_LITERATE "AND (minimum)" {URBAN LITERATE} {c {expr {min([dict get $c URBAN], [dict get $c LITERATE])}}}
    } {
        menuItem .menubar.edit "Compute Variable…"
        waitFor {[winfo exists .compute] && [winfo ismapped .compute]}
        pause 100
        type .compute.body.name $name
        .compute.body.operation set $operation
        event generate .compute.body.operation <<ComboboxSelected>>
        set box .compute.body.list.box
        foreach operand $operands {
            set index [lsearch -exact [$box get 0 end] $operand]
            lassign [$box bbox $index] bx by bw bh
            event generate $box <ButtonPress-1> -x [expr {$bx + 5}] -y [expr {$by + $bh / 2}] -state [expr {$operand eq [lindex $operands 0] ? 0 : 4}] -when tail
            event generate $box <ButtonRelease-1> -x [expr {$bx + 5}] -y [expr {$by + $bh / 2}] -when tail
            pause 50
        }
        click .compute.buttons.ok
        waitFor {![winfo exists .compute]}
        set sheet [desktop::sheet::Sheet]
        set column [lsearch -exact [dict get $sheet header] $name]
        check "desktop-3: $name added" [expr {$column >= 0}] "([dict get $sheet header])"
        set i 0
        foreach case $regions {
            set got [lindex [dict get $sheet rows] $i $column]
            set want [apply $expected $case]
            check "desktop-3: $name of [dict get $case name]" [expr {$got ne "" && abs($got - $want) < 1e-9}] "($got, expected $want)"
            incr i
        }
    }

    # desktop-4: the truth table algorithm (Ctrl+T), the dialogs answered
    # by examples/analysis.script (consistency above 0.85). The hand
    # minimisation of that coded table (tests/examples/analysis_test.tcl):
    # complex U*L*I + L*I*~S, parsimonious I, intermediate L*I.
    awaitTask {key .sheet.tree Control-t}
    checkSolution regions $regions SURVIVAL COMPLEX {URBAN*LITERATE*INDUSTRY LITERATE*INDUSTRY*~STABLE}
    checkSolution regions $regions SURVIVAL PARSIMONIOUS {INDUSTRY}
    checkSolution regions $regions SURVIVAL INTERMEDIATE {LITERATE*INDUSTRY}
    set text [outputText]
    # Cases over 0.5 in the parsimonious term, greatest membership first.
    set listed [regexp -inline -all {[A-Za-z]+(?= \()} [lindex [regexp -inline {Cases with greater than 0.5 membership in term INDUSTRY: ([^\n]*\n(?:  [^\n]*\n)*)} $text] 1]]
    check "desktop-4: the cases of INDUSTRY" [expr {$listed eq [members $regions INDUSTRY]}] "($listed)"
    check "desktop-4: names, not the classic engine's" [expr {![regexp {\mX[0-9]+\M} $text]}]
    set last [desktop::runs::Last]
    check "desktop-4: the analysis recorded" [expr {[dict get $last conditions] eq {URBAN LITERATE INDUSTRY STABLE}
                                                     && [dict get $last outcome] eq "SURVIVAL"
                                                     && [dict get $last expect] eq {URBAN present LITERATE present INDUSTRY present STABLE present}}] "($last)"

    # desktop-5: Subset/Superset (dialogs 132 and 141, "Send to Output") and
    # Set Coincidence (dialog 142).
    awaitTask {menuItem .menubar.analyse "Subset/Superset…"}
    set text [outputText]
    set ui [total $regions {c {expr {min([literalValue $c URBAN], [literalValue $c INDUSTRY])}}}]
    set uiy [total $regions {c {expr {min([literalValue $c URBAN], [literalValue $c INDUSTRY], [literalValue $c SURVIVAL])}}}]
    set found [regexp -line {^URBAN\*INDUSTRY\s+(\S+)\s+(\S+)\s+(\S+)$} $text -> consistency coverage]
    check "desktop-5.1: subset/superset URBAN*INDUSTRY" [expr {$found && abs($consistency - $uiy / $ui) <= 5e-6 && abs($coverage - $uiy / $y) <= 5e-6}] \
        "(expected [expr {$uiy / $ui}] [expr {$uiy / $y}])"
    awaitTask {menuItem .menubar.analyse "Set Coincidence…"}
    set low [total $regions {c {expr {min([literalValue $c URBAN], [literalValue $c LITERATE])}}}]
    set high [total $regions {c {expr {max([literalValue $c URBAN], [literalValue $c LITERATE])}}}]
    set found [regexp -line {^coincidence\(URBAN,LITERATE\) = (\S+)$} [outputText] -> value]
    check "desktop-5.2: coincidence(URBAN,LITERATE)" [expr {$found && abs($value - $low / $high) <= 5e-6}] "(expected [expr {$low / $high}])"
    check "desktop-5.3: the file line" [string match "*File: regions.csv*" [outputText]]

    # desktop-6: Print (Ctrl+P in the output window) to a PDF file, read
    # back: every line of the output is on its pages, in order (blanks
    # aside, since a line wider than the page goes on on the next).
    set pdf [file join $work output.pdf]
    key .output.body.text Control-p
    waitFor {[file exists $pdf] && $::desktop::status eq "Output printed"}
    set printed [exec pdftotext -layout $pdf -]
    set flat [regsub -all {\s+} $printed ""]
    set missing {}
    set at 0
    foreach line [split [outputText] \n] {
        set line [regsub -all {\s+} $line ""]
        if {$line eq ""} {
            continue
        }
        set next [string first $line $flat $at]
        if {$next < 0} {
            lappend missing $line
        } else {
            set at [expr {$next + [string length $line]}]
        }
    }
    check "desktop-6: the output's lines in the PDF" [expr {$missing eq {}}] "(missing: [lrange $missing 0 4])"
    if {$missing ne {}} {puts stderr "PDF TEXT:\n$printed"}
    check "desktop-6: the complex solution's coverage in the PDF" [string match "*solutioncoverage:0.856000*" $flat]
    check "desktop-6: the truth table's rows whole on the page" [regexp -line {^1 +1 +1 +1 +4 +1 +0\.978723 +0\.953488 +0\.953488$} $printed]

    # desktop-7: the XY plot of the complex solution against SURVIVAL:
    # each case at its membership and outcome, the caption's measures.
    menuItem .menubar.window "XY Plot"
    waitFor {[winfo exists .plot] && [winfo ismapped .plot]}
    set terms {LITERATE*INDUSTRY*~STABLE URBAN*LITERATE*INDUSTRY}
    set choice [lsearch -inline -glob [.plot.choices.x cget -values] "Complex solution: *"]
    .plot.choices.x set $choice
    event generate .plot.choices.x <<ComboboxSelected>>
    update
    set canvas .plot.canvas
    set left $::desktop::plot::left
    set top $::desktop::plot::top
    set side $::desktop::plot::side
    set row 0
    set positions {}
    foreach case $regions {
        set x [solutionMembership $terms $case]
        set y [literalValue $case SURVIVAL]
        set want [list [expr {$left + $x * $side}] [expr {$top + (1 - $y) * $side}]]
        lappend positions $want
        lassign [$canvas coords row$row] x0 y0 x1 y1
        set got [list [expr {($x0 + $x1) / 2}] [expr {($y0 + $y1) / 2}]]
        check "desktop-7.1: the point of [dict get $case name]" \
            [expr {abs([lindex $got 0] - [lindex $want 0]) < 0.6 && abs([lindex $got 1] - [lindex $want 1]) < 0.6}] "($got, expected $want)"
        incr row
    }
    lassign [measures $regions SURVIVAL $terms] -> whole
    set caption [$canvas itemcget caption -text]
    check "desktop-7.2: the caption" [expr {$caption eq [format "Consistency %.3f, coverage %.3f (12 cases)" [lindex $whole 1] [lindex $whole 0]]}] "($caption)"
    # The name of the case under the mouse.
    lassign [lindex $positions 6] px py
    event generate $canvas <Enter> -x 2 -y 2
    event generate $canvas <Motion> -x [expr {int(round($px))}] -y [expr {int(round($py))}]
    update
    set hover [$canvas find withtag hoverText]
    check "desktop-7.3: the case's name on hover" [expr {$hover ne "" && [$canvas itemcget $hover -text] eq "Glenrock"}] \
        "([expr {$hover eq "" ? "none" : [$canvas itemcget $hover -text]}])"
    event generate $canvas <Motion> -x 5 -y 5
    update
    check "desktop-7.4: the name goes" [expr {[$canvas find withtag hover] eq ""}]

    # desktop-8: the plot as an enhanced metafile, read by emf2svg-conv: a
    # disc per case at the canvas position, the caption's text.
    set emf [file join $work plot.emf]
    desktop::plot::SaveMetafile $emf
    exec emf2svg-conv -i $emf -o [file join $work plot.svg]
    set in [open [file join $work plot.svg]]
    set svg [read $in]
    close $in
    set discs {}
    foreach {-> cx cy} [regexp -inline -all {<ellipse cx="([-0-9.]+)" cy="([-0-9.]+)" rx="4\.0+" ry="4\.0+"} $svg] {
        lappend discs [list $cx $cy]
    }
    check "desktop-8.1: a disc per case" [expr {[llength $discs] == 12}] "([llength $discs])"
    foreach want $positions case $regions {
        set near 0
        foreach disc $discs {
            if {abs([lindex $disc 0] - [lindex $want 0]) < 0.6 && abs([lindex $disc 1] - [lindex $want 1]) < 0.6} {
                set near 1
            }
        }
        check "desktop-8.2: the disc of [dict get $case name]" $near "(expected at $want)"
    }
    check "desktop-8.3: the caption in the metafile" [string match "*\[CDATA\[$caption\]\]*" $svg]
    # The window as a BMP file: its header and size.
    set bmp [file join $work plot.bmp]
    desktop::plot::Capture $bmp
    set in [open $bmp rb]
    set header [read $in 54]
    close $in
    binary scan $header a2issiiii magic size - - offset - width height
    check "desktop-8.4: a BMP of the window" [expr {$magic eq "BM" && $width == [winfo width .plot] && abs($height) >= [winfo height .plot]}] \
        "($magic $width x $height)"

    # desktop-9: the session, saved and read back (the data saved first, as
    # File > Save Session asks).
    key .sheet.tree Control-s
    waitFor {!$::desktop::sheet::modified}
    set sessionFile [file join $work regions.setcalc-session]
    desktop::session::Save $sessionFile
    set in [open $sessionFile]
    set session [split [read $in] \n]
    close $in
    set head [lrange $session 0 [lsearch -exact $session output]]
    check "desktop-9.1: the session's lines" [expr {$head eq [list "# setcalc-desktop session" "format 1" \
        "data [file join $work regions.csv]" "cases case" "outcome SURVIVAL" "condition URBAN" "condition LITERATE" \
        "condition INDUSTRY" "condition STABLE" "frequency 1" "consistency 0.936170" "chart 1" \
        "expect URBAN present" "expect LITERATE present" "expect INDUSTRY present" "expect STABLE present" output]}] "($head)"

    # desktop-10: the session opened again: its data, its output, and its
    # analysis run again with the recorded answers (headless, a script of
    # its own).
    set before $::desktop::finished
    after idle [list desktop::OpenPath $sessionFile]
    waitFor {$::desktop::finished > $before}
    check "desktop-10.1: the session's data" [expr {[desktop::sheet::Path] eq [file join $work regions.csv]}]
    set text [outputText]
    set savedOutput [string trimright [join [lrange $session [expr {[lsearch -exact $session output] + 1}] end] \n]]
    check "desktop-10.2: the saved output first" [expr {[string first $savedOutput $text] == 0}]
    set rerun [string range $text [string first "run again with its recorded choices" $text] end]
    check "desktop-10.3: run again" [expr {[string length $rerun] > 100}]
    foreach {kind terms} {COMPLEX {URBAN*LITERATE*INDUSTRY LITERATE*INDUSTRY*~STABLE} PARSIMONIOUS {INDUSTRY} INTERMEDIATE {LITERATE*INDUSTRY}} {
        lassign [printedSolution $rerun $kind] printed
        check "desktop-10.4: the $kind solution again" [expr {[lsort [dict keys $printed]] eq [lsort $terms]}] "([dict keys $printed])"
    }
    checkSolution "session" $regions SURVIVAL COMPLEX {URBAN*LITERATE*INDUSTRY LITERATE*INDUSTRY*~STABLE}
    check "desktop-10.5: no message box" [expr {$::messages eq {}}] "($::messages)"

    # desktop-11: edit a cell (double-click, type, Return), sort by a
    # heading, save with Ctrl+S; the file read back.
    raise .
    focus -force .sheet.tree
    set tree .sheet.tree
    $tree see r0
    update
    lassign [$tree bbox r0 c1] bx by bw bh
    # Two clicks in a row: a double click.
    foreach time {1000 1100} {
        event generate $tree <ButtonPress-1> -x [expr {$bx + 5}] -y [expr {$by + 5}] -time $time -when tail
        event generate $tree <ButtonRelease-1> -x [expr {$bx + 5}] -y [expr {$by + 5}] -time [expr {$time + 20}] -when tail
    }
    waitFor {[winfo exists $tree.editor]}
    type $tree.editor 0.5
    event generate $tree.editor <Return> -when tail
    waitFor {![winfo exists $tree.editor]}
    check "desktop-11.1: the cell edited" [expr {[lindex [dict get [desktop::sheet::Sheet] rows] 0 1] eq "0.5"}] \
        "([lindex [dict get [desktop::sheet::Sheet] rows] 0])"
    # The heading of SURVIVAL (column 5): ascending.
    set x 0
    foreach column [concat #0 [lrange [$tree cget -columns] 0 5]] {
        set width [$tree column $column -width]
        incr x $width
    }
    set x [expr {$x - [$tree column c5 -width] / 2}]
    click $tree $x 8
    waitFor {$::desktop::sheet::sortColumn == 5}
    set order [lmap cells [dict get [desktop::sheet::Sheet] rows] {lindex $cells 0}]
    set expected [lmap case [lsort -real -index 1 [lmap c $regions {list [dict get $c name] [dict get $c SURVIVAL]}]] {lindex $case 0}]
    check "desktop-11.2: sorted by SURVIVAL" [expr {$order eq $expected}] "($order)"
    key $tree Control-s
    waitFor {!$::desktop::sheet::modified}
    set saved [readCases [file join $work regions.csv]]
    check "desktop-11.3: saved in that order" [expr {[lmap c $saved {dict get $c name}] eq $expected}]
    set arden [lsearch -inline -index 0 -exact [lmap c $saved {list [dict get $c name] $c}] Arden]
    check "desktop-11.4: the edit and the computed columns saved" \
        [expr {[dict get [lindex $arden 1] URBAN] eq "0.5" && [dict get [lindex $arden 1] NOT_URBAN] eq "0.05"
               && [dict get [lindex $arden 1] URBAN_LITERATE] eq "0.9"}] "([lindex $arden 1])"
    check "desktop-11.5: no file left beside it" [expr {[glob -nocomplain -directory $work .regions*] eq {}}]

    # desktop-12: the prime implicant chart of a cyclic table (worked by
    # hand in tests/frontend/client_test.tcl, here with A, B and C): no
    # implicant is essential; the two minimal models are ~A*~C + ~B*C + A*B
    # and ~A*~B + B*~C + A*C.
    after idle [list desktop::sheet::Open [file join $work cyclic.csv]]
    waitFor {[llength [.sheet.tree children {}]] == 8}
    key .sheet.tree Control-t
    set covers {~A*~C {c000 c010} ~A*~B {c000 c001} B*~C {c010 c110} ~B*C {c001 c101} A*B {c110 c111} A*C {c101 c111}}
    set models [list [lsort {~A*~C ~B*C A*B}] [lsort {~A*~B B*~C A*C}]]
    foreach kind {complex parsimonious intermediate} pick {model boxes model} chosen {{~A*~B B*~C A*C} {~A*~C ~B*C A*B} {~A*~B B*~C A*C}} {
        waitFor {[winfo exists .chart] && [winfo ismapped .chart]}
        pause 100
        set grid .chart.body.grid
        set terms {}
        for {set i 0} {[winfo exists $grid.pick$i]} {incr i} {
            set term [$grid.pick$i cget -text]
            lappend terms $term
            # The rows it covers, by the cases named in the column heads.
            set columns {}
            for {set c 1} {[winfo exists $grid.head$c]} {incr c} {
                if {[$grid.cover$i-$c cget -text] eq "\u00d7"} {
                    lappend columns [lindex [split [$grid.head$c cget -text] \n] 1]
                }
            }
            check "desktop-12 $kind: the rows of $term" [expr {[dict exists $covers $term] && [lsort $columns] eq [dict get $covers $term]}] "($columns)"
        }
        check "desktop-12 $kind: the implicants" [expr {[lsort $terms] eq [lsort [dict keys $covers]]}] "($terms)"
        set list .chart.body.models.list
        set offered [lmap item [$list get 0 end] {lsort [split [string map {" + " \x1f} [regsub {^M[0-9]+: } $item ""]] \x1f]}]
        check "desktop-12 $kind: the minimal models" [expr {[lsort $offered] eq [lsort $models]}] "($offered)"
        if {$pick eq "model"} {
            set index [lsearch -exact $offered [lsort $chosen]]
            lassign [$list bbox $index] bx by bw bh
            click $list [expr {$bx + 5}] [expr {$by + $bh / 2}]
            pause 100
        } else {
            foreach term $chosen {
                click $grid.pick[lsearch -exact $terms $term]
            }
            pause 100
        }
        set ticked [lmap term $terms {
            if {!$::desktop::chart::picked([lsearch -exact $terms $term])} continue
            set term
        }]
        check "desktop-12 $kind: the implicants chosen" [expr {[lsort $ticked] eq [lsort $chosen]}] "($ticked)"
        check "desktop-12 $kind: every row covered" [expr {$::desktop::chart::coverText eq "Every row is covered."}] "($::desktop::chart::coverText)"
        set before $::desktop::chart::answered
        click .chart.buttons.ok
        waitFor {$::desktop::chart::answered > $before}
    }
    waitFor {!$::desktop::busy}
    checkSolution cyclic $cyclic Y COMPLEX {~A*~B B*~C A*C}
    checkSolution cyclic $cyclic Y PARSIMONIOUS {~A*~C ~B*C A*B}
    checkSolution cyclic $cyclic Y INTERMEDIATE {~A*~B B*~C A*C}

    # desktop-13: the classic tests (the form), the necessity test of the
    # cyclic table: six cases show Y, three of them with each condition
    # present and three with it absent.
    menuItem .menubar.analyse "Necessity and Sufficiency Tests…"
    waitFor {[winfo exists .tests] && [winfo ismapped .tests]}
    pause 100
    click .tests.body.test.necessity
    pause 50
    set before $::desktop::finished
    click .tests.buttons.ok
    waitFor {$::desktop::finished > $before}
    set text [outputText]
    set report [string range $text [string last "NECESSARY CAUSE ANALYSIS" $text] end]
    check "desktop-13.1: the cases tested" [string match "*Number of Cases Tested: 6 *" $report]
    foreach name {~A A ~B B ~C C} {
        check "desktop-13.2: $name" [regexp -line "^[string map {~ \\~} $name]\\s+3\\s+0\\.50$" $report] 
    }
    check "desktop-13.3: the block for the front end not shown" [expr {![string match "*PelmoSelNC*" $text]}]

    # desktop-15: Calibrate Variable on raw data, the form filled in with
    # key and mouse events: GDP by the direct method into a new column,
    # LITERACY replaced by a decreasing set (full inclusion below full
    # exclusion) at degree 0.9, DEMOCRACY replaced by a threshold. Each
    # value against the formula above, with nine decimals.
    after idle [list desktop::sheet::Open [file join $work countries-raw.csv]]
    waitFor {[llength [.sheet.tree children {}]] == 16}
    set form .calibrate.body
    foreach {title column method numbers degree target name formula} {
        "GDP into RICH" GDP direct {2500 8000 20000} {} add RICH {x {directMembership $x 2500 8000 20000 0.95}}
        "LITERACY decreasing" LITERACY direct {95 75 50} 0.9 replace {} {x {directMembership $x 95 75 50 0.9}}
        "DEMOCRACY threshold" DEMOCRACY threshold {5} {} replace {} {x {expr {$x >= 5 ? 1.0 : 0.0}}}
    } {
        menuItem .menubar.edit "Calibrate Variable…"
        waitFor {[winfo exists .calibrate] && [winfo ismapped .calibrate]}
        pause 100
        $form.column set $column
        event generate $form.column <<ComboboxSelected>>
        click $form.$method
        click $form.$target
        pause 50
        set entries [expr {$method eq "direct" ? [list $form.anchors.exclusion $form.anchors.crossover $form.anchors.inclusion] : [list $form.cut.value]}]
        foreach entry $entries number $numbers {
            $entry delete 0 end
            type $entry $number
            update
        }
        if {$degree ne ""} {
            $form.anchors.degree delete 0 end
            type $form.anchors.degree $degree
            update
        }
        if {$target eq "add"} {
            $form.name delete 0 end
            type $form.name $name
            update
        }
        pause 50
        click .calibrate.buttons.ok
        waitFor {![winfo exists .calibrate]}
        set sheet [desktop::sheet::Sheet]
        set header [dict get $sheet header]
        set into [lsearch -exact $header [expr {$target eq "add" ? $name : $column}]]
        check "desktop-15 $title: the column" [expr {$into >= 0}] "($header)"
        set i 0
        foreach case $countries {
            set got [lindex [dict get $sheet rows] $i $into]
            set raw [dict get $case $column]
            if {$raw eq ""} {
                check "desktop-15 $title: [dict get $case name] stays missing" [expr {$got eq ""}] "($got)"
            } else {
                set want [apply $formula $raw]
                check "desktop-15 $title: [dict get $case name]" [expr {$got ne "" && abs($got - $want) <= 5e-10}] "($got, expected $want)"
            }
            incr i
        }
    }
    # The raw GDP column stays beside the new one.
    set sheet [desktop::sheet::Sheet]
    check "desktop-15: GDP kept" [expr {[lindex [dict get $sheet rows] 0 [lsearch -exact [dict get $sheet header] GDP]] eq "38200"}]
    # Bad anchors: the library's line in a message box, the form kept open
    # and the sheet as it was.
    set before [desktop::sheet::Sheet]
    set ::messages {}
    menuItem .menubar.edit "Calibrate Variable…"
    waitFor {[winfo exists .calibrate] && [winfo ismapped .calibrate]}
    pause 100
    $form.column set GDP
    event generate $form.column <<ComboboxSelected>>
    click $form.direct
    click $form.add
    pause 50
    foreach entry [list $form.anchors.exclusion $form.anchors.crossover $form.anchors.inclusion] number {2500 2500 20000} {
        $entry delete 0 end
        type $entry $number
        update
    }
    $form.name delete 0 end
    type $form.name POOR
    update
    pause 50
    click .calibrate.buttons.ok
    waitFor {[llength $::messages] > 0}
    check "desktop-15: bad anchors, the library's message" \
        [string match "*GDP: the crossover 2500.0 equals an outer anchor*" [lindex $::messages 0]] "($::messages)"
    check "desktop-15: bad anchors, the form stays" [winfo exists .calibrate]
    click .calibrate.buttons.cancel
    waitFor {![winfo exists .calibrate]}
    check "desktop-15: bad anchors, the sheet unchanged" [expr {[desktop::sheet::Sheet] eq $before}]
    set ::messages {}

    # desktop-16: the calibrations recorded in a session (the data file
    # untouched) and done again when it is opened.
    set calibrated [desktop::sheet::Sheet]
    set sessionFile [file join $work countries.setcalc-session]
    desktop::session::Save $sessionFile
    set in [open $sessionFile]
    set session [split [read $in] \n]
    close $in
    check "desktop-16.1: the calibrations recorded" [expr {[lsearch -all -inline -glob $session "calibrate *"] eq
        {{calibrate 0.95 GDP=2500,8000,20000:RICH} {calibrate 0.9 LITERACY=95,75,50} {calibrate - DEMOCRACY=5}}}] "($session)"
    check "desktop-16.2: the raw file named" [expr {[lsearch -exact $session "data [file join $work countries-raw.csv]"] >= 0}]
    after idle [list desktop::sheet::Open [file join $work regions.csv]]
    waitFor {[llength [.sheet.tree children {}]] == 12}
    after idle [list desktop::OpenPath $sessionFile]
    waitFor {[llength [.sheet.tree children {}]] == 16 && "RICH" in [dict get [desktop::sheet::Sheet] header]}
    check "desktop-16.3: calibrated again" [expr {[desktop::sheet::Sheet] eq $calibrated}]
    check "desktop-16.4: recorded again" [expr {[llength $::desktop::sheet::calibrations] == 3}] "($::desktop::sheet::calibrations)"

    # desktop-17: Robustness of robust.csv at consistency 0.85, frequency
    # 1, on the grid 0.80 ... 0.90 by 0.01 and frequency 1 to 3 (33
    # points). By hand: at frequency 1, up to 0.85 rows 11, 10, 00 are 1
    # and 01 is 0: A + ~B; from 0.86 (11 at 6/7 = 0.857 drops to 0) ~B.
    # At frequency 2 (00 a remainder): up to 0.85 A (complex and
    # parsimonious); from 0.86 complex A*~B, parsimonious ~B. At frequency
    # 3 (01 and 00 remainders): up to 0.85 complex A and no parsimonious
    # solution (every configuration 1 or a remainder); from 0.86 A*~B and
    # ~B. Without expectations the intermediate solution is the complex
    # one. The solution chosen, A + ~B, holds on the 6 points of frequency
    # 1 up to 0.85: share 6/33. No term is in every model; the cases every
    # model covers are those of 10: b1, b2, b3.
    # First a run held up by the relay (the engine's first truth table),
    # cancelled.
    set env(RELAY_ONCE) [file join $work stalled-twice]
    set env(RELAY_MATCH) "elim*"
    set env(RELAY_PIDS) [file join $work study.pids]
    after idle [list desktop::sheet::Open [file join $work robust.csv]]
    waitFor {[llength [.sheet.tree children {}]] == 13}
    set study .study.body
    set ::progress {}
    trace add variable ::desktop::progressText write {apply {args {lappend ::progress $::desktop::progressText}}}
    foreach run {cancelled whole} {
        menuItem .menubar.analyse "Robustness…"
        waitFor {[winfo exists .study] && [winfo ismapped .study]}
        pause 100
        $study.outcome set Y
        event generate $study.outcome <<ComboboxSelected>>
        $study.consistency delete 0 end
        type $study.consistency 0.85
        update
        set before $::desktop::finished
        click .study.buttons.ok
        if {$run eq "cancelled"} {
            waitFor {[string match "*holding back*" $::desktop::progressText]} 20000
            check "desktop-17.1: busy, Cancel enabled" [expr {$::desktop::busy && [.status.cancel instate !disabled]}]
            click .status.cancel
            waitFor {$::desktop::finished > $before}
            check "desktop-17.2: cancelled" [expr {$::desktop::status eq "Robustness: cancelled; setcalc was started again"}] "($::desktop::status)"
            check "desktop-17.3: the held-up engine ended" [pidsEnded [file join $work study.pids]]
            check "desktop-17.4: no report" [expr {[string first "\nRobustness\n" [outputText]] < 0}]
            array unset env RELAY_FAULT
        } else {
            waitFor {$::desktop::finished > $before}
        }
    }
    trace remove variable ::desktop::progressText write {apply {args {lappend ::progress $::desktop::progressText}}}
    check "desktop-17.5: the grid's progress shown" [expr {[lsearch -glob $::progress "robustness: grid point * of 33 *"] >= 0}] \
        "([lrange $::progress 0 5])"
    set text [outputText]
    set section [string range $text [string last "\nRobustness\n" $text] end]
    foreach line [list \
        "  grid: consistency 0.80 to 0.90 in steps of 0.01, frequency 1 to 3 (33 points)" \
        "  parsimonious: ~B \u2192 Y\n    holds at frequency 1: consistency 0.86\u20130.90; frequency 2: consistency 0.86\u20130.90; frequency 3: consistency 0.86\u20130.90" \
        "  parsimonious: A \u2192 Y\n    holds at frequency 2: consistency 0.80\u20130.85" \
        "  parsimonious: none\n    holds at frequency 3: consistency 0.80\u20130.85" \
        "  intermediate: ~B \u2192 Y\n    holds at frequency 1: consistency 0.86\u20130.90" \
        "  intermediate: A \u2192 Y\n    holds at frequency 2: consistency 0.80\u20130.85; frequency 3: consistency 0.80\u20130.85" \
        "  intermediate: A*~B \u2192 Y\n    holds at frequency 2: consistency 0.86\u20130.90; frequency 3: consistency 0.86\u20130.90" \
        "  robust core: terms none; cases b1, b2, b3" \
    ] {
        check "desktop-17.6: [lindex [split $line \n] 0]" [expr {[string first $line\n $section] >= 0}] "\n$section"
    }
    foreach kind {parsimonious intermediate} {
        check "desktop-17.7: $kind A + ~B at frequency 1 up to 0.85" \
            [regexp "\n  $kind: (A \\+ ~B|~B \\+ A) \u2192 Y\n    holds at frequency 1: consistency 0.80\u20130.85\n" $section] "\n$section"
    }
    set found [regexp {unchanged on 6 of 33 grid points \(share ([0-9.]+)\)} $section -> share]
    check "desktop-17.8: the share unchanged" [expr {$found && abs($share - 6.0 / 33) < 5e-7}] "\n$section"

    # desktop-18: Assumptions of csa.csv. By hand: for Y, 100 is covered
    # only by A*~B*~C and 010 by ~A*B alone (over the remainders 010 and
    # 011): one model, resting on 011. For ~Y, 000 needs ~A*~B, 110 A*B
    # and 101 C: one model, resting on 001, 011 and 111. Both rest on 011.
    # With C expected present the intermediate solution A*~B*~C + ~A*B
    # uses 011 (easy, none difficult); without expectations it is the
    # complex one and 011 is difficult. Coded 0, 011 leaves the
    # parsimonious solution the complex one: no counterfactual at all.
    after idle [list desktop::sheet::Open [file join $work csa.csv]]
    waitFor {[llength [.sheet.tree children {}]] == 5}
    foreach {expect exclude lines} {
        C=1 0 {
            "  configurations over A, B, C (1: the condition as named)"
            "  contradictory simplifying assumptions: 011"
            "  easy counterfactuals (used by the intermediate solution): 011"
            "  difficult counterfactuals (used by the parsimonious solution only): none"
        }
        {} 0 {
            "  contradictory simplifying assumptions: 011"
            "  easy counterfactuals (used by the intermediate solution): none"
            "  difficult counterfactuals (used by the parsimonious solution only): 011"
        }
        {} 1 {
            "  contradictory simplifying assumptions: 011 (coded 0: the solutions above are those of the analysis without them)"
            "  easy counterfactuals (used by the intermediate solution): none"
            "  difficult counterfactuals (used by the parsimonious solution only): none"
        }
    } {
        menuItem .menubar.analyse "Assumptions…"
        waitFor {[winfo exists .study] && [winfo ismapped .study]}
        pause 100
        $study.outcome set Y
        event generate $study.outcome <<ComboboxSelected>>
        $study.consistency delete 0 end
        type $study.consistency 0.8
        update
        $study.expect delete 0 end
        if {$expect ne ""} {
            type $study.expect $expect
            update
        }
        if {$::desktop::study::fields(exclude) != $exclude} {
            click $study.exclude
        }
        set before $::desktop::finished
        click .study.buttons.ok
        waitFor {$::desktop::finished > $before}
        set text [outputText]
        set section [string range $text [string last "\nSimplifying assumptions\n" $text] end]
        foreach line $lines {
            check "desktop-18 (expect {$expect}, exclude $exclude): $line" [expr {[string first $line\n $section] >= 0}] "\n$section"
        }
    }
    check "desktop-18: no message box" [expr {$::messages eq {}}] "($::messages)"
    set leftover [glob -nocomplain -directory $work setcalc-desktop-sheet*]
    check "desktop-18: no copy of the sheet left" [expr {$leftover eq {}}] "($leftover)"

    # desktop-19: setcalc with windows gets the main window's X id, so
    # that its dialogs open over it; without windows it does not.
    check "desktop-19.1: the desktop's engine names its window" \
        [expr {[dict get $setcalc::client::Engine($::desktop::engine,options) -parent] eq "."}]
    foreach {toolkit named} {qt 1 headless 0} {
        set engine [setcalc::client::start -setcalc $::setcalc -toolkit $toolkit -parent .sheet.tree]
        set in [open /proc/[lindex $setcalc::client::Engine($engine,pids) end]/cmdline]
        set arguments [split [string trimright [read $in] \0] \0]
        close $in
        setcalc::client::release $engine
        set at [lsearch -exact $arguments --parent-window]
        check "desktop-19.2: --toolkit=$toolkit, the window's id" \
            [expr {$named ? $at >= 0 && [lindex $arguments $at+1] == [winfo id .] : $at < 0}] "($arguments)"
    }

    # The engine read its whole dialog script: its exit status is 0.
    set status [setcalc::client::stop $::desktop::engine]
    check "desktop-14: setcalc used every answer and ended cleanly" [expr {$status == 0}] \
        "(status $status: [setcalc::client::errors $::desktop::engine 5])"
    set leftover [glob -nocomplain -directory $work setcalc-client*]
    check "desktop-14: no temporary file of the engine left" [expr {$leftover eq {}}] "($leftover)"
    set ::done 1
}

after 200 {coroutine test run}
after 600000 {puts stderr "FAILED: the test took more than 10 minutes"; exit 1}
vwait ::done
if {$failures == 0} {
    file delete -force $work
    puts "desktop: all checks passed"
    exit 0
}
puts stderr "--- the output window ---\n[desktop::output::Text]"
exit 1
