# Times the robustness test of setcalc-analyse: the analysis at the cutoffs
# chosen and at each point of the grid (consistency from the cutoff less
# 0.05 to it plus 0.05 in steps of 0.01, frequency 1 to 3: 33 points), all
# in one setcalc. Two data sets: the example data (12 cases, 4 conditions)
# and a seeded fuzzy set of 5,000 cases and 12 conditions, each case near
# one of 48 configurations (scores within 0.2 of 0 or 1), the outcome
# C1*C2 + C3*~C4 with one case in ten turned round. For each, a single run
# without the grid and a run with it, as a user starts the program; each
# figure is the median of the runs, wall-clock and CPU (user + system, both
# programs) seconds: on a loaded machine the CPU time is the one to compare.
# On the larger set most of a run is setcalc's search for the minimal
# models of the parsimonious solution, over some 4,000 remainders.
#
# usage: tclsh bench/robustness_bench.tcl SETCALC-ANALYSE [SETCALC] [-repeat N]
#   e.g. tclsh bench/robustness_bench.tcl build/setcalc/app/setcalc-analyse

set usage "usage: tclsh bench/robustness_bench.tcl SETCALC-ANALYSE \[SETCALC\] \[-repeat N\]"
set repeat 3
set positional {}
for {set i 0} {$i < [llength $argv]} {incr i} {
    set arg [lindex $argv $i]
    switch -- $arg {
        -repeat {set repeat [lindex $argv [incr i]]}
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
set examples [file join [file dirname [file dirname [file normalize [info script]]]] examples]
set work [file join [expr {[info exists env(TMPDIR)] ? $env(TMPDIR) : "/tmp"}] robustness-bench-[pid]]
file mkdir $work

# Seeded, so that every run reads the same file.
expr {srand(20290)}

# Scores spread evenly over [0, 1] would put the cases in nearly every one
# of the 4,096 configurations, with a complex solution of hundreds of
# terms; data of a study cluster.
proc fuzzyFile {path cases} {
    set prototypes {}
    for {set p 0} {$p < 48} {incr p} {
        set bits {}
        for {set i 0} {$i < 12} {incr i} {
            lappend bits [expr {rand() < 0.5}]
        }
        lappend prototypes $bits
    }
    set out [open $path w]
    fconfigure $out -translation lf
    set names {}
    for {set i 1} {$i <= 12} {incr i} {
        lappend names C$i
    }
    puts $out [join [concat case $names Y] ,]
    for {set row 1} {$row <= $cases} {incr row} {
        set bits [lindex $prototypes [expr {int(rand() * 48)}]]
        set values [lmap bit $bits {format %.2f [expr {$bit ? 0.8 + 0.2 * rand() : 0.2 * rand()}]}]
        lassign $bits a b c d
        set rule [expr {($a && $b) || ($c && !$d)}]
        if {rand() < 0.1} {
            set rule [expr {!$rule}]
        }
        lappend values [format %.2f [expr {$rule ? 0.7 + 0.3 * rand() : 0.3 * rand()}]]
        puts $out "c$row,[join $values ,]"
    }
    close $out
}

source [file join [file dirname [file normalize [info script]]] bench_support.tcl]

set fuzzy [file join $work fuzzy-5000x12.csv]
fuzzyFile $fuzzy 5000
puts "load average: [exec cat /proc/loadavg]"
puts "setcalc-analyse ... --report json, median of $repeat, seconds (cpu: both programs):"
foreach {name file arguments} [list \
    "example data, single run" [file join $examples regions.csv] {--outcome SURVIVAL --consistency 0.85 --expect URBAN=1,LITERATE=1,INDUSTRY=1,STABLE=1} \
    "example data, grid of 33" [file join $examples regions.csv] {--outcome SURVIVAL --consistency 0.85 --expect URBAN=1,LITERATE=1,INDUSTRY=1,STABLE=1 --robustness} \
    "5,000 x 12 fuzzy, single run" $fuzzy {--outcome Y --consistency 0.85 --expect C1=1,C2=1,C3=1,C4=0} \
    "5,000 x 12 fuzzy, grid of 33" $fuzzy {--outcome Y --consistency 0.85 --expect C1=1,C2=1,C3=1,C4=0 --robustness} \
] {
    lassign [timeAnalyse $analyse $setcalc $file [concat $arguments --report json] \
                 [file join $work report.json] [file join $work stderr] $repeat] walls cpus note
    if {$note eq "" && [regexp {"robustness": \{.*"unchanged_share": ([0-9.]+)} [exec cat [file join $work report.json]] -> share]} {
        set note "unchanged share $share"
    }
    reportTimes $name $walls $cpus $note 30
}
file delete -force $work
