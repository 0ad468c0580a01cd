# Runs the example analysis (examples/analysis.tcl) against the real setcalc
# and checks what it prints: the solutions against a hand minimisation of the
# coded truth table, and every coverage, consistency, cutoff and member case
# against a calculation of its own from examples/regions.csv.
#
# usage: tclsh tests/examples/analysis_test.tcl PATH-TO-SETCALC

set root [file dirname [file dirname [file dirname [file normalize [info script]]]]]
set setcalc [lindex $argv 0]
set failures 0

proc check {what ok {detail ""}} {
    if {!$ok} {
        incr ::failures
        puts stderr "FAILED: $what $detail"
    }
}

if {[catch {exec [info nameofexecutable] [file join $root examples analysis.tcl] $setcalc 2>@1} output]} {
    puts stderr "the example analysis failed:\n$output"
    exit 1
}

# --- an independent calculation on the example data ---------------------------

set in [open [file join $root examples regions.csv] r]
set names [split [gets $in] ,]
set cases {}
while {[gets $in line] >= 0} {
    if {$line ne ""} {
        lappend cases [split $line ,]
    }
}
close $in
set outcomeColumn [lsearch -exact $names SURVIVAL]

# The engine keeps memberships in single precision; rounding each value and
# each 1 - x the same way makes membership ties and the 0.5 test come out
# alike. Sums stay in double precision.
proc f32 {x} {
    binary scan [binary format f $x] f y
    return $y
}

proc value {case name} {
    return [f32 [lindex $case [lsearch -exact $::names $name]]]
}

# Membership of a case in a conjunction such as URBAN*~STABLE.
proc termMembership {term case} {
    set m 1.0
    foreach literal [split $term *] {
        if {[string index $literal 0] eq "~"} {
            set x [f32 [expr {1.0 - [value $case [string range $literal 1 end]]}]]
        } else {
            set x [value $case $literal]
        }
        set m [expr {min($m, $x)}]
    }
    return $m
}

proc solutionMembership {terms case} {
    set m 0.0
    foreach term $terms {
        set m [expr {max($m, [termMembership $term $case])}]
    }
    return $m
}

# Returns {raw unique consistency} for each term and {coverage consistency} for the whole.
proc measures {terms} {
    set y 0.0
    foreach case $::cases {
        set y [expr {$y + [value $case SURVIVAL]}]
    }
    set covered 0.0
    set total 0.0
    foreach case $::cases {
        set s [solutionMembership $terms $case]
        set covered [expr {$covered + min($s, [value $case SURVIVAL])}]
        set total [expr {$total + $s}]
    }
    set result {}
    foreach term $terms {
        set sx 0.0
        set sxy 0.0
        set rest 0.0
        set others [lsearch -all -inline -not -exact $terms $term]
        foreach case $::cases {
            set outcome [value $case SURVIVAL]
            set x [termMembership $term $case]
            set sx [expr {$sx + $x}]
            set sxy [expr {$sxy + min($x, $outcome)}]
            set rest [expr {$rest + min([solutionMembership $others $case], $outcome)}]
        }
        lappend result [list [expr {$sxy / $y}] [expr {($covered - $rest) / $y}] [expr {$sxy / $sx}]]
    }
    return [list $result [list [expr {$covered / $y}] [expr {$covered / $total}]]]
}

# Member cases of a term above 0.5, greatest membership first, ties in data
# order (lsort is stable).
proc members {term} {
    set found {}
    set index 0
    foreach case $::cases {
        set m [termMembership $term $case]
        if {$m > 0.5} {
            lappend found [list [lindex $case 0] $m $index]
        }
        incr index
    }
    set names {}
    foreach member [lsort -real -decreasing -index 1 $found] {
        lappend names [lindex $member 0]
    }
    return $names
}

proc close6 {printed expected} {
    return [expr {abs($printed - $expected) <= 5e-6}]
}

# --- what the example printed -------------------------------------------------

proc section {title} {
    set start [string first "== $title ==\n" $::output]
    if {$start < 0} {
        check "section \"$title\" is printed" 0
        return {}
    }
    set text [string range $::output [expr {$start + [string length "== $title ==\n"]}] end]
    set next [string first "\n== " $text]
    if {$next >= 0} {
        set text [string range $text 0 $next]
    }
    return [split $text \n]
}

proc checkSolution {title kind terms} {
    set lines [section $title]
    check "$title: title line" [expr {[lsearch -exact $lines "--- $kind SOLUTION ---"] >= 0}]
    # Cutoffs of the editor: the smallest kept count is 1; the lowest raw
    # consistency among rows coded 1 is that of ~URBAN*LITERATE*INDUSTRY*~STABLE.
    check "$title: frequency cutoff" [expr {[lsearch -exact $lines "frequency cutoff: 1.000000"] >= 0}]
    set cutoff [lsearch -inline -glob $lines "consistency cutoff: *"]
    lassign [measures {~URBAN*LITERATE*INDUSTRY*~STABLE}] rowMeasures
    set rowConsistency [lindex $rowMeasures 0 2]
    check "$title: consistency cutoff" [close6 [lindex $cutoff end] $rowConsistency] "($cutoff, expected $rowConsistency)"

    lassign [measures $terms] expected solution
    set rule [lsearch -exact $lines "[string repeat { } [expr {5 + [tcl::mathfunc::max {*}[lmap t $terms {string length $t}]]}]][string repeat {----------  } 3]"]
    check "$title: report header" [expr {$rule >= 0}]
    set row [expr {$rule + 1}]
    foreach term $terms measure $expected {
        set line [lindex $lines $row]
        incr row
        set fields [regexp -inline -all {\S+} $line]
        check "$title: term $term" [expr {[lindex $fields 0] eq $term}] "(line \"$line\")"
        foreach printed [lrange $fields 1 end] want $measure name {raw unique consistency} {
            check "$title: $name of $term" [close6 $printed $want] "(printed $printed, expected $want)"
        }
    }
    set coverageLine [lindex $lines $row]
    set consistencyLine [lindex $lines [expr {$row + 1}]]
    check "$title: solution coverage" [expr {[regexp {^solution coverage: (\S+)$} $coverageLine -> c] && [close6 $c [lindex $solution 0]]}] "(\"$coverageLine\", expected [lindex $solution 0])"
    check "$title: solution consistency" [expr {[regexp {^solution consistency: (\S+)$} $consistencyLine -> c] && [close6 $c [lindex $solution 1]]}] "(\"$consistencyLine\", expected [lindex $solution 1])"

    foreach term $terms {
        set want [members $term]
        set prefix "Cases with greater than 0.5 membership in term $term: "
        set start [lsearch -glob $lines "$prefix*"]
        if {[llength $want] == 0} {
            check "$title: no cases in $term" [expr {[lsearch -exact $lines "No cases with greater than 0.5 membership in term $term"] >= 0}]
            continue
        }
        set text [string range [lindex $lines $start] [string length $prefix] end]
        while {$start >= 0 && [string match "  *" [lindex $lines [incr start]]]} {
            append text [lindex $lines $start]
        }
        set got [regexp -inline -all {[A-Za-z]+(?= \()} $text]
        check "$title: cases of $term" [expr {$got eq $want}] "(printed $got, expected $want)"
    }
    return $lines
}

# The coded truth table (conditions U, L, I, S): rows 1111, 1110 and 0110
# show the outcome; 0000, 0100, 0001 and 0101 do not; the other nine
# configurations have no cases. Without remainders 1111 + 1110 give
# U*L*I and 1110 + 0110 give L*I*~S, each the only cover of one row. With the
# remainders as don't cares every configuration with U or I is true, so the
# prime implicants are U and I, and I alone covers all three rows. With all
# four conditions expected present, L*I*~S loses ~S, and U*L*I + L*I
# minimise to L*I.
checkSolution "Complex solution" COMPLEX {URBAN*LITERATE*INDUSTRY LITERATE*INDUSTRY*~STABLE}
checkSolution "Parsimonious solution" PARSIMONIOUS {INDUSTRY}
set lines [checkSolution "Intermediate solution" INTERMEDIATE {LITERATE*INDUSTRY}]
set at [lsearch -exact $lines "Assumptions:"]
check "assumptions" [expr {$at >= 0 && [lrange $lines [expr {$at + 1}] [expr {$at + 4}]] eq
                           {{URBAN (present)} {LITERATE (present)} {INDUSTRY (present)} {STABLE (present)}}}]

if {$failures > 0} {
    puts stderr "--- output of the example analysis ---\n$output"
    exit 1
}
puts "example analysis: all checks passed"
