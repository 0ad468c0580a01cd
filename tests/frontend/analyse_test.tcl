# Runs setcalc-analyse on small CSV files written here and checks its reports
# against solutions minimised by hand and measures computed here, and its
# one-line messages and exit status for bad input, bad command lines, a
# failing setcalc and a standard output that takes nothing; no run may leave
# a temporary file behind.
#
# usage: tclsh tests/frontend/analyse_test.tcl PATH-TO-SETCALC-ANALYSE PATH-TO-SETCALC

package require json

lassign $argv analyse setcalc
source [file join [file dirname [file normalize [info script]]] test_support.tcl]
testWorkFolder analyse-test

# A file of the bytes given, whatever their encoding.
proc writeBytes {name bytes} {
    set path [file join $::work $name]
    set out [open $path wb]
    puts -nonewline $out $bytes
    close $out
    return $path
}

# Runs setcalc-analyse; returns {status stdout stderr}.
proc run {args} {
    return [runWith $::setcalc {*}$args]
}

# Runs setcalc-analyse with the engine given; returns {status stdout stderr}.
proc runWith {engine args} {
    set outFile [file join $::work stdout]
    set errFile [file join $::work stderr]
    set status 0
    if {[catch {exec [info nameofexecutable] $::analyse {*}$args --setcalc $engine > $outFile 2> $errFile} message options]} {
        set code [lindex [dict get $options -errorcode] 0]
        set status [expr {$code eq "CHILDSTATUS" ? [lindex [dict get $options -errorcode] 2] : -1}]
    }
    return [list $status [readFile $outFile] [readFile $errFile]]
}

# Whether `err` is one line of setcalc-analyse matching `pattern`.
proc oneLine {err pattern} {
    set lines [split [string trimright $err \n] \n]
    return [expr {[llength $lines] == 1 && [regexp "^setcalc-analyse: (?:$pattern)" [lindex $lines 0]]}]
}

proc runJson {args} {
    lassign [run {*}$args --report json] status out err
    check "[lindex $args 0] [lrange $args 1 end]: exit status 0" [expr {$status == 0}] "(status $status, stderr: $err)"
    # Measures keep the six decimals setcalc prints.
    foreach {-> key value} [regexp -all -inline {"(raw_coverage|unique_coverage|consistency|coverage|raw_consistency|pri)": ([^,\}\]]+)} $out] {
        check "JSON $key printed with six decimals" [regexp {^(null|-?[0-9]+\.[0-9]{6})$} $value] "($value)"
    }
    if {[catch {json::json2dict $out} report]} {
        check "the JSON report parses" 0 "($report)\n$out"
        return {}
    }
    return $report
}

proc close6 {printed expected} {
    return [expr {$printed ne "" && $printed ne "null" && abs($printed - $expected) <= 5e-6}]
}

# --- an independent calculation -------------------------------------------------

# The engine keeps memberships in single precision; rounding each value and
# each 1 - x the same way makes ties and the 0.5 test come out alike.
proc f32 {x} {
    binary scan [binary format f $x] f y
    return $y
}

# cases: list of dicts column -> value (complete cases only).
proc literalValue {case literal} {
    if {[string index $literal 0] eq "~"} {
        return [f32 [expr {1.0 - [f32 [dict get $case [string range $literal 1 end]]]}]]
    }
    return [f32 [dict get $case $literal]]
}

proc termMembership {term case} {
    set m 1.0
    foreach literal [split $term *] {
        set m [expr {min($m, [literalValue $case $literal])}]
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

# {raw unique consistency} per term and {coverage consistency} of the solution.
proc measures {cases outcome terms} {
    set y 0.0
    foreach case $cases {
        set y [expr {$y + [literalValue $case $outcome]}]
    }
    set covered 0.0
    set total 0.0
    foreach case $cases {
        set s [solutionMembership $terms $case]
        set covered [expr {$covered + min($s, [literalValue $case $outcome])}]
        set total [expr {$total + $s}]
    }
    set result {}
    foreach term $terms {
        set sx 0.0
        set sxy 0.0
        set rest 0.0
        set others [lsearch -all -inline -not -exact $terms $term]
        foreach case $cases {
            set out [literalValue $case $outcome]
            set x [termMembership $term $case]
            set sx [expr {$sx + $x}]
            set sxy [expr {$sxy + min($x, $out)}]
            set rest [expr {$rest + min([solutionMembership $others $case], $out)}]
        }
        lappend result [list [expr {$sxy / $y}] [expr {($covered - $rest) / $y}] [expr {$sxy / $sx}]]
    }
    return [list $result [list [expr {$covered / $y}] [expr {$covered / $total}]]]
}

# Cases above 0.5 in a term, greatest membership first, ties in data order.
proc members {cases term} {
    set found {}
    set index 0
    foreach case $cases {
        set m [termMembership $term $case]
        if {$m > 0.5} {
            lappend found [list [dict get $case name] $m $index]
        }
        incr index
    }
    return [lmap member [lsort -real -decreasing -index 1 $found] {lindex $member 0}]
}

# Raw consistency of a configuration given as {literal ...}.
proc rowConsistency {cases outcome literals} {
    set sx 0.0
    set sxy 0.0
    set n 0
    foreach case $cases {
        set x [termMembership [join $literals *] $case]
        set sx [expr {$sx + $x}]
        set sxy [expr {$sxy + min($x, [literalValue $case $outcome])}]
        incr n [expr {$x > 0.5}]
    }
    return [list $n [expr {$sxy / $sx}]]
}

# Checks one solution of a JSON report: the terms (as a set, with their
# groups) and every measure and member list against the calculation here.
proc checkSolution {title report kind cases outcome terms {groups {}}} {
    set solution [dict get $report solutions $kind]
    set printed [dict create]
    foreach term [dict get $solution terms] {
        dict set printed [dict get $term term] $term
    }
    check "$title $kind: terms" [expr {[lsort [dict keys $printed]] eq [lsort $terms]}] \
        "(printed [dict keys $printed], expected $terms)"
    lassign [measures $cases $outcome $terms] expected whole
    foreach term $terms want $expected {
        if {![dict exists $printed $term]} continue
        set got [dict get $printed $term]
        foreach key {raw_coverage unique_coverage consistency} value $want {
            check "$title $kind: $key of $term" [close6 [dict get $got $key] $value] "(printed [dict get $got $key], expected $value)"
        }
        set wantGroup [expr {[dict exists $groups $term] ? [dict get $groups $term] : ""}]
        set gotGroup [expr {[dict exists $got group] ? [dict get $got group] : ""}]
        check "$title $kind: group of $term" [expr {$gotGroup eq $wantGroup}] "(printed \"$gotGroup\", expected \"$wantGroup\")"
        check "$title $kind: cases of $term" [expr {[dict get $got cases] eq [members $cases $term]}] \
            "(printed [dict get $got cases], expected [members $cases $term])"
    }
    check "$title $kind: coverage" [close6 [dict get $solution coverage] [lindex $whole 0]]
    check "$title $kind: consistency" [close6 [dict get $solution consistency] [lindex $whole 1]]
}

# --- crisp data, labels with commas and quotes, missing values --------------------

# Names with commas, quotes and a letter beyond ASCII.
# Configurations (A B C): 110 twice, 111 and 101 show Y; 011, 000, 100 and 001
# do not; 010 has no case. Two cases are missing a value.
set capek "\u010capek"
set crisp [writeFile crisp.csv [string map [list CAPEK $capek] [join {
    {name,A,B,C,Y}
    {"Smith, J.",1,1,0,1}
    {"Jones, K.",1,1,0,1}
    {CAPEK,1,1,1,1}
    {Dale,0,1,1,0}
    {Eyre,0,0,0,0}
    {Ford,1,0,0,0}
    {Gray,0,0,1,0}
    {Hale,,1,1,1}
    {Ives,1,1,0,99}
    {"He said ""hi""",1,0,1,1}
} \n]]\n]
set crispCases {}
foreach {name a b c y} [string map [list CAPEK $capek] {{Smith, J.} 1 1 0 1 {Jones, K.} 1 1 0 1 CAPEK 1 1 1 1 Dale 0 1 1 0
    Eyre 0 0 0 0 Ford 1 0 0 0 Gray 0 0 1 0 {He said "hi"} 1 0 1 1}] {
    lappend crispCases [dict create name $name A $a B $b C $c Y $y]
}

set report [runJson $crisp --outcome Y --conditions A,B,C --expect A=1,B=1,C=1]
if {$report ne {}} {
    check "crisp: type" [expr {[dict get $report type] eq "crisp"}]
    check "crisp: cases" [expr {[dict get $report cases] == 10 && [dict get $report cases_analysed] == 8}]
    check "crisp: conditions" [expr {[dict get $report conditions] eq {A B C}}]
    # Seven configurations have cases; raw consistency 1 for those showing Y, 0 otherwise.
    set table [dict create]
    foreach row [dict get $report truth_table] {
        dict set table [dict get $row config] $row
    }
    check "crisp: truth table rows" [expr {[lsort [dict keys $table]] eq {000 001 011 100 101 110 111}}] "([dict keys $table])"
    foreach {config n outcome} {110 2 1 111 1 1 101 1 1 011 1 0 000 1 0 100 1 0 001 1 0} {
        if {![dict exists $table $config]} continue
        set row [dict get $table $config]
        check "crisp: row $config" [expr {[dict get $row n] == $n && [dict get $row outcome] == $outcome
                                          && [dict get $row raw_consistency] == $outcome
                                          && [dict get $row pri] == $outcome && [dict get $row sym] == $outcome}] "($row)"
    }
    # 110, 111 and 101 minimise to A*B + A*C, each the only cover of one row.
    checkSolution crisp $report complex $crispCases Y {A*B A*C}
    # With 010 as a don't care B*~C is prime too; A*C alone covers 101, and
    # 110 is left to A*B or B*~C: the chart leaves that choice.
    checkSolution crisp $report parsimonious $crispCases Y {A*C A*B B*~C} {A*B 1 B*~C 1}
    # Every complex term is itself parsimonious: the intermediate solution is the complex one.
    checkSolution crisp $report intermediate $crispCases Y {A*B A*C}
    check "crisp: assumptions" [expr {[dict get $report solutions intermediate assumptions] eq {{A (present)} {B (present)} {C (present)}}}] \
        "([dict get $report solutions intermediate assumptions])"
    check "crisp: cutoffs" [expr {[dict get $report solutions complex frequency_cutoff] == 1
                                  && [dict get $report solutions complex consistency_cutoff] == 1}]
}

# The same with C given negated: its truth table column turns round, the
# expectation on ~C means C absent; the solutions name C as before.
set report [runJson $crisp --outcome Y --conditions A,B,~C --expect ~C=1]
if {$report ne {}} {
    set configs [lsort [lmap row [dict get $report truth_table] {dict get $row config}]]
    check "negated condition: truth table" [expr {$configs eq [lsort {111 110 100 010 001 101 000}]}] "($configs)"
    check "negated condition: row 111 is A*B*~C" [expr {[lsearch -exact [lmap row [dict get $report truth_table] {
        expr {[dict get $row config] eq "111" ? [dict get $row n] : ""}}] 2] >= 0}]
    checkSolution "negated condition" $report complex $crispCases Y {A*B A*C}
    check "negated condition: assumption" [expr {[dict get $report solutions intermediate assumptions] eq {{~C (present)}}}] \
        "([dict get $report solutions intermediate assumptions])"
}

# Text and markdown reports carry the same formulas, the label with its comma,
# and the choice the chart leaves.
lassign [run $crisp --outcome Y --conditions A,B,C] status text err
check "text report: status" [expr {$status == 0}] "($err)"
check "text report: complex formula" [expr {[string first "M1: A*B + A*C \u2192 Y" $text] >= 0 || [string first "M1: A*C + A*B \u2192 Y" $text] >= 0}] "\n$text"
check "text report: alternatives" [expr {[regexp {the chart's selection: A\*C \+ \((A\*B \| B\*~C|B\*~C \| A\*B)\)} $text]}] "\n$text"
check "text report: label with comma" [expr {[string first "Smith, J. (1, 1)" $text] >= 0}]
check "text report: missing values" [expr {[string first "Cases: 8 analysed of 10 (2 left out for a missing value)" $text] >= 0}]
lassign [run $crisp --outcome Y --report markdown] status text err
check "markdown report" [expr {$status == 0 && [string first "## Parsimonious solution" $text] >= 0
                               && [string first "| term | raw coverage | unique coverage | consistency |" $text] >= 0}] "($err)\n$text"
# Without --conditions every column but the outcome and the names is a condition.
set report [runJson $crisp --outcome Y]
if {$report ne {}} {
    check "default conditions" [expr {[dict get $report conditions] eq {A B C}}]
}

# --- minimal models ------------------------------------------------------------------

# The models of a JSON solution as sorted lists of sorted terms; their
# measures checked against the calculation here, each model a solution.
proc checkModels {title report kind cases outcome expected} {
    set models [dict get $report solutions $kind models]
    set got [lsort [lmap model $models {lsort [dict get $model terms]}]]
    set want [lsort [lmap model $expected {lsort $model}]]
    check "$title $kind: minimal models" [expr {$got eq $want}] "(printed $got, expected $want)"
    check "$title $kind: models named M1 …" [expr {[lmap model $models {dict get $model name}] eq
                                                  [lmap i [lseq [llength $models]] {string cat M [incr i]}]}]
    foreach model $models {
        lassign [measures $cases $outcome [dict get $model terms]] -> whole
        check "$title $kind: coverage of [dict get $model terms]" [close6 [dict get $model coverage] [lindex $whole 0]] \
            "(printed [dict get $model coverage], expected [lindex $whole 0])"
        check "$title $kind: consistency of [dict get $model terms]" [close6 [dict get $model consistency] [lindex $whole 1]] \
            "(printed [dict get $model consistency], expected [lindex $whole 1])"
    }
}

proc lseq {n} {
    set result {}
    for {set i 0} {$i < $n} {incr i} {
        lappend result $i
    }
    return $result
}

# The crisp data above: the complex chart has one cover; with 010 as a don't
# care, 110 is covered by A*B or by B*~C, 101 only by A*C: two models.
set report [runJson $crisp --outcome Y --conditions A,B,C --expect A=1,B=1,C=1]
if {$report ne {}} {
    checkModels crisp $report complex $crispCases Y {{A*B A*C}}
    checkModels crisp $report parsimonious $crispCases Y {{A*B A*C} {A*C B*~C}}
    checkModels crisp $report intermediate $crispCases Y {{A*B A*C}}
}

# A cyclic chart, worked by hand: 000, 001, 010, 101, 110 and 111 show Y,
# 011 and 100 do not. The primes ~A*~B, ~A*~C, ~B*C, B*~C, A*C and A*B each
# cover two rows and every row lies under two of them; the fewest that cover
# all six are three, in exactly two ways.
set cyclicCases {}
set lines {name,A,B,C,Y}
set i 0
# Case c9 (000 again, without Y) makes row 000 consistent at 0.5 only: with
# the threshold 0.4 it still shows Y, and every model carries that case.
foreach {a b c y} {0 0 0 1  0 0 1 1  0 1 0 1  1 0 1 1  1 1 0 1  1 1 1 1  0 1 1 0  1 0 0 0  0 0 0 0} {
    lappend lines "c[incr i],$a,$b,$c,$y"
    lappend cyclicCases [dict create name c$i A $a B $b C $c Y $y]
}
set cyclic [writeFile cyclic.csv [join $lines \n]\n]
set report [runJson $cyclic --outcome Y --consistency 0.4]
if {$report ne {}} {
    checkModels cyclic $report complex $cyclicCases Y {{~A*~B B*~C A*C} {~A*~C ~B*C A*B}}
}
lassign [run $cyclic --outcome Y --consistency 0.4] status text err
check "text report: one line per model" [expr {[regexp {M1: [^\n]+ \u2192 Y +coverage [0-9.]+ +consistency 0\.[0-9]{6}\n +M2: } $text]}] "\n$text"

# --- subset/superset and coincidence ---------------------------------------------------

# The combined score: the calibrated cube of the consistency (anchors 0.72,
# 0.34, 0.125, rounded to two decimals) times the raw coverage, square root.
proc calibrate {v} {
    set c [f32 0.34]
    set range [expr {$v >= $c ? [f32 0.72] - $c : $c - [f32 0.125]}]
    set l [expr {3.0 / $range * ($v - $c)}]
    set p [expr {exp($l) / (1.0 + exp($l))}]
    return [expr {int($p * 100 + 0.5) * 0.01}]
}

# Every conjunction of the given literals, with its measures as sufficient
# for the outcome over the complete cases.
proc combinations {literals} {
    set result {}
    set n [llength $literals]
    for {set mask 1} {$mask < (1 << $n)} {incr mask} {
        set combination {}
        for {set i 0} {$i < $n} {incr i} {
            if {$mask & (1 << $i)} {
                lappend combination [lindex $literals $i]
            }
        }
        lappend result $combination
    }
    return $result
}

# The subset/superset rows of a JSON report against every conjunction of
# `literals`, measured here over the complete cases.
proc checkSubSuper {title report cases outcome literals} {
    set rows [dict get $report subsuper]
    set printed [dict create]
    set previous 99
    foreach row $rows {
        dict set printed [dict get $row term] $row
        set size [llength [split [dict get $row term] *]]
        check "$title subsuper: the most literals first" [expr {$size <= $previous}] "([dict get $row term])"
        set previous $size
    }
    set expected [lmap c [combinations $literals] {join $c *}]
    check "$title subsuper: every conjunction" [expr {[lsort [dict keys $printed]] eq [lsort $expected]}] "([dict keys $printed])"
    set y 0.0
    foreach case $cases {
        set y [expr {$y + [literalValue $case $outcome]}]
    }
    foreach term $expected {
        if {![dict exists $printed $term]} continue
        set sx 0.0
        set sxy 0.0
        foreach case $cases {
            set x [termMembership $term $case]
            set sx [expr {$sx + $x}]
            set sxy [expr {$sxy + min($x, [literalValue $case $outcome])}]
        }
        set consistency [f32 [expr {$sxy / $sx}]]
        set coverage [f32 [expr {$sxy / $y}]]
        set combined [expr {sqrt([calibrate [f32 [expr {$consistency ** 3}]]] * $coverage)}]
        set row [dict get $printed $term]
        check "$title subsuper $term" [expr {[close6 [dict get $row consistency] $consistency] && [close6 [dict get $row coverage] $coverage]
                                             && [close6 [dict get $row combined] $combined]}] "($row, expected $consistency $coverage $combined)"
    }
}

# The coincidence rows of a JSON report against every combination of two or
# more of `literals`, each over the cases that have all its columns.
proc checkCoincidence {title report cases literals} {
    set printed [dict create]
    foreach item [dict get $report coincidence] {
        dict set printed [lsort [dict get $item sets]] [dict get $item coincidence]
    }
    set expected [lsearch -all -inline -regexp [combinations $literals] { }]
    check "$title coincidence: every combination" [expr {[lsort [dict keys $printed]] eq [lsort [lmap c $expected {lsort $c}]]}] "([dict keys $printed])"
    set sizes [lmap item [dict get $report coincidence] {llength [dict get $item sets]}]
    check "$title coincidence: the largest first" [expr {$sizes eq [lsort -integer -decreasing $sizes]}] "($sizes)"
    foreach combination $expected {
        set low 0.0
        set high 0.0
        foreach case $cases {
            set values {}
            foreach literal $combination {
                if {![dict exists $case [string trimleft $literal ~]]} {
                    set values {}
                    break
                }
                lappend values [literalValue $case $literal]
            }
            if {$values eq {}} continue
            set low [expr {$low + [tcl::mathfunc::min 1.0 {*}$values]}]
            set high [expr {$high + [tcl::mathfunc::max 0.0 {*}$values]}]
        }
        set key [lsort $combination]
        check "$title coincidence of $combination" [expr {[dict exists $printed $key]
                                                          && abs([dict get $printed $key] - $low / $high) <= 5e-6}] \
            "(printed [expr {[dict exists $printed $key] ? [dict get $printed $key] : "none"}], expected [expr {$low / $high}])"
    }
}

set report [runJson $crisp --outcome Y --conditions A,~B,C --subsuper --coincidence]
if {$report ne {}} {
    checkSubSuper crisp $report $crispCases Y {A ~B C}
    # Hale lacks A and Ives lacks Y: each counts in the combinations without them.
    set allCases $crispCases
    lappend allCases [dict create name Hale B 1 C 1 Y 1] [dict create name Ives A 1 B 1 C 0]
    check "crisp coincidence: eleven combinations" [expr {[llength [dict get $report coincidence]] == 11}]
    checkCoincidence crisp $report $allCases {Y A ~B C}
}
lassign [run $crisp --outcome Y --subsuper --coincidence --report markdown] status text err
check "markdown: subset/superset and coincidence sections" [expr {$status == 0 && [string first "## Subsets and supersets" $text] >= 0
                                                                 && [string first "| Y, A, B, C |" $text] >= 0}] "($err)\n$text"

# --- fuzzy data --------------------------------------------------------------------

set fuzzy [writeFile fuzzy.csv [join {
    {case,P,Q,Z}
    {a,0.9,0.8,0.9}
    {b,0.8,0.3,0.3}
    {c,0.7,0.9,0.8}
    {d,0.2,0.7,0.3}
    {e,0.1,0.2,0.1}
    {f,0.3,0.6,0.6}
    {g,,0.5,0.5}
} \r\n]\r\n]
set fuzzyCases {}
foreach {name p q z} {a 0.9 0.8 0.9 b 0.8 0.3 0.3 c 0.7 0.9 0.8 d 0.2 0.7 0.3 e 0.1 0.2 0.1 f 0.3 0.6 0.6} {
    lappend fuzzyCases [dict create name $name P $p Q $q Z $z]
}

# Raw consistencies: 11 is 1.0, 10 0.75, 01 0.762, 00 0.632 (by hand, and here).
foreach {threshold complex} {0.8 {P*Q} 0.7 {P Q}} {
    set report [runJson $fuzzy --outcome Z --consistency $threshold --necessity]
    if {$report eq {}} continue
    check "fuzzy: type" [expr {[dict get $report type] eq "fuzzy" && [dict get $report cases_analysed] == 6}]
    foreach row [dict get $report truth_table] {
        set config [dict get $row config]
        set literals [lmap bit [split $config ""] name {P Q} {expr {$bit ? $name : "~$name"}}]
        lassign [rowConsistency $fuzzyCases Z $literals] n raw
        check "fuzzy $threshold: row $config" [expr {[dict get $row n] == $n && [close6 [dict get $row raw_consistency] $raw]
                                                      && [dict get $row outcome] == ($raw > $threshold)}] "($row, expected $n $raw)"
    }
    check "fuzzy $threshold: four rows" [expr {[llength [dict get $report truth_table]] == 4}]
    # Threshold 0.8: only 11 shows Z, giving P*Q everywhere. Threshold 0.7:
    # 11, 10 and 01 show Z and minimise to P + Q.
    foreach kind {complex parsimonious intermediate} {
        checkSolution "fuzzy $threshold" $report $kind $fuzzyCases Z $complex
    }
    # Necessity of each condition and its negation: sum min(X, Z) / sum Z and / sum X.
    foreach item [dict get $report necessity] {
        set literal [dict get $item condition]
        set sxy 0.0; set sx 0.0; set sy 0.0
        foreach case $fuzzyCases {
            set x [literalValue $case $literal]
            set sxy [expr {$sxy + min($x, [literalValue $case Z])}]
            set sx [expr {$sx + $x}]
            set sy [expr {$sy + [literalValue $case Z]}]
        }
        check "fuzzy: necessity of $literal" [expr {[close6 [dict get $item consistency] [expr {$sxy / $sy}]]
                                                    && [close6 [dict get $item coverage] [expr {$sxy / $sx}]]}] "($item)"
    }
    check "fuzzy: necessity list" [expr {[lmap item [dict get $report necessity] {dict get $item condition}] eq {P ~P Q ~Q}}]
}

# A negated outcome: ~Z is 1 - Z. By hand, raw consistency for ~Z is 1.0 in
# 00, 0.857 in 01, 0.9375 in 10 and 0.5 in 11, so threshold 0.8 gives ~P + ~Q.
set report [runJson $fuzzy --outcome ~Z]
if {$report ne {}} {
    check "negated outcome: name" [expr {[dict get $report outcome] eq "~Z"}]
    checkSolution "negated outcome" $report complex $fuzzyCases ~Z {~P ~Q}
}

# No configuration above the threshold: no solutions, still status 0.
set report [runJson $fuzzy --outcome Z --consistency 1]
if {$report ne {}} {
    check "no solution" [expr {[dict get $report solutions complex terms] eq {} && [dict exists $report solutions complex note]
                               && [dict get $report solutions intermediate formula] eq "null"}]
}

# A negated outcome in both, fuzzy scores; case g lacks P.
set report [runJson $fuzzy --outcome ~Z --subsuper --coincidence]
if {$report ne {}} {
    checkSubSuper fuzzy $report $fuzzyCases ~Z {P Q}
    set allCases $fuzzyCases
    lappend allCases [dict create name g Q 0.5 Z 0.5]
    checkCoincidence fuzzy $report $allCases {~Z P Q}
}
lassign [run $fuzzy --outcome Z --coincidence --conditions P,Q] status out err
check "coincidence in the text report" [expr {$status == 0 && [regexp {\nSet coincidence\n +sets +coincidence\n +Z, P, Q +0\.[0-9]+\n} $out]}] "($err)\n$out"

# --- numbers, line ends and names ----------------------------------------------------

# The cases a JSON truth table counts.
proc tableCases {report} {
    set n 0
    foreach row [dict get $report truth_table] {
        incr n [dict get $row n]
    }
    return $n
}

# Numbers are decimal: 0099 is 99, the missing value, which setcalc drops
# too; 01 is one. Every configuration with a case is kept (--freq 1), so the
# truth table counts exactly the cases analysed: 4 of 5.
set decimals [writeFile decimals.csv "name,A,B,Y\na,1,0,1\nb,01,1,1\nc,0,1,0\nd,0,0,0\ne,1,0,0099\n"]
set report [runJson $decimals --outcome Y]
if {$report ne {}} {
    check "0099 is missing" [expr {[dict get $report cases] == 5 && [dict get $report cases_analysed] == 4}] \
        "([dict get $report cases_analysed] analysed of [dict get $report cases])"
    check "0099 is missing: the truth table counts the cases analysed" [expr {[tableCases $report] == 4}] "([tableCases $report])"
    check "01 is one and 0099 missing: the data are crisp" [expr {[dict get $report type] eq "crisp"}]
}

# A number written with 2,100 characters is the number it says (1): setcalc
# reads lines of at most 2046 characters and would drop the case.
set longOne "1.[string repeat 0 2098]"
set longNumbers [writeFile long-numbers.csv "name,A,B,Y\na,$longOne,0,1\nb,1,1,1\nc,0,1,0\n"]
set report [runJson $longNumbers --outcome Y]
if {$report ne {}} {
    check "long number: cases" [expr {[dict get $report cases_analysed] == 3 && [tableCases $report] == 3}] \
        "([dict get $report cases_analysed] analysed, [tableCases $report] in the truth table)"
    set configs [lmap row [dict get $report truth_table] {list [dict get $row config] [dict get $row n] [dict get $row outcome]}]
    check "long number: rows" [expr {[lsort $configs] eq {{01 1 0} {10 1 1} {11 1 1}}}] "($configs)"
}

# CR alone ends lines as LF and CRLF do: the crisp data again.
set crispCr [writeFile crisp-cr.csv [string map {\n \r} [readFile $crisp]]]
set report [runJson $crispCr --outcome Y --conditions A,B,C]
if {$report ne {}} {
    check "CR line ends: cases" [expr {[dict get $report cases] == 10 && [dict get $report cases_analysed] == 8}]
    check "CR line ends: conditions" [expr {[dict get $report conditions] eq {A B C}}] "([dict get $report conditions])"
    checkSolution "CR line ends" $report complex $crispCases Y {A*B A*C}
}

# Case names with a line break and a tab stay on their line in the text and
# markdown reports (as \n and \t); JSON keeps them as they are, and a
# character beyond the 16-bit range passes whole.
set smile [encoding convertfrom utf-8 "smile \xf0\x9f\x98\x80"]
set names [writeBytes names.csv [encoding convertto utf-8 "name,A,Y\n\"Jones\nK.\",1,1\n\"Tab\there\",1,1\n$smile,1,1\nplain,0,0\n"]]
set escaped "Jones\\nK. (1, 1), Tab\\there (1, 1), $smile (1, 1)"
lassign [run $names --outcome Y] status text err
check "names with line breaks: text status" [expr {$status == 0}] "($err)"
check "names with line breaks: text" [expr {[string first "    A: $escaped\n" $text] >= 0 && ![regexp {\nK\.} $text]}] "\n$text"
lassign [run $names --outcome Y --report markdown] status text err
set rows [lsearch -all -inline -glob [split $text \n] |*]
check "names with line breaks: markdown" [expr {$status == 0 && [string first $escaped $text] >= 0
                                              && [lsearch -not -glob $rows *|] < 0 && ![regexp {\nK\.} $text]}] "($err)\n$text"
set report [runJson $names --outcome Y]
if {$report ne {}} {
    set cases [dict get [lindex [dict get $report solutions complex terms] 0] cases]
    check "names with line breaks: JSON" [expr {$cases eq [list "Jones\nK." "Tab\there" $smile]}] "($cases)"
}

# An undefined ratio: no case is in A*B, so its consistency as a subset is
# 0/0, null in JSON and "n/a" in text and markdown; its coverage is 0/2.
set undefined [writeFile undefined.csv "name,A,B,Y\na,1,0,1\nb,0,1,1\nc,0,0,0\nd,1,0,0\n"]
set report [runJson $undefined --outcome Y --subsuper]
if {$report ne {}} {
    set row [lsearch -inline -exact -index 1 [dict get $report subsuper] A*B]
    check "undefined ratio: JSON" [expr {$row ne {} && [dict get $row consistency] eq "null" && [dict get $row coverage] == 0}] "($row)"
}
lassign [run $undefined --outcome Y --subsuper] status text err
check "undefined ratio: text" [expr {$status == 0 && [regexp {\n +A\*B +n/a +0\.000000 } $text] && ![regexp -nocase nan $text]}] "($err)\n$text"
lassign [run $undefined --outcome Y --subsuper --report markdown] status text err
check "undefined ratio: markdown" [expr {$status == 0 && [string first "| `A*B` | n/a | 0.000000 |" $text] >= 0
                                        && ![regexp -nocase nan $text]}] "($err)\n$text"

# Names are texts, also where they read as numbers (010 would be octal 8,
# 1e0 would be 1.0). Only 007's configuration (010 present, 1e0 absent)
# shows Y; x's opposite one does not; the other two have no case.
set numericNames [writeFile numeric-names.csv "name,010,1e0,Y\n007,1,0,1\nx,0,1,0\n"]
set report [runJson $numericNames --outcome Y --conditions 010,~1e0 --expect 010=1]
if {$report ne {}} {
    check "numeric names: conditions" [expr {[dict get $report conditions] eq {010 ~1e0}}] "([dict get $report conditions])"
    set terms [dict get $report solutions complex terms]
    check "numeric names: term and case" [expr {[llength $terms] == 1 && [dict get [lindex $terms 0] term] eq "010*~1e0"
                                                && [dict get [lindex $terms 0] cases] eq {007}}] "($terms)"
}

# A column whose name begins with ~ may stay in the file unused.
set report [runJson [writeFile tilde-unused.csv "name,~A,B,Y\nx,1,0,1\ny,0,1,0\n"] --outcome Y --conditions B]
if {$report ne {}} {
    check "unused column named ~A" [expr {[dict get $report conditions] eq {B}}]
}

# --- bad input: one line, status 1 ---------------------------------------------------

set ragged [writeFile ragged.csv "name,A,Y\nx,1,1\ny,1\n"]
set text [writeFile text.csv "name,A,Y\nx,1,1\ny,high,0\n"]
set range [writeFile range.csv "name,A,Y\nx,1,1\ny,1.5,0\n"]
set quote [writeFile quote.csv "name,A,Y\n\"x,1,1\ny,1,0\n"]
set allMissing [writeFile missing.csv "name,A,Y\nx,,1\ny,1,99\n"]
# Inputs that never end, and a file just over the 16 MiB a data file may hold.
set endless [file join $work endless.fifo]
exec mkfifo $endless
set writer [exec sh -c "exec yes x,1,0 >'$endless'" 2>/dev/null &]
set long [writeFile long.csv ""]
set out [open $long a]
chan truncate $out [expr {(16 << 20) + 1}]
close $out
# Numbers are decimal: 09, 08 and 0099 are nine, eight and 99 (missing), not
# octal numbers that Tcl cannot read.
set nine [writeFile nine.csv "name,A,Y\nx,1,1\ny,09,0\n"]
set eight [writeFile eight.csv "name,A,Y\nx,08,1\ny,1,0\n"]
# A typo in a first column named as a condition is a value, not a case name.
set typo [writeFile typo.csv "A,B,Y\n1,0,1\nl,1,0\n"]
# Old Mac line ends (CR alone): the third line holds the bad value.
set rangeCr [writeFile range-cr.csv "name,A,Y\rx,1,1\ry,1.5,0\r"]
# Bytes that are not UTF-8: a Latin-1 letter, an encoded surrogate, an
# overlong slash.
set latin1 [writeBytes latin1.csv "name,A,Y\nx,1,1\nCaf\xe9,1,0\n"]
set surrogate [writeBytes surrogate.csv "name,A,Y\n\xed\xa0\x80,1,1\ny,1,0\n"]
set overlong [writeBytes overlong.csv "name,A,Y\nx,1,1\ny,0,0\n\xc0\xaf,1,0\n"]
# Column names a formula cannot show: one reads as a negation, one holds a
# line break.
set tilde [writeFile tilde.csv "name,~A,B,Y\nx,1,0,1\ny,0,1,0\n"]
set breakName [writeFile break-name.csv "name,\"A\nB\",Y\nx,1,1\ny,0,0\n"]
foreach {name arguments pattern} [list \
    "file that does not exist" [list [file join $work nofile.csv] --outcome Y] {cannot read .*nofile\.csv} \
    "missing outcome column" [list $crisp --outcome W] {no column named "W"} \
    "missing condition column" [list $crisp --outcome Y --conditions A,D] {no column named "D"} \
    "out-of-range value" [list $range --outcome Y] {line 3: column "A" holds 1\.5, outside \[0, 1\]} \
    "non-numeric column" [list $text --outcome Y] {line 3: column "A" is not numeric \("high"\)} \
    "row of the wrong length" [list $ragged --outcome Y] {line 3: 2 fields, the header has 3} \
    "unclosed quote" [list $quote --outcome Y] {line 2: a quoted field is not closed} \
    "fuzzy value with --crisp" [list $fuzzy --outcome Z --crisp] {line 2: column "Z" holds 0\.9; --crisp takes 0 or 1} \
    "no complete case" [list $allMissing --outcome Y] {no case has a value} \
    "endless device" [list /dev/zero --outcome Y] {/dev/zero holds more than 16 MiB} \
    "endless random bytes" [list /dev/urandom --outcome Y] {/dev/urandom holds more than 16 MiB} \
    "endless pipe" [list $endless --outcome Y] {endless\.fifo holds more than 16 MiB} \
    "file one byte too long" [list $long --outcome Y] {long\.csv holds more than 16 MiB} \
    "data file that is a folder" [list $work --outcome Y] {cannot read .*: it is a folder$} \
    "09 is nine" [list $nine --outcome Y] {line 3: column "A" holds 09, outside \[0, 1\]} \
    "08 is eight" [list $eight --outcome Y] {line 2: column "A" holds 08, outside \[0, 1\]} \
    "typo in a first column named as a condition" [list $typo --outcome Y --conditions A,B] {line 3: column "A" is not numeric \("l"\)} \
    "typo in a first column named as the outcome" [list $typo --outcome A --conditions B,Y] {line 3: column "A" is not numeric \("l"\)} \
    "CR line ends: line numbers" [list $rangeCr --outcome Y] {line 3: column "A" holds 1\.5, outside \[0, 1\]} \
    "Latin-1 byte" [list $latin1 --outcome Y] {latin1\.csv line 3 is not UTF-8} \
    "encoded surrogate" [list $surrogate --outcome Y] {surrogate\.csv line 2 is not UTF-8} \
    "overlong UTF-8 form" [list $overlong --outcome Y] {overlong\.csv line 4 is not UTF-8} \
    "column name beginning with ~" [list $tilde --outcome Y] {column "~A" cannot be analysed: a name beginning with "~" reads as a negation} \
    "column name with a line break" [list $breakName --outcome Y] {column "A\\nB" cannot be analysed} \
] {
    lassign [run {*}$arguments] status out err
    set lines [split [string trimright $err \n] \n]
    check "$name: status 1" [expr {$status == 1}] "(status $status)"
    check "$name: one line" [expr {[llength $lines] == 1 && [regexp "^setcalc-analyse: .*$pattern" [lindex $lines 0]]}] "(stderr: $err)"
    check "$name: no report" [expr {$out eq ""}]
}

# The writer of the pipe ends once it is no longer read (SIGPIPE).
catch {exec kill $writer}
# Standard input that never ends, read as /dev/stdin.
set status 0
set errFile [file join $work stderr]
if {[catch {exec yes name,A,Y | [info nameofexecutable] $analyse /dev/stdin --outcome Y --setcalc $setcalc 2> $errFile} message options]} {
    set status [lindex [dict get $options -errorcode] 2]
}
set err [readFile $errFile]
check "endless standard input" [expr {$status == 1 && [regexp {^setcalc-analyse: /dev/stdin holds more than 16 MiB[^\n]*$} [string trimright $err \n]]}] "(status $status, $err)"

# --- bad command lines: status 2 ------------------------------------------------------

foreach {name arguments} [list \
    "no outcome" [list $crisp] \
    "no data file" [list --outcome Y] \
    "unknown option" [list $crisp --outcome Y --colour] \
    "unknown report" [list $crisp --outcome Y --report xml] \
    "bad frequency" [list $crisp --outcome Y --freq many] \
    "frequency 0" [list $crisp --outcome Y --freq 0] \
    "frequency 00" [list $crisp --outcome Y --freq 00] \
    "frequency beyond any count of cases" [list $crisp --outcome Y --freq 12345678901234567890] \
    "bad consistency" [list $crisp --outcome Y --consistency 1.5] \
    "consistency 08 is eight" [list $crisp --outcome Y --consistency 08] \
    "consistency 09 is nine" [list $crisp --outcome Y --consistency 09] \
    "bad expectation" [list $crisp --outcome Y --expect A=yes] \
    "expectation on no condition" [list $crisp --outcome Y --expect Q=1] \
] {
    lassign [run {*}$arguments] status out err
    check "$name: status 2" [expr {$status == 2 && [llength [split [string trimright $err \n] \n]] == 1}] "(status $status, stderr: $err)"
}
lassign [run --help] status out err
check "--help" [expr {$status == 0 && [string match "usage: setcalc-analyse*--expect*--subsuper*--coincidence*Examples:*" $out]}]
# A continued example stays on lines of its own: no line holds two
# commands, and none passes a terminal's 80 columns.
set longest [tcl::mathfunc::max {*}[lmap line [split $out \n] {string length $line}]]
check "--help lines fit 80 columns (longest $longest)" [expr {$longest <= 80}]
check "--help continues examples with a backslash" [expr {[regexp -line {^  setcalc-analyse .* \\$} $out]
    && ![regexp -line {setcalc-analyse .*setcalc-analyse} $out]}]

# --output writes the report to a file.
set target [file join $work report.json]
lassign [run $crisp --outcome Y --report json --output $target] status out err
check "--output" [expr {$status == 0 && $out eq "" && [file exists $target]
                        && ![catch {json::json2dict [readFile $target]}]}] "($err)"

# A name the system refuses: one line, status 1, no stack trace.
lassign [run $crisp --outcome Y --output [file join $work [string repeat n 300]]] status out err
check "--output name too long" [expr {$status == 1 && [regexp {^setcalc-analyse: cannot write [^\n]*name too long\n$} $err]}] "(status $status, $err)"

# A symbolic link is followed: the file it names gets the report and the
# link stays; an existing file keeps its permissions.
set outDir [file join $work out]
file mkdir [file join $outDir sub]
set real [writeFile out/real.json "old\n"]
file attributes $real -permissions 0640
exec ln -s real.json [file join $outDir link.json]
exec ln -s link.json [file join $outDir chain.json]
exec ln -s ../real2.json [file join $outDir sub up.json]
exec ln -s new.json [file join $outDir dangling.json]
foreach {link file} {link.json real.json chain.json real.json sub/up.json real2.json dangling.json new.json} {
    set path [file join $outDir $file]
    if {[file exists $path]} {
        writeFile out/$file "old\n"
    }
    lassign [run $crisp --outcome Y --report json --output [file join $outDir $link]] status out err
    check "--output $link: status" [expr {$status == 0 && $err eq ""}] "(status $status, $err)"
    check "--output $link: still a link" [expr {[file type [file join $outDir $link]] eq "link"}]
    check "--output $link: $file holds the report" [expr {[file exists $path] && ![catch {json::json2dict [readFile $path]}]}]
}
check "--output through a link: permissions kept" [expr {[file attributes $real -permissions] == 0640}] \
    "([file attributes $real -permissions])"

# A FIFO, or a device where this user may make one, is refused rather than
# replaced by a file.
exec mkfifo [file join $outDir fifo]
set specials {fifo fifo}
if {[catch {exec mknod [file join $outDir device] c 1 3}]} {
    puts "skipped: --output to a device (this user cannot make one)"
} else {
    lappend specials device characterSpecial
}
foreach {name type} $specials {
    lassign [run $crisp --outcome Y --output [file join $outDir $name]] status out err
    check "--output $name: refused" [expr {$status == 1 && [oneLine $err {cannot write .*: not a regular file$}]}] "(status $status, $err)"
    check "--output $name: still a $type" [expr {[file type [file join $outDir $name]] eq $type}]
}

# A name as long as a name may be (255 bytes) is written.
set longName [file join $outDir [string repeat n 250].json]
lassign [run $crisp --outcome Y --report json --output $longName] status out err
check "--output with a long name" [expr {$status == 0 && [file exists $longName]
                                         && ![catch {json::json2dict [readFile $longName]}]}] "(status $status, $err)"
set left [glob -nocomplain -tails -directory $outDir -types hidden *]
check "--output: no temporary file beside the targets" [expr {[lsearch -all -inline -not -regexp $left {^\.\.?$}] eq {}}] "($left)"

# --- what the user sees when something outside fails ---------------------------------

# setcalc ending early: at once; after one line, with a message; after its
# first reply, its input closed first, so that the next line sent finds no
# reader ("broken pipe").
set dying [writeFile dying.sh "#!/bin/sh\nread line\necho 'setcalc: simulated failure' >&2\nexit 3\n"]
set closing [writeFile closing.sh [join {
    {#!/bin/sh}
    {while read -r line; do [ "$line" = ENDOFDATA ] && break; done}
    {exec <&-}
    {echo 'setcalc: input closed' >&2}
    {printf 'ENDOFDATA\nSTANDARD\n'}
} \n]\n]
file attributes $dying -permissions 0755
file attributes $closing -permissions 0755
foreach {name engine pattern} [list \
    "setcalc that ends at once" /bin/true {setcalc ended before } \
    "setcalc that fails after a line" $dying {setcalc ended before .*\(setcalc: simulated failure\)$} \
    "setcalc that stops reading" $closing {setcalc ended before it read all of its input \(setcalc: input closed\)$} \
] {
    lassign [runWith $engine $crisp --outcome Y] status out err
    check "$name: status 1, one line" [expr {$status == 1 && [oneLine $err $pattern]}] "(status $status, $err)"
    check "$name: no report" [expr {$out eq ""}]
}

# A standard output that takes nothing (full), or none at all (closed).
set errFile [file join $work stderr]
set status 0
if {[catch {exec [info nameofexecutable] $analyse $crisp --outcome Y --setcalc $setcalc > /dev/full 2> $errFile} message options]} {
    set status [lindex [dict get $options -errorcode] 2]
}
set err [readFile $errFile]
check "standard output full" [expr {$status == 1 && [oneLine $err {cannot write the report to standard output: no space left on device$}]}] \
    "(status $status, $err)"
# Run as a program: a closed standard output is seen before tclsh starts.
set status 0
if {[catch {exec sh -c {exec "$0" "$@" >&-} $analyse $crisp --outcome Y --setcalc $setcalc 2> $errFile} message options]} {
    set status [lindex [dict get $options -errorcode] 2]
}
set err [readFile $errFile]
check "standard output closed" [expr {$status == 1 && [oneLine $err {standard output is closed}]}] "(status $status, $err)"

# Every run above removed its temporary files, whichever way it ended.
set left [glob -nocomplain -tails -directory $runTemp * .*]
check "no temporary file left behind" [expr {[lsearch -all -inline -not -regexp $left {^\.\.?$}] eq {}}] "($left)"

file delete -force $work
if {$failures > 0} {
    exit 1
}
puts "setcalc-analyse: all checks passed"
