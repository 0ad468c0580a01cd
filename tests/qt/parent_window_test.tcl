# setcalc --parent-window under a private display: a Tk window stands for a
# front end; setcalc, started with its X id, opens "neccon"'s selection dialog
# ("Select Conditions") with the Qt dialogs and no script, so that the window
# stays while the test looks at it with xprop and xwininfo: transient for the
# Tk window, its centre on the Tk window's. Then Escape cancels it. A window
# that has gone away leaves the dialog untied, and it still opens; a bad id is
# one line and status 2; the headless backend ignores the option.
#
# usage: tclsh tests/qt/parent_window_test.tcl SETCALC (under scripts/with-xvfb.sh)

lassign $argv setcalc
if {![info exists env(DISPLAY)] || $env(DISPLAY) eq ""} {
    puts stderr "SKIP: no display (run under scripts/with-xvfb.sh)"
    exit 77
}
foreach tool {xdotool xprop xwininfo} {
    if {[auto_execok $tool] eq ""} {
        puts stderr "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    }
}
package require Tk
set failures 0
proc check {what ok {detail ""}} {
    if {!$ok} {
        incr ::failures
        puts stderr "FAILED: $what $detail"
    }
}

set work [file join [expr {[info exists env(TMPDIR)] ? $env(TMPDIR) : "/tmp"}] parent-window-[pid]]
file delete -force $work
file mkdir $work
set input [file join $work in]
set out [open $input w]
puts -nonewline $out "neccon\ndata\nA,Y\n1,1\n0,1\nENDOFDATA\nquit\n"
close $out

proc pause {ms} {
    set ::wake 0
    after $ms {set ::wake 1}
    vwait ::wake
}

# The rectangle {x y width height} of X window `id` on the screen.
proc area {id} {
    set info [exec xwininfo -id $id]
    foreach {key name} {x "Absolute upper-left X" y "Absolute upper-left Y" w Width h Height} {
        regexp -line "^\\s*$name:\\s+(-?\[0-9\]+)" $info -> $key
    }
    return [list $x $y $w $h]
}

# The window WM_TRANSIENT_FOR names, as a number; "" when unset.
proc transientFor {id} {
    if {[regexp {window id # (0x[0-9a-fA-F]+)} [exec xprop -id $id WM_TRANSIENT_FOR] -> parent]} {
        return [expr {$parent}]
    }
    return ""
}

# Starts setcalc with `arguments` on the input above; returns its pid.
proc start {arguments} {
    return [exec $::setcalc {*}$arguments < $::input > [file join $::work out] 2> [file join $::work err] &]
}

# The visible "Select Conditions" window, waited for; "" when none came.
proc dialogWindow {} {
    for {set i 0} {$i < 150} {incr i} {
        if {![catch {exec xdotool search --onlyvisible --name {^Select Conditions$}} ids] && $ids ne ""} {
            return [lindex $ids 0]
        }
        pause 200
    }
    return ""
}

# Whether process `pid` has ended (a zombie counts: Tcl reaps it later).
proc ended {pid} {
    if {[catch {open /proc/$pid/stat} stat]} {
        return 1
    }
    set state [lindex [split [read $stat]] 2]
    close $stat
    return [expr {$state in {Z X}}]
}

# Escape in the dialog; returns {output errors} once setcalc ends.
proc cancelAndWait {pid window} {
    catch {exec xdotool windowfocus --sync $window}
    pause 300
    catch {exec xdotool key --clearmodifiers Escape}
    for {set i 0} {$i < 100 && ![ended $pid]} {incr i} {
        pause 200
    }
    if {![ended $pid]} {
        check "setcalc ends after Escape" 0
        catch {exec kill $pid}
    }
    set in [open [file join $::work out]]
    set output [read $in]
    close $in
    set in [open [file join $::work err]]
    set errors [read $in]
    close $in
    return [list $output $errors]
}

# The front end's window: somewhere off the screen's centre, where a dialog
# centred on the screen would not be.
wm geometry . 560x420+90+60
label .l -text "front end"
pack .l -fill both -expand 1
update
pause 300
# Tk's top-level client window, which WM_TRANSIENT_FOR must name: the
# wrapper Tk puts around `.`'s inner window (its parent here, with no window
# manager), the window with the program's WM_CLASS.
regexp {Parent window id: (0x[0-9a-fA-F]+)} [exec xwininfo -tree -id [winfo id .]] -> parent
set parent [expr {$parent}]
check "parent-0: the wrapper is the client window" [string match "*WM_CLASS*" [exec xprop -id $parent WM_CLASS]]
lassign [area $parent] px py pw ph

# parent-1: tied to the Tk window, named by `wm frame` (the inner window
# without a window manager, else its frame), by `winfo id` or by the
# top-level window itself: each way the dialog is transient for the
# top-level one.
foreach {how id} [list "wm frame" [wm frame .] "winfo id" [winfo id .] "the wrapper" [format 0x%x $parent]] {
    set pid [start [list --toolkit=qt --parent-window $id]]
    set dialog [dialogWindow]
    check "parent-1.1 ($how): the dialog opens" [expr {$dialog ne ""}]
    if {$dialog eq ""} {
        catch {exec kill $pid}
        continue
    }
    check "parent-1.2 ($how): transient for the Tk window" [expr {[transientFor $dialog] == $parent}] \
        "([exec xprop -id $dialog WM_TRANSIENT_FOR], the Tk window $parent)"
    lassign [area $dialog] dx dy dw dh
    set centre [list [expr {$dx + $dw / 2.0}] [expr {$dy + $dh / 2.0}]]
    set want [list [expr {$px + $pw / 2.0}] [expr {$py + $ph / 2.0}]]
    check "parent-1.3 ($how): centred on the Tk window" \
        [expr {abs([lindex $centre 0] - [lindex $want 0]) <= 3 && abs([lindex $centre 1] - [lindex $want 1]) <= 3}] \
        "(dialog centre $centre, window centre $want)"
    check "parent-1.4 ($how): modal" [string match "*_NET_WM_STATE_MODAL*" [exec xprop -id $dialog _NET_WM_STATE]] \
        "([exec xprop -id $dialog _NET_WM_STATE])"
    lassign [cancelAndWait $pid $dialog] output errors
    check "parent-1.5 ($how): Escape cancels" [expr {$output eq "CANCELED\n"}] "($output; $errors)"
    pause 300
}

# parent-2: the window gone before setcalc starts: the dialog still opens,
# untied, and standard error says so in one line.
toplevel .gone
wm geometry .gone 300x200+700+500
update
pause 200
set gone [wm frame .gone]
destroy .gone
update
pause 200
set pid [start [list --toolkit=qt --parent-window $gone]]
set dialog [dialogWindow]
check "parent-2.1: the dialog opens" [expr {$dialog ne ""}]
if {$dialog ne ""} {
    check "parent-2.2: not transient for the window gone" [expr {[transientFor $dialog] != $gone}] \
        "([exec xprop -id $dialog WM_TRANSIENT_FOR])"
    lassign [cancelAndWait $pid $dialog] output errors
    check "parent-2.3: Escape cancels" [expr {$output eq "CANCELED\n"}] "($output)"
    set said [lsearch -all -inline [split [string trim $errors] \n] "*parent window*"]
    check "parent-2.4: one line on standard error" \
        [expr {[llength $said] == 1 && [string match "setcalc: the parent window [format 0x%x $gone] does not exist (any more); the dialog opens untied" [lindex $said 0]]}] \
        "($errors)"
} else {
    catch {exec kill $pid}
}

# parent-3: ids that are none: one line, status 2, nothing on standard output.
proc readAll {path} {
    set in [open $path]
    set text [read $in]
    close $in
    return $text
}
set errFile [file join $work err]
foreach {arguments message} {
    {--parent-window 0} {takes an X window id, decimal or hexadecimal after 0x, not "0"}
    {--parent-window 0x} {takes an X window id, decimal or hexadecimal after 0x, not "0x"}
    {--parent-window 0xZZ} {takes an X window id, decimal or hexadecimal after 0x, not "0xZZ"}
    {--parent-window -5} {takes an X window id, decimal or hexadecimal after 0x, not "-5"}
    {--parent-window=root} {takes an X window id, decimal or hexadecimal after 0x, not "root"}
    {--parent-window 4294967296} {takes an X window id, decimal or hexadecimal after 0x, not "4294967296"}
    {--parent-window {1 2}} {takes an X window id, decimal or hexadecimal after 0x, not "1 2"}
    {--parent-window} {needs an X window id}
} {
    set status [catch {exec $setcalc --toolkit=headless {*}$arguments < $input 2> $errFile} output options]
    set code [expr {$status ? [lindex [dict get $options -errorcode] 2] : 0}]
    set errors [readAll $errFile]
    check "parent-3: $arguments refused" [expr {$code == 2 && $errors eq "setcalc: --parent-window $message\n"
                                               && [string match "child process exited abnormally" $output]}] "(status $code: $output; $errors)"
}

# parent-4: the headless backend takes the option and goes on without it.
set status [catch {exec $setcalc --toolkit=headless --parent-window 12345 < $input 2> $errFile} output]
check "parent-4: headless ignores it" [expr {!$status && $output eq "CANCELED" && ![string match "*parent*" [readAll $errFile]]}] \
    "($status: $output; [readAll $errFile])"

file delete -force $work
if {$failures > 0} {
    exit 1
}
puts "parent-window: all checks passed"
exit 0
