# Times setcalc-analyse reading large data files, and whole runs on them.
# Three seeded files: 100,000 crisp cases of 16 conditions and the outcome
# A*B + C*~D (17 columns); just under 16 MiB of fuzzy cases named in a first
# column (every seventh name quoted, with a comma and a letter beyond
# ASCII), 12 conditions and an outcome; just under 16 MiB of fuzzy values
# alone. Reading alone is setcalc::client::readData (the front end's reader,
# with its checks and the engine's data block) in this interpreter; a whole
# run is the program as a user starts it. Each figure is the median
# of the runs, wall-clock and CPU (user + system) seconds: on a loaded
# machine the CPU time is the one to compare.
#
# Whole runs take 8 or 12 of the conditions: on all 16 the 100,000 cases
# leave a quarter of the configurations as remainders, and the engine's
# report of a complex solution of some 68,000 terms takes far longer than
# the reading.
#
# With -research 1, also the runs at research scale, once each, with the
# default options and with --models-time 3: 12 fuzzy conditions of 10,000
# cases (uniform scores of two decimals, the outcome above with noise of
# 0.15) and the 100,000 crisp cases on all 16 conditions. Both take minutes.
#
# usage: tclsh bench/frontend_csv_bench.tcl SETCALC-ANALYSE [SETCALC] [-repeat N] [-whole 0|1] [-research 0|1]
#   e.g. tclsh bench/frontend_csv_bench.tcl build/setcalc/app/setcalc-analyse

set usage "usage: tclsh bench/frontend_csv_bench.tcl SETCALC-ANALYSE \[SETCALC\] \[-repeat N\] \[-whole 0|1\] \[-research 0|1\]"
set repeat 3
set whole 1
set research 0
set positional {}
for {set i 0} {$i < [llength $argv]} {incr i} {
    set arg [lindex $argv $i]
    switch -- $arg {
        -repeat {set repeat [lindex $argv [incr i]]}
        -whole {set whole [lindex $argv [incr i]]}
        -research {set research [lindex $argv [incr i]]}
        default {lappend positional $arg}
    }
}
if {[llength $positional] < 1 || ![string is integer -strict $repeat] || $repeat < 1} {
    puts stderr $usage
    exit 2
}
lassign $positional analyse setcalc
set analyse [file normalize $analyse]
if {$setcalc eq ""} {
    set setcalc [file join [file dirname $analyse] setcalc]
}
set work [file join [expr {[info exists env(TMPDIR)] ? $env(TMPDIR) : "/tmp"}] frontend-csv-bench-[pid]]
file mkdir $work

# Seeded, so that every run reads the same files.
expr {srand(20270)}

proc crispFile {path} {
    set out [open $path w]
    fconfigure $out -translation lf
    set names {}
    for {set i 1} {$i <= 16} {incr i} {
        lappend names C$i
    }
    puts $out [join [concat $names Y] ,]
    for {set row 0} {$row < 100000} {incr row} {
        set values {}
        for {set i 0} {$i < 16} {incr i} {
            lappend values [expr {rand() < 0.5 ? 1 : 0}]
        }
        lassign $values a b c d
        lappend values [expr {($a && $b) || ($c && !$d)}]
        puts $out [join $values ,]
    }
    close $out
}

# Just under 16 MiB, the most a data file may hold (or `cases` rows): fuzzy
# scores of two decimals, the outcome max(min(C1, C2), min(C3, 1 - C4)) with
# noise.
proc fuzzyFile {path named {cases 0}} {
    set limit [expr {(16 << 20) - 200}]
    set out [open $path w]
    fconfigure $out -translation lf -encoding utf-8
    set names {}
    for {set i 1} {$i <= 12} {incr i} {
        lappend names C$i
    }
    set header [join [concat [expr {$named ? "case" : {}}] $names Y] ,]
    puts $out $header
    set size [expr {[string length $header] + 1}]
    for {set row 1} {1} {incr row} {
        set values {}
        for {set i 0} {$i < 12} {incr i} {
            lappend values [format %.2f [expr {rand()}]]
        }
        lassign $values a b c d
        set y [expr {max(min($a, $b), min($c, 1.0 - $d)) + 0.3 * rand() - 0.15}]
        lappend values [format %.2f [expr {min(1.0, max(0.0, $y))}]]
        set line [join $values ,]
        set bytes [string length $line]
        if {$named} {
            # The letter beyond ASCII takes two bytes.
            set name [expr {$row % 7 == 0 ? "\"\u010capek, $row\"" : "case $row"}]
            set line "$name,$line"
            incr bytes [expr {[string length $name] + 1 + ($row % 7 == 0)}]
        }
        incr size [expr {$bytes + 1}]
        if {$size > $limit || ($cases > 0 && $row > $cases)} break
        puts $out $line
    }
    close $out
}

source [file join [file dirname [file normalize [info script]]] bench_support.tcl]

proc report {name walls cpus {note ""}} {
    reportTimes $name $walls $cpus $note 26
}

set crisp [file join $work crisp-100000x17.csv]
set named [file join $work fuzzy-16MiB-named.csv]
set plain [file join $work fuzzy-16MiB.csv]
puts "generating the files in $work"
crispFile $crisp
fuzzyFile $named 1
fuzzyFile $plain 0
foreach file [list $crisp $named $plain] {
    puts [format "  %-26s %9d bytes" [file tail $file] [file size $file]]
}
puts "load average: [exec cat /proc/loadavg]"

# The front end's procedures, without its main part, and its library.
source $analyse

puts "reading alone (readData), median of $repeat, seconds:"
foreach file [list $crisp $named $plain] {
    set walls {}
    set cpus {}
    for {set r 0} {$r < $repeat} {incr r} {
        set cpu [lindex [cpuTimes] 0]
        set start [clock microseconds]
        set data [setcalc::client::readData $file {outcome Y}]
        lappend walls [expr {([clock microseconds] - $start) / 1e6}]
        lappend cpus [expr {[lindex [cpuTimes] 0] - $cpu}]
        unset data
    }
    report [file tail $file] $walls $cpus
}

if {$whole} {
    puts "whole runs (setcalc-analyse ... --report json), median of $repeat, seconds (cpu: both programs):"
    foreach {name file arguments} [list \
        "crisp, 8 conditions" $crisp {--outcome Y --conditions C1,C2,C3,C4,C5,C6,C7,C8} \
        "16 MiB named, 8 conditions" $named {--outcome Y --conditions C1,C2,C3,C4,C5,C6,C7,C8} \
        "crisp, 12 conditions" $crisp {--outcome Y --conditions C1,C2,C3,C4,C5,C6,C7,C8,C9,C10,C11,C12 --models-time 10} \
    ] {
        lassign [timeAnalyse $analyse $setcalc $file [concat $arguments --report json] \
                     [file join $work report.json] [file join $work stderr] $repeat] walls cpus note
        report $name $walls $cpus $note
    }
}
if {$research} {
    set fuzzy [file join $work fuzzy-10000x13.csv]
    fuzzyFile $fuzzy 0 10000
    puts "research scale (setcalc-analyse ..., text report), one run each, seconds (cpu: both programs):"
    foreach {name file arguments} [list \
        "fuzzy 12 x 10,000" $fuzzy {--outcome Y} \
        "fuzzy 12 x 10,000, 3 s" $fuzzy {--outcome Y --models-time 3} \
        "crisp 16 x 100,000" $crisp {--outcome Y} \
        "crisp 16 x 100,000, 3 s" $crisp {--outcome Y --models-time 3} \
    ] {
        lassign [timeAnalyse $analyse $setcalc $file $arguments [file join $work report.txt] [file join $work stderr]] \
            walls cpus note
        report $name $walls $cpus $note
    }
}
file delete -force $work
