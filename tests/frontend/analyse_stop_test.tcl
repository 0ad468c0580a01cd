# setcalc-analyse where the engine does not finish: the search for minimal
# models bounded by --models-time (an engine that does not answer in time,
# and one that stops its search and says so), and setcalc-analyse itself
# ended by a signal. Every way ends with no engine process left and no
# temporary file. The engine is the real setcalc behind
# tests/frontend/engine_relay.tcl, which brings in the fault.
#
# usage: tclsh tests/frontend/analyse_stop_test.tcl PATH-TO-SETCALC-ANALYSE PATH-TO-SETCALC

package require json

lassign $argv analyse setcalc
set relay [file join [file dirname [file normalize [info script]]] engine_relay.tcl]
source [file join [file dirname [file normalize [info script]]] test_support.tcl]
testWorkFolder analyse-stop-test

# Runs setcalc-analyse with the relay as its engine; returns {status stdout
# stderr seconds}.
proc run {args} {
    set outFile [file join $::work stdout]
    set errFile [file join $::work stderr]
    set status 0
    set start [clock milliseconds]
    if {[catch {exec [info nameofexecutable] $::analyse {*}$args --setcalc $::relay > $outFile 2> $errFile} message options]} {
        set code [dict get $options -errorcode]
        set status [expr {[lindex $code 0] eq "CHILDSTATUS" ? [lindex $code 2] : -1}]
    }
    return [list $status [readFile $outFile] [readFile $errFile] [expr {([clock milliseconds] - $start) / 1000.0}]]
}

# The relay's settings; its pid file is fresh, its fault happens once.
proc relayFault {fault match {text ""}} {
    global env
    array unset env RELAY_*
    set env(RELAY_SETCALC) $::setcalc
    set env(RELAY_FAULT) $fault
    set env(RELAY_MATCH) $match
    set env(RELAY_TEXT) $text
    set env(RELAY_ONCE) [file join $::work fault-done]
    file delete $env(RELAY_ONCE)
    set env(RELAY_PIDS) [file join $::work pids]
    file delete $env(RELAY_PIDS)
}

# Whether every process in the relay's pid file has ended within 3 s.
proc allEnded {} {
    set pids [expr {[file exists $::env(RELAY_PIDS)] ? [readFile $::env(RELAY_PIDS)] : {}}]
    for {set i 0} {$i < 150} {incr i} {
        if {![anyAlive $pids]} {
            return 1
        }
        after 20
    }
    return 0
}

proc anyAlive {pids} {
    foreach pid $pids {
        if {![catch {open /proc/$pid/stat} in]} {
            set stat [read $in]
            close $in
            if {[lindex [string range $stat [string last ) $stat]+2 end] 0] ni {Z X}} {
                return 1
            }
        }
    }
    return 0
}

# The cyclic chart worked by hand in analyse_test.tcl: rows 000, 001, 010,
# 101, 110 and 111 show Y (c9 keeps 000 at consistency 0.5, so threshold
# 0.4); two models of three terms, {~A*~B B*~C A*C} and {~A*~C ~B*C A*B}.
set lines {name,A,B,C,Y}
set i 0
foreach {a b c y} {0 0 0 1  0 0 1 1  0 1 0 1  1 0 1 1  1 1 0 1  1 1 1 1  0 1 1 0  1 0 0 0  0 0 0 0} {
    lappend lines "c[incr i],$a,$b,$c,$y"
}
set cyclic [writeFile cyclic.csv [join $lines \n]\n]
set models [lsort {{A*C B*~C ~A*~B} {A*B ~A*~C ~B*C}}]

# An engine that does not answer its first search for models: after the
# bound and a moment of grace the search is ended, the engine started
# again, and the report gives the chart's selection for that solution,
# says why it has no model, and goes on; status 0, one line on standard
# error.
relayFault stall "QMMODELS*"
lassign [run $cyclic --outcome Y --consistency 0.4 --models-time 1 --report json] status out err seconds
check "no answer: status 0" [expr {$status == 0}] "(status $status, $err)"
# Past two seconds the steps are shown too.
set said [lsearch -all -inline -not -regexp [split [string trimright $err \n] \n] {^setcalc-analyse: (minimising|finding|building|testing|measuring) }]
# The intermediate solution without expectations is the complex one, whose
# models it takes over, stopped search and all.
check "no answer: one line on standard error" [expr {[llength $said] == 1 && [regexp \
    {^setcalc-analyse: the search for minimal models of the complex and intermediate solutions stopped at the time bound of 1 s \(--models-time\); } [lindex $said 0]]}] "($err)"
check "no answer: within the bound, the grace and a second run" [expr {$seconds < 30}] "($seconds s)"
if {![catch {json::json2dict $out} report]} {
    set complex [dict get $report solutions complex]
    check "no answer: no model, and why" [expr {[dict get $complex models] eq {} && [regexp {within 1 s} [dict get $complex models_stopped]]}] "($complex)"
    check "no answer: the chart's selection" [regexp {^.+ → Y$} [dict get $complex formula]] "([dict get $complex formula])"
    set parsimonious [lsort [lmap m [dict get $report solutions parsimonious models] {lsort [dict get $m terms]}]]
    check "no answer: the next search as before" [expr {$parsimonious eq $models}] "($parsimonious)"
} else {
    check "no answer: the JSON report parses" 0 "($report)\n$out"
}
check "no answer: every engine has ended" [allEnded]
relayFault stall "QMMODELS*"
lassign [run $cyclic --outcome Y --consistency 0.4 --models-time 1] status out err
check "no answer: the text report" [regexp {\nComplex solution\n  the search for minimal models was stopped \(--models-time\): No reply came within 1 s; setcalc was ended and started again\. No model was found by then\.\n  the chart's selection: } $out] "\n$out"

# An engine that stops its search at the bound says so in its block: the
# report keeps the models found and gives the engine's account.
relayFault insert "@MinimalModels" "Search stopped at the time limit (1 s).\\nModels: at least 1.\\n"
lassign [run $cyclic --outcome Y --consistency 0.4 --models-time 1] status out err
check "stopped search: status 0" [expr {$status == 0}] "(status $status, $err)"
check "stopped search: the engine's account" \
    [regexp {\n  the search for minimal models was stopped \(--models-time\): Search stopped at the time limit \(1 s\)\. Models: at least 1\. The models shown are those found by then\.\n  the chart's selection: } $out] "\n$out"
check "stopped search: the models found" [regexp {\nComplex solution\n  M1: [^\n]+\n  M2: } $out] "\n$out"
check "stopped search: one line on standard error" [regexp {^setcalc-analyse: the search for minimal models of the complex and intermediate solutions stopped[^\n]*\n$} $err] "($err)"
relayFault insert "@MinimalModels" "Search stopped at the time limit (1 s).\\nModels: at least 1.\\n"
lassign [run $cyclic --outcome Y --consistency 0.4 --models-time 1 --report markdown] status out err
check "stopped search: markdown" [expr {$status == 0 && [string first "- the search for minimal models was stopped (--models-time): Search stopped" $out] >= 0}] "\n$out"

# A bad bound: status 2.
foreach value {soon -1} {
    lassign [run $cyclic --outcome Y --models-time $value] status out err
    check "--models-time $value: status 2" [expr {$status == 2 && [regexp {^setcalc-analyse: --models-time takes a number of seconds[^\n]*\n$} $err]}] "(status $status, $err)"
}

# setcalc-analyse ended by a signal while it waits for the engine (no
# bound): the engine ends with it, and no temporary file is left.
foreach signal {TERM INT KILL} {
    relayFault stall "QMMODELS*"
    set frontEnd [exec [info nameofexecutable] $analyse $cyclic --outcome Y --consistency 0.4 --models-time 0 \
                      --setcalc $relay > /dev/null 2> [file join $work stderr] &]
    for {set i 0} {$i < 1500 && ![file exists $env(RELAY_ONCE)]} {incr i} {
        after 20
    }
    check "SIG$signal: the engine was stalled" [file exists $env(RELAY_ONCE)]
    exec kill -$signal $frontEnd
    set ended [allEnded]
    check "SIG$signal: every engine has ended" $ended
    check "SIG$signal: setcalc-analyse has ended" [expr {![anyAlive $frontEnd]}]
    if {!$ended} {
        # What the failed check left running is ended here, not left to the machine.
        catch {exec kill -KILL {*}[readFile $env(RELAY_PIDS)]}
    }
}

set left [glob -nocomplain -tails -directory $runTemp * .*]
check "no temporary file left behind" [expr {[lsearch -all -inline -not -regexp $left {^\.\.?$}] eq {}}] "($left)"

file delete -force $work
if {$failures > 0} {
    exit 1
}
puts "setcalc-analyse, stopped work: all checks passed"
