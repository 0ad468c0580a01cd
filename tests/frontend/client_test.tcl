# Tests of the Tcl package setcalc::client against the real setcalc: the
# package loads from the build tree; readCsv gives a file's table as written
# here; a session's replies read back to a truth table, a solution, its
# minimal models and measures worked out by hand; and the failures a front
# end must survive, brought in by tests/frontend/engine_relay.tcl around the
# real engine: an engine that stays silent, one that dies half-way through a
# reply, replies with a marker or a line altered, a cancel, a stop of a busy
# engine. Each ends in an error naming the engine's last standard-error line
# (never a hang), and no engine process is left.
#
# usage: tclsh tests/frontend/client_test.tcl BUILD-FRONTEND-DIR PATH-TO-SETCALC

lassign $argv packageDir setcalc
set auto_path [linsert $auto_path 0 $packageDir]
set relay [file join [file dirname [file normalize [info script]]] engine_relay.tcl]
source [file join [file dirname [file normalize [info script]]] test_support.tcl]
testWorkFolder client-test

# Runs `script` in the caller; returns {code result errorcode milliseconds}.
proc attempt {script} {
    set start [clock milliseconds]
    set code [catch {uplevel 1 $script} result options]
    set errorcode [expr {$code == 1 ? [dict get $options -errorcode] : ""}]
    return [list $code $result $errorcode [expr {[clock milliseconds] - $start}]]
}

# Whether every process in the relay's pid file has ended within 3 s (a
# zombie has: its parent has gone and init reaps it).
proc allEnded {pidFile} {
    if {![file exists $pidFile]} {
        return 1
    }
    set in [open $pidFile]
    set pids [read $in]
    close $in
    for {set i 0} {$i < 150} {incr i} {
        set alive 0
        foreach pid $pids {
            if {![catch {open /proc/$pid/stat} stat]} {
                set fields [read $stat]
                close $stat
                if {[lindex [string range $fields [string last ) $fields]+2 end] 0] ni {Z X}} {
                    set alive 1
                }
            }
        }
        if {!$alive} {
            return 1
        }
        after 20
    }
    return 0
}

# The relay's settings for one fault; the pid file is fresh.
proc relayFault {fault match {text ""} {once ""}} {
    global env
    array unset env RELAY_*
    set env(RELAY_SETCALC) $::setcalc
    set env(RELAY_FAULT) $fault
    set env(RELAY_MATCH) $match
    set env(RELAY_TEXT) $text
    if {$once ne ""} {
        set env(RELAY_ONCE) $once
        file delete $once
    }
    set env(RELAY_PIDS) [file join $::work pids]
    file delete $env(RELAY_PIDS)
}

# --- the package -----------------------------------------------------------------

set version [package require setcalc::client]
check "package require setcalc::client from the build tree" [expr {$version eq "1.0"}] "($version)"
check "the package is loaded from the build tree" \
    [string match [file normalize $packageDir]/* [file normalize $setcalc::client::library]] "($setcalc::client::library)"

# --- readCsv --------------------------------------------------------------------

# Quoted fields with a comma, a doubled quote and a line break, a letter
# beyond ASCII, CR LF and CR line ends, a blank line: by hand, four rows on
# lines 2, 3, 5 and 7.
set capek "\u010capek"
set table [writeFile table.csv "name,A,B\r\n\"Smith, J.\",1,0\r\n\"say \"\"hi\"\"\",0,1\r\n\r\n\"two\nlines\",1,1\r$capek,0,0\r"]
set result [attempt {setcalc::client::readCsv $table}]
check "readCsv: reads" [expr {[lindex $result 0] == 0}] "([lindex $result 1])"
if {[lindex $result 0] == 0} {
    set t [lindex $result 1]
    check "readCsv: header" [expr {[dict get $t header] eq {name A B}}] "([dict get $t header])"
    check "readCsv: rows" [expr {[dict get $t rows] eq [list {{Smith, J.} 1 0} {{say "hi"} 0 1} [list "two\nlines" 1 1] [list $capek 0 0]]}] \
        "([dict get $t rows])"
    check "readCsv: lines" [expr {[dict get $t lines] eq {2 3 5 7}}] "([dict get $t lines])"
}

# Bad files: one line each, naming the line.
foreach {name bytes pattern} [list \
    "quote not closed" "a,b\n1,2\n\"3,4\n" {line 3: a quoted field is not closed$} \
    "Latin-1 byte" "a,b\n1,2\nCaf\xe9,3\n" {line 3 is not UTF-8 text} \
    "too few fields" "a,b\n1,2\n3\n" {line 3: 1 fields, the header has 2$} \
    "too many fields after a quoted line break" "a,b\n\"1\n2\",2\n3,4,5\n" {line 4: 3 fields, the header has 2$} \
    "empty column name" "a,,b\n1,2,3\n" {the header has an empty column name$} \
    "two columns of a name" "a,a\n1,2\n" {two columns are named "a"$} \
    "no rows" "a,b\n" {has a header but no cases$} \
] {
    set path [writeFile bad.csv $bytes iso8859-1]
    lassign [attempt {setcalc::client::readCsv $path}] code message errorcode
    check "readCsv $name: error" [expr {$code == 1 && $errorcode eq {SETCALC DATA} && [regexp $pattern $message]
                                       && [string first \n $message] < 0}] "($code $errorcode: $message)"
}

# --- a session, its replies read back --------------------------------------------

# Crisp data, by hand: configuration (A B) 11 has two cases showing Y, 10
# one without, 01 one with, 00 one without. Threshold 0.8 codes 11 and 01
# as 1; they minimise to B, the chart's only model; B holds cases c1, c2
# and c4, all showing Y: coverage, unique coverage and consistency 1.
set crisp [writeFile crisp.csv "name,A,B,Y\nc1,1,1,1\nc2,1,1,1\nc3,1,0,0\nc4,0,1,1\nc5,0,0,0\n"]
set data [setcalc::client::readData $crisp {outcome Y}]
check "readData: conditions" [expr {[lmap c [dict get $data conditions] {dict get $c name}] eq {A B}}]
check "readData: cases" [expr {[dict get $data cases] == 5 && [dict get $data analysed] == 5 && [dict get $data type] eq "crisp"}]
check "caseName" [expr {[setcalc::client::caseName $data 4] eq "c4"}]

# The user's part at the truth table's dialogs.
set script [join {
    {dialog 140} {select 1006 X1} {click 1010} {select 1006 X2} {click 1010} {select 1006 Y} {click 1009}
    {check 1030 1} {select 1031 case} {click 1}
    {dialog 102} {key Ctrl+D} {dialog 135} {type 1013 1} {type 1014 0.8} {click 1} {click 1017}
} \n]\n
set engine [setcalc::client::start -setcalc $setcalc -script $script -timeout 20000]
check "start: running" [setcalc::client::running $engine]
set reply [setcalc::client::request $engine [concat [list "elim crisp"] [setcalc::client::dataBlock $data] \
                                                  [setcalc::client::labelBlock $data]] {ENDOFDATA CANCELED}]
check "truth table: marker" [expr {[dict get $reply marker] eq "ENDOFDATA"}] "($reply)"
set rows [setcalc::client::truthTableRows $data [dict get $reply lines]]
set byConfig [dict create]
foreach row $rows {
    dict set byConfig [dict get $row config] [list [dict get $row n] [dict get $row outcome] [expr {[dict get $row raw]}]]
}
check "truth table rows" [expr {[lsort -stride 2 [dict get $byConfig]] eq [lsort -stride 2 {11 {2 1 1.0} 10 {1 0 0.0} 01 {1 1 1.0} 00 {1 0 0.0}}]}] \
    "($byConfig)"
set reply [setcalc::client::readUntil $engine {STANDARD CONTINUE}]
check "truth table: STANDARD" [expr {[dict get $reply marker] eq "STANDARD"}]

setcalc::client::send $engine {SET_TKLGX_ON TT}
set coded [lmap row $rows {concat [dict get $row engineBits] [dict get $row outcome]}]
set reply [setcalc::client::request $engine [setcalc::client::minimiseLines 2 $coded {{1MAT 1} {0MAT 0}}] {^showResults}]
set solution [setcalc::client::classicSolution [dict get $reply lines]]
check "classic solution" [expr {[dict get $solution terms] eq {{X2 0}} && [dict get $solution error] eq ""}] "($solution)"
set reply [setcalc::client::request $engine {{QMMODELS 10}} {^showResults}]
set models [setcalc::client::minimalModels [dict get $reply lines]]
check "minimal models" [expr {[dict get $models models] eq {X2} && ![dict get $models stopped]}] "($models)"
set reply [setcalc::client::request $engine [setcalc::client::solutionLines COMPLEX [dict get $solution terms]] {DONE}]
set report [setcalc::client::solutionReport $data [dict get $reply lines] [dict get $solution terms]]
set term [lindex [dict get $report terms] 0]
check "solution report: term" [expr {[dict get $term term] eq "B" && [dict get $term raw] == 1
                                     && [dict get $term unique] == 1 && [dict get $term consistency] == 1}] "($term)"
check "solution report: cases" [expr {[lmap c [dict get $term cases] {lindex $c 0}] eq {c1 c2 c4}}] "([dict get $term cases])"
check "solution report: measures" [expr {[dict get $report coverage] == 1 && [dict get $report consistency] == 1}] "($report)"
# The last line on standard error: none so far.
check "errors: none" [expr {[setcalc::client::errors $engine] eq {}}] "([setcalc::client::errors $engine])"
set status [setcalc::client::stop $engine]
check "stop: exit status 0" [expr {$status == 0}] "($status)"
check "stop: not running" [expr {![setcalc::client::running $engine]}]
setcalc::client::release $engine

# The prime implicant chart handed over, for a cyclic table worked by hand:
# rows 000, 001, 010, 101, 110 and 111 show Y, 011 and 100 do not. The
# primes ~X1*~X3 (0-0), ~X1*~X2 (00-), X2*~X3 (-10), ~X2*X3 (-01), X1*X2
# (11-) and X1*X3 (1-1) each cover the two rows their pattern matches, and
# none is essential, so every one is left to choose; choosing 00-, -10 and
# 1-1 gives that solution.
proc matches {pattern row} {
    foreach p [split $pattern ""] r [split $row ""] {
        if {$p ne "-" && $p ne $r} {
            return 0
        }
    }
    return 1
}
set engine [setcalc::client::start -setcalc $setcalc -timeout 20000]
set rows {}
foreach {config y} {000 1 001 1 010 1 101 1 110 1 111 1 011 0 100 0} {
    lappend rows [concat [split $config ""] $y]
}
setcalc::client::send $engine {SET_TKLGX_ON TT}
set chartLines [lreplace [setcalc::client::minimiseLines 3 $rows {{1MAT 1} {0MAT 0}}] end end "QM PICHART"]
set reply [setcalc::client::request $engine $chartLines {^showPIChart ^showResults}]
check "chart: handed over" [expr {[dict get $reply marker] eq "^showPIChart"}] "($reply)"
set report [setcalc::client::classicReport [concat [dict get $reply lines] [list [dict get $reply marker]]]]
set chart [setcalc::client::piChart [dict get $report chart]]
check "chart: its rows" [expr {[lsort [dict get $chart columns]] eq {000 001 010 101 110 111}}] "([dict get $chart columns])"
set patterns [lmap implicant [dict get $chart implicants] {dict get $implicant pattern}]
check "chart: its implicants" [expr {[lsort $patterns] eq [lsort {0-0 00- -10 -01 11- 1-1}]}] "($patterns)"
foreach implicant [dict get $chart implicants] {
    set pattern [dict get $implicant pattern]
    set expected [lmap column [dict get $chart columns] {matches $pattern $column}]
    check "chart: the rows $pattern covers" [expr {[dict get $implicant covers] eq $expected}] \
        "([dict get $implicant covers], expected $expected)"
}
check "chart: nothing selected yet" [expr {[string trim [join [dict get $chart solution]]] eq ""}] "([dict get $chart solution])"
set reply [setcalc::client::request $engine {{ADDPRIME 00-} {ADDPRIME -10} {ADDPRIME 1-1} PRINTCRISPSOL} {^showResults}]
set solution [setcalc::client::classicSolution [dict get $reply lines]]
check "chart: the solution chosen" [expr {[lsort [lmap term [dict get $solution terms] {lindex $term 0}]] eq [lsort {~X1*~X2 X2*~X3 X1*X3}]}] \
    "($solution)"
# An empty 1 matrix: the minimiser's error, read as such.
set reply [setcalc::client::request $engine [setcalc::client::minimiseLines 3 {{0 0 0 0}} {{1MAT 1} {0MAT 0}}] {^showResults}]
set report [setcalc::client::classicReport [dict get $reply lines]]
check "classic report: the minimiser's error" [string match "*1 Matrix is Empty*" [dict get $report error]] "([dict get $report error])"
check "classic solution: the minimiser's error" [expr {[dict get [setcalc::client::classicSolution [dict get $reply lines]] terms] eq {}}]
check "chart: stop" [expr {[setcalc::client::stop $engine] == 0}]
setcalc::client::release $engine

# --- failures ---------------------------------------------------------------------

# Each fault with the request it hits: the error's kind and message.
set elim [concat [list "elim crisp"] [setcalc::client::dataBlock $data] [setcalc::client::labelBlock $data]]
set tableLine [lindex [split [dict get $data engineLines] \n] 0]
foreach {name fault match text kind pattern} [list \
    "silent engine" stall "elim*" "" TIMEOUT {^setcalc wrote no ENDOFDATA or CANCELED within 1 s \(.+\)$} \
    "engine killed half-way through the truth table" die "*,1,*" "" ENDED {^setcalc ended before it wrote ENDOFDATA or CANCELED} \
    "marker altered" alter ENDOFDATA ENDOFDAT TIMEOUT {^setcalc wrote no ENDOFDATA or CANCELED within 1 s} \
] {
    relayFault $fault $match $text
    set engine [setcalc::client::start -setcalc $relay -script $script -timeout 1000]
    # A line of the engine's own on standard error first: the error names the last.
    # It is waited for, so that the relay's own line cannot cut into it.
    setcalc::client::send $engine {READ}
    for {set wait 0} {$wait < 100 && [lsearch -glob [setcalc::client::errors $engine] "setcalc: READ: *"] < 0} {incr wait} {
        after 20
    }
    lassign [attempt {setcalc::client::request $engine $elim {ENDOFDATA CANCELED}}] code message errorcode elapsed
    check "$name: an error" [expr {$code == 1 && [lrange $errorcode 0 2] eq [list SETCALC ENGINE $kind]}] "($code $errorcode: $message)"
    check "$name: message" [regexp $pattern $message] "($message)"
    set tail [lindex $errorcode 3]
    check "$name: the engine's first line is among its last lines" [expr {[lsearch -glob $tail "setcalc: READ: *"] >= 0}] "($tail)"
    check "$name: the message names the last line" [expr {[string match "* ([lindex $tail end])" $message]}] "($message; $tail)"
    if {$kind eq "TIMEOUT"} {
        check "$name: waited the timeout, not more" [expr {$elapsed >= 1000 && $elapsed < 4000}] "($elapsed ms)"
    }
    check "$name: the engine has ended" [allEnded $env(RELAY_PIDS)]
    check "$name: not running" [expr {![setcalc::client::running $engine]}]
    setcalc::client::release $engine
}

# Replies that do not read as the protocol says: a truth table line and the
# solution heading altered.
foreach {name match text step pattern} [list \
    "truth table line altered" "*,1,*" "1,x,2,1,1.000000,1.000000,1.000000" table {setcalc wrote an unexpected truth table line "1,x,2,} \
    "solution heading altered" "\\*\\* TRUTH TABLE SOLUTION \\*\\*" "** SOLUTION **" solution {setcalc wrote no solution} \
] {
    relayFault alter $match $text
    set engine [setcalc::client::start -setcalc $relay -script $script -timeout 10000]
    lassign [attempt {
        set reply [setcalc::client::request $engine $elim {ENDOFDATA CANCELED}]
        set rows [setcalc::client::withEngine $engine {setcalc::client::truthTableRows $data [dict get $reply lines]}]
        setcalc::client::readUntil $engine {STANDARD CONTINUE}
        setcalc::client::send $engine {SET_TKLGX_ON TT}
        set coded [lmap row $rows {concat [dict get $row engineBits] [dict get $row outcome]}]
        set reply [setcalc::client::request $engine [setcalc::client::minimiseLines 2 $coded {{1MAT 1} {0MAT 0}}] {^showResults}]
        setcalc::client::withEngine $engine {setcalc::client::classicSolution [dict get $reply lines]}
    }] code message errorcode
    check "$name: a reply error" [expr {$code == 1 && [lrange $errorcode 0 2] eq {SETCALC ENGINE REPLY}}] "($code $errorcode: $message)"
    check "$name: message" [regexp $pattern $message] "($message)"
    check "$name: the engine has ended" [allEnded $env(RELAY_PIDS)]
    setcalc::client::release $engine
}

# A cancel while a reply is awaited: the wait ends at once, the engine
# starts again and answers (the relay stalls once only).
relayFault stall "elim*" "" [file join $work stalled-once]
set engine [setcalc::client::start -setcalc $relay -script $script -timeout 20000]
set pidFile $env(RELAY_PIDS)
after 500 [list setcalc::client::cancel $engine]
lassign [attempt {setcalc::client::request $engine $elim {ENDOFDATA CANCELED}}] code message errorcode elapsed
check "cancel: the wait ends" [expr {$code == 1 && [lrange $errorcode 0 2] eq {SETCALC ENGINE CANCELLED} && $elapsed < 5000}] \
    "($code $errorcode: $message, $elapsed ms)"
check "cancel: running again" [setcalc::client::running $engine]
set reply [setcalc::client::request $engine $elim {ENDOFDATA CANCELED}]
check "cancel: the new engine answers" [expr {[llength [setcalc::client::truthTableRows $data [dict get $reply lines]]] == 4}]
set in [open $pidFile]
set started [llength [split [string trim [read $in]] \n]]
close $in
check "cancel: a second engine answered" [expr {$started == 2}] "($started started)"
setcalc::client::readUntil $engine {STANDARD CONTINUE}
check "cancel: stop" [expr {[setcalc::client::stop $engine] == 0}]
check "cancel: every engine has ended" [allEnded $pidFile]
setcalc::client::release $engine

# A stop of an engine that does not read: ended within the grace and a
# moment.
relayFault stall "elim*"
set engine [setcalc::client::start -setcalc $relay -script $script -timeout 20000]
setcalc::client::send $engine $elim
set result [attempt {setcalc::client::stop $engine 500}]
check "stop of a busy engine: returns" [expr {[lindex $result 0] == 0 && [lindex $result 3] < 4000}] "($result)"
check "stop of a busy engine: ended" [allEnded $env(RELAY_PIDS)]
setcalc::client::release $engine

# Progress: while a reply is awaited, the callback gets the engine's latest
# line on standard error.
relayFault stall "elim*"
set seen {}
set engine [setcalc::client::start -setcalc $relay -script $script -timeout 1000 -progress {lappend ::seen}]
attempt {setcalc::client::request $engine $elim {ENDOFDATA CANCELED}}
check "progress: the engine's lines" [expr {[lsearch -glob $seen "setcalc-relay: holding back *"] >= 0}] "($seen)"
setcalc::client::release $engine

# --- analyse ----------------------------------------------------------------------

foreach {name arguments errorcode} [list \
    "no such column" [list -outcome W] {SETCALC DATA} \
    "expectation on no condition" [list -outcome Y -expect {Q 1}] {SETCALC USAGE -expect} \
    "bad consistency" [list -outcome Y -consistency 2] {SETCALC USAGE -consistency} \
    "no such setcalc" [list -outcome Y -setcalc [file join $work nosetcalc]] {SETCALC ENGINE START} \
] {
    lassign [attempt {setcalc::client::analyse $crisp {*}$arguments}] code message code2
    check "analyse, $name: error" [expr {$code == 1 && [lrange $code2 0 [llength $errorcode]-1] eq $errorcode}] "($code $code2: $message)"
}

# The whole analysis, with the search for the complex solution's models
# stalled past its bound: that solution says so and keeps its chart's
# selection, B; the others have their model.
relayFault stall "QMMODELS*" "" [file join $work models-stalled]
lassign [attempt {setcalc::client::analyse $crisp -outcome Y -setcalc $relay -models-time 1}] code report
check "analyse: done" [expr {$code == 0}] "($report)"
if {$code == 0} {
    set complex [dict get $report solutions complex]
    check "analyse: the stopped search says so" [expr {[dict exists $complex models_stopped] && [dict get $complex models] eq {}}] "($complex)"
    check "analyse: the chart's selection" [expr {[dict get $complex formula] eq "B \u2192 Y"}] "([dict get $complex formula])"
    set parsimonious [dict get $report solutions parsimonious]
    check "analyse: the other searches" [expr {![dict exists $parsimonious models_stopped]
                                               && [lmap m [dict get $parsimonious models] {dict get $m terms}] eq {B}}] "($parsimonious)"
    check "analyse: keys" [expr {[dict keys $report] eq {data type outcome conditions cases cases_analysed truth_table solutions}}] \
        "([dict keys $report])"
}
check "analyse: every engine has ended" [allEnded $env(RELAY_PIDS)]

# The intermediate solution that keeps the complex solution's 1 rows has
# its models, searched for once: the searches are the complex and the
# parsimonious solution's. On the rows 111 and 110 (Y) and 000, 010 and 001
# (not Y) the complex solution is A*B and the parsimonious A (the remainders
# 100 and 101 let B go). Expecting A present keeps A*B: dropping B would
# assume A*~B shows Y. Expecting B absent as well makes that assumption
# easy: the intermediate solution is A, a table of its own, searched too.
proc collectSteps {args} {
    if {[llength $args] == 2 && [lindex $args 0] eq "step"} {
        lappend ::steps [lindex $args 1]
    }
}
set remainders [writeFile remainders.csv "A,B,C,Y\n1,1,1,1\n1,1,0,1\n0,0,0,0\n0,1,0,0\n0,0,1,0\n"]
foreach {name path arguments searches intermediate} [list \
    "no expectations" $crisp {-outcome Y} 2 B \
    "A present" $remainders {-outcome Y -expect {A 1}} 2 A*B \
    "A present, B absent" $remainders {-outcome Y -expect {A 1 B 0}} 3 A \
] {
    set steps {}
    lassign [attempt {setcalc::client::analyse $path {*}$arguments -setcalc $setcalc -progress collectSteps}] code report
    check "analyse, $name: done" [expr {$code == 0}] "($report)"
    set found [llength [lsearch -all -exact $steps "finding the minimal models"]]
    check "analyse, $name: $searches searches for minimal models" [expr {$found == $searches}] "($steps)"
    if {$code == 0} {
        set models [lmap m [dict get $report solutions intermediate models] {dict get $m terms}]
        check "analyse, $name: the intermediate solution" [expr {$models eq [list $intermediate]}] "($models)"
    }
}

# Every run above removed its temporary files, whichever way it ended.
set left [glob -nocomplain -tails -directory $runTemp * .*]
check "no temporary file left behind" [expr {[lsearch -all -inline -not -regexp $left {^\.\.?$}] eq {}}] "($left)"

file delete -force $work
if {$failures > 0} {
    exit 1
}
puts "setcalc::client: all checks passed"
