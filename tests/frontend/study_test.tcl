# A whole study from raw data through setcalc-analyse and setcalc::client:
# calibration against the formula computed here (and a raw data set end
# to end, written back and analysed again), the PRI cutoff, every minimal
# model and their count, robustness over a grid of cutoffs (every grid
# point the same as a single run at its cutoffs) and the contradictory
# simplifying assumptions, each on a small table worked out by hand below;
# the one-line messages and exit status of bad calibrations and options.
#
# usage: tclsh tests/frontend/study_test.tcl PATH-TO-SETCALC-ANALYSE BUILD-FRONTEND-DIR PATH-TO-SETCALC

package require json

lassign $argv analyse packageDir setcalc
set auto_path [linsert $auto_path 0 $packageDir]
package require setcalc::client
set here [file dirname [file normalize [info script]]]
set examples [file join [file dirname [file dirname $here]] examples]
set relay [file join $here engine_relay.tcl]
source [file join [file dirname [file normalize [info script]]] test_support.tcl]
testWorkFolder study-test

# Runs setcalc-analyse; returns {status stdout stderr}.
proc run {args} {
    set outFile [file join $::work stdout]
    set errFile [file join $::work stderr]
    set status 0
    if {[catch {exec [info nameofexecutable] $::analyse {*}$args --setcalc $::setcalc > $outFile 2> $errFile} message options]} {
        set code [lindex [dict get $options -errorcode] 0]
        set status [expr {$code eq "CHILDSTATUS" ? [lindex [dict get $options -errorcode] 2] : -1}]
    }
    return [list $status [readFile $outFile] [readFile $errFile]]
}

# The JSON report of a run that must succeed, as a dict ({} on failure);
# `errVar` gets its standard error.
proc runJson {args} {
    lassign [run {*}$args --report json] status out err
    set ::lastErr $err
    check "[lrange $args 1 end]: exit status 0" [expr {$status == 0}] "(status $status, stderr: $err)"
    if {[catch {json::json2dict $out} report]} {
        check "[lrange $args 1 end]: the JSON report parses" 0 "($report)\n$out"
        return {}
    }
    return $report
}

# Whether `err` is one line of setcalc-analyse matching `pattern`.
proc oneLine {err pattern} {
    set lines [split [string trimright $err \n] \n]
    return [expr {[llength $lines] == 1 && [regexp "^setcalc-analyse: (?:$pattern)" [lindex $lines 0]]}]
}

proc close6 {printed expected} {
    return [expr {$printed ne "" && $printed ne "null" && abs($printed - $expected) <= 5e-6}]
}

# The models of a solution of a JSON report as sorted lists of sorted terms.
proc modelSet {solution} {
    return [lsort [lmap model [dict get $solution models] {lsort [dict get $model terms]}]]
}

# --- an independent calculation ------------------------------------------------------

# The direct method as log odds: ln(d / (1 - d)) at the full inclusion
# anchor I, 0 at the crossover C, -ln(d / (1 - d)) at full exclusion E,
# linear in x on each side of C; the membership is the logistic of the log
# odds. Written for either direction at once: x lies on I's side of C or
# on E's.
proc membership {x e c i d} {
    set logOdds [expr {log($d) - log(1.0 - $d)}]
    if {($x - $c) * ($i - $c) >= 0} {
        set t [expr {$logOdds * ($x - $c) / ($i - $c)}]
    } else {
        set t [expr {$logOdds * ($x - $c) / ($c - $e)}]
    }
    return [expr {1.0 / (1.0 + exp(-$t))}]
}

# setcalc keeps memberships in single precision.
proc f32 {x} {
    binary scan [binary format f $x] f y
    return $y
}

proc literalValue {case literal} {
    if {[string index $literal 0] eq "~"} {
        return [f32 [expr {1.0 - [f32 [dict get $case [string range $literal 1 end]]]}]]
    }
    return [f32 [dict get $case $literal]]
}

# Raw and PRI consistency of the configuration {literal ...} for the
# outcome: sum min(x, y) / sum x, and (sum min(x, y) - sum min(x, y, 1 - y))
# / (sum x - sum min(x, y, 1 - y)); and the cases above 0.5 in it.
proc rowMeasures {cases outcome literals} {
    set sx 0.0
    set sxy 0.0
    set sxyn 0.0
    set n 0
    foreach case $cases {
        set x 1.0
        foreach literal $literals {
            set x [expr {min($x, [literalValue $case $literal])}]
        }
        set y [literalValue $case $outcome]
        set sx [expr {$sx + $x}]
        set sxy [expr {$sxy + min($x, $y)}]
        set sxyn [expr {$sxyn + min($x, $y, [f32 [expr {1.0 - $y}]])}]
        incr n [expr {$x > 0.5}]
    }
    return [list $n [expr {$sxy / $sx}] [expr {($sxy - $sxyn) / ($sx - $sxyn)}]]
}

# --- calibration: the formula --------------------------------------------------------

# Each row: name, calibration, degree, raw value, expected membership. At
# the anchors the expected values are the definition's (d, 0.5, 1 - d);
# elsewhere they come from the log odds above.
set increasing [dict create column X method direct anchors {2500 8000 20000}]
set decreasing [dict create column X method direct anchors {20000 8000 2500}]
set narrow [dict create column X method direct anchors {0 5 10}]
set threshold [dict create column X method threshold threshold 5]
foreach {name rule degree x expected} [list \
    "full inclusion anchor" $increasing 0.95 20000 0.95 \
    "crossover" $increasing 0.95 8000 0.5 \
    "full exclusion anchor" $increasing 0.95 2500 0.05 \
    "inclusion anchor, d 0.8" $narrow 0.8 10 0.8 \
    "exclusion anchor, d 0.8" $narrow 0.8 0 0.2 \
    "between crossover and inclusion" $increasing 0.95 14000 [membership 14000 2500 8000 20000 0.95] \
    "between exclusion and crossover" $increasing 0.95 5000 [membership 5000 2500 8000 20000 0.95] \
    "beyond inclusion" $increasing 0.95 40000 [membership 40000 2500 8000 20000 0.95] \
    "beyond exclusion" $increasing 0.95 0 [membership 0 2500 8000 20000 0.95] \
    "between, d 0.8" $narrow 0.8 7.5 [membership 7.5 0 5 10 0.8] \
    "decreasing: full exclusion anchor" $decreasing 0.95 20000 0.05 \
    "decreasing: crossover" $decreasing 0.95 8000 0.5 \
    "decreasing: full inclusion anchor" $decreasing 0.95 2500 0.95 \
    "decreasing: between crossover and exclusion" $decreasing 0.95 14000 [membership 14000 20000 8000 2500 0.95] \
    "decreasing: between inclusion and crossover" $decreasing 0.95 5000 [membership 5000 20000 8000 2500 0.95] \
    "decreasing: beyond inclusion" $decreasing 0.95 1000 [membership 1000 20000 8000 2500 0.95] \
    "decreasing: beyond exclusion" $decreasing 0.95 50000 [membership 50000 20000 8000 2500 0.95] \
    "far beyond inclusion" $increasing 0.95 1e300 1.0 \
    "far beyond exclusion" $increasing 0.95 -1e300 0.0 \
    "decreasing: far beyond exclusion" $decreasing 0.95 1e300 0.0 \
    "decreasing: far beyond inclusion" $decreasing 0.95 -1e300 1.0 \
    "threshold: at it" $threshold 0.95 5 1.0 \
    "threshold: just below" $threshold 0.95 4.999 0.0 \
    "threshold: above" $threshold 0.95 7 1.0 \
] {
    set rule [setcalc::client::CheckCalibration $rule]
    if {[catch {setcalc::client::calibratedValue $x $rule $degree} got]} {
        check "calibration $name: computes" 0 "($got)"
        continue
    }
    check "calibration $name" [expr {abs($got - $expected) <= 1e-12}] "(got $got, expected $expected)"
}
# The sides meet: just either side of the crossover the memberships are
# within a hair of 0.5.
set below [setcalc::client::calibratedValue 7999.999 [setcalc::client::CheckCalibration $increasing] 0.95]
set above [setcalc::client::calibratedValue 8000.001 [setcalc::client::CheckCalibration $increasing] 0.95]
check "calibration: continuous at the crossover" [expr {$below < 0.5 && $above > 0.5 && $above - $below < 1e-6}] "($below $above)"

# The command line's form.
foreach {text expected} {
    GDP=2500,8000,20000 {column GDP as {} method direct anchors {2500.0 8000.0 20000.0}}
    "GDP=2500, 8000 ,20000:RICH" {column GDP as RICH method direct anchors {2500.0 8000.0 20000.0}}
    DEMOCRACY=5 {column DEMOCRACY as {} method threshold threshold 5.0}
    A=B=1e3:C:D {column A=B as C:D method threshold threshold 1000.0}
} {
    set got [setcalc::client::calibrationRule $text]
    check "calibrationRule $text" [expr {[lsort -stride 2 $got] eq [lsort -stride 2 $expected]}] "($got)"
}

# A data sheet (readCsv's table): a column replaced, one added; a missing
# value stays as it was (99 too), empty in the column added.
set sheet [writeFile sheet.csv "name,GDP,LIT\na,20000,95\nb,,75\nc,99,50\nd,8000,80\n"]
set table [setcalc::client::calibrate [setcalc::client::readCsv $sheet] \
               [list [setcalc::client::calibrationRule GDP=2500,8000,20000] [setcalc::client::calibrationRule LIT=50,75,95:LITERATE]]]
check "calibrate: header" [expr {[dict get $table header] eq {name GDP LIT LITERATE}}] "([dict get $table header])"
set rows [dict get $table rows]
check "calibrate: values" [expr {[lindex $rows 0] eq {a 0.950000000 95 0.950000000} && [lindex $rows 1] eq {b {} 75 0.500000000}
                                 && [lindex $rows 2] eq {c 99 50 0.050000000} && [lrange [lindex $rows 3] 0 2] eq {d 0.500000000 80}}] "($rows)"
check "calibrate: the value between anchors" [expr {abs([lindex $rows 3 3] - [membership 80 50 75 95 0.95]) <= 5e-10}] "($rows)"
check "calibrate: the report's calibration" [expr {[dict get $table calibration GDP method] eq "direct"
                                                   && [dict get $table calibration LITERATE source] eq "LIT"}] "([dict get $table calibration])"
check "calibrate: the note on 99" [expr {[llength [dict get $table notes]] == 1 && [string match {column "GDP": 99 on 1 line*} [lindex [dict get $table notes] 0]]}] \
    "([dict get $table notes])"

# --- calibration end to end: raw data of invented countries -------------------------

set raw [file join $examples countries-raw.csv]
set written [file join $work calibrated.csv]
set calibrations {GDP=2500,8000,20000 LITERACY=50,75,95 DEMOCRACY=3,5,7 URBAN=30,50,70:CITIES}
set arguments [list $raw --outcome DEMOCRACY --write-data $written]
foreach c $calibrations {
    lappend arguments --calibrate $c
}
set report [runJson {*}$arguments]
if {$report ne {}} {
    check "countries: conditions (URBAN, calibrated into CITIES, is no default condition)" \
        [expr {[dict get $report conditions] eq {GDP LITERACY CITIES}}] "([dict get $report conditions])"
    check "countries: Pellucia, missing a literacy rate, is left out" \
        [expr {[dict get $report cases] == 16 && [dict get $report cases_analysed] == 15}]
    set calibration [dict get $report calibration]
    check "countries: calibration object" [expr {[lsort [dict keys $calibration]] eq {CITIES DEMOCRACY GDP LITERACY}
                                                 && [dict get $calibration GDP method] eq "direct"
                                                 && [dict get $calibration GDP anchors] eq {2500.0 8000.0 20000.0}
                                                 && [dict get $calibration GDP degree] == 0.95
                                                 && [dict get $calibration CITIES source] eq "URBAN"}] "($calibration)"
}
# The data as analysed: the cases column and the columns analysed, nine
# decimals, each value the formula's for the raw value.
set rawRows [lrange [split [string trim [readFile $raw]] \n] 1 end]
set rawOf [dict create]
foreach line $rawRows {
    lassign [split $line ,] country gdp literacy urban democracy
    dict set rawOf $country [dict create GDP $gdp LITERACY $literacy DEMOCRACY $democracy CITIES $urban]
}
set anchorsOf {GDP {2500 8000 20000} LITERACY {50 75 95} DEMOCRACY {3 5 7} CITIES {30 50 70}}
set lines [split [string trim [readFile $written]] \n]
check "written data: header" [expr {[lindex $lines 0] eq "country,GDP,LITERACY,DEMOCRACY,CITIES"}] "([lindex $lines 0])"
check "written data: 15 cases" [expr {[llength $lines] == 16 && ![string match *Pellucia* $lines]}]
set calibratedCases {}
foreach line [lrange $lines 1 end] {
    set fields [split $line ,]
    set country [lindex $fields 0]
    set case [dict create name $country]
    foreach column {GDP LITERACY DEMOCRACY CITIES} value [lrange $fields 1 end] {
        lassign [dict get $anchorsOf $column] e c i
        set expected [membership [dict get $rawOf $country $column] $e $c $i 0.95]
        check "written data: $country $column" [expr {[regexp {^[01]\.[0-9]{9}$} $value] && abs($value - $expected) <= 5e-10}] \
            "(written $value, expected $expected)"
        dict set case $column $value
    }
    lappend calibratedCases $case
}
# Each truth table row's consistencies from the calibrated values.
if {$report ne {}} {
    foreach row [dict get $report truth_table] {
        set literals [lmap bit [split [dict get $row config] ""] name {GDP LITERACY CITIES} {expr {$bit ? $name : "~$name"}}]
        lassign [rowMeasures $calibratedCases DEMOCRACY $literals] n rawConsistency pri
        check "countries: row [dict get $row config]" [expr {[dict get $row n] == $n && [close6 [dict get $row raw_consistency] $rawConsistency]
                                                             && [close6 [dict get $row pri] $pri]}] "($row; expected $n $rawConsistency $pri)"
    }
    # The data written, analysed as they stand, give the same analysis.
    set again [runJson $written --outcome DEMOCRACY]
    if {$again ne {}} {
        check "written data analysed again: truth table" [expr {[dict get $again truth_table] eq [dict get $report truth_table]}]
        check "written data analysed again: solutions" [expr {[dict get $again solutions] eq [dict get $report solutions]}]
    }
}
# A decreasing set added beside the raw column, and a crisp threshold.
set report [runJson $raw --outcome DEMOCRACY --conditions POOR,LITERACY --calibrate GDP=20000,8000,2500:POOR \
                --calibrate DEMOCRACY=5 --calibrate LITERACY=50,75,95 --anchor-degree 0.9 --write-data $written]
if {$report ne {}} {
    check "decreasing and threshold: calibration object" [expr {[dict get $report calibration DEMOCRACY] eq {method threshold threshold 5.0}
                                                                && [dict get $report calibration POOR degree] == 0.9}] "([dict get $report calibration])"
    foreach line [lrange [split [string trim [readFile $written]] \n] 1 end] {
        lassign [split $line ,] country literacy democracy poor
        set gdp [dict get $rawOf $country GDP]
        check "decreasing set: $country" [expr {abs($poor - [membership $gdp 20000 8000 2500 0.9]) <= 5e-10}] "($poor)"
        check "threshold: $country" [expr {$democracy == ([dict get $rawOf $country DEMOCRACY] >= 5)}] "($democracy)"
    }
}
# An empty cell and a 99 in a column calibrated in place stay missing; the
# 99 is named on standard error.
set gaps [writeFile gaps.csv "name,GDP,Y\na,20000,1\nb,,1\nc,99,0\nd,3000,0\n"]
set report [runJson $gaps --outcome Y --calibrate GDP=2500,8000,20000]
if {$report ne {}} {
    check "missing values stay missing" [expr {[dict get $report cases_analysed] == 2}]
    check "99 in a calibrated column: one line" [oneLine $::lastErr {column "GDP": 99 on 1 line is read as a missing value}] "($::lastErr)"
}

# --- bad calibrations and options ----------------------------------------------------

set plain [writeFile plain.csv "name,GDP,A,Y\na,100,1,1\nb,2000,0,0\n"]
set textual [writeFile textual.csv "name,GDP,A,Y\na,100,1,1\nb,\"n/a\",0,0\n"]
foreach {name arguments pattern} [list \
    "anchors out of order" {--calibrate GDP=10,30,20} {--calibrate GDP: the anchors 10.0, 30.0, 20.0 are out of order} \
    "decreasing anchors out of order" {--calibrate GDP=30,10,20} {--calibrate GDP: the anchors 30.0, 10.0, 20.0 are out of order} \
    "crossover equal to full exclusion" {--calibrate GDP=10,10,20} {--calibrate GDP: the crossover 10.0 equals an outer anchor} \
    "crossover equal to full inclusion" {--calibrate GDP=10,20,20} {--calibrate GDP: the crossover 20.0 equals an outer anchor} \
    "all anchors equal" {--calibrate GDP=5,5,5} {--calibrate GDP: the crossover 5\.0 equals an outer anchor} \
    "degree 0.5" {--calibrate GDP=10,20,30 --anchor-degree 0.5} {--anchor-degree takes a number between 0.5 and 1} \
    "degree 1" {--calibrate GDP=10,20,30 --anchor-degree 1} {--anchor-degree takes a number between 0.5 and 1} \
    "degree 0.3" {--anchor-degree 0.3} {--anchor-degree takes} \
    "degree not a number" {--anchor-degree high} {--anchor-degree takes} \
    "calibrate name not a column" {--calibrate GNP=10,20,30} {--calibrate names "GNP", which is not a column} \
    "new name already a column" {--calibrate GDP=10,20,30:A} {--calibrate: a column "A" exists already} \
    "two anchors" {--calibrate GDP=10,20} {--calibrate takes NAME=E,C,I or NAME=T} \
    "no anchors" {--calibrate GDP} {--calibrate takes NAME=E,C,I or NAME=T} \
    "anchor not a number" {--calibrate GDP=10,x,30} {--calibrate GDP: "x" is not a finite number} \
    "column calibrated twice" {--calibrate GDP=10,20,30 --calibrate GDP=5} {--calibrate replaces the column "GDP" twice} \
    "PRI above 1" {--pri 1.5} {--pri takes a number from 0 to 1} \
    "PRI not a number" {--pri some} {--pri takes a number from 0 to 1} \
    "max-models not a number" {--max-models all} {--max-models takes a whole number} \
    "max-models negative" {--max-models -1} {--max-models takes a whole number} \
    "grid consistency reversed" {--robustness --robustness-consistency 0.9:0.8:0.01} {--robustness-consistency takes FROM:TO:STEP} \
    "grid step 0" {--robustness --robustness-consistency 0.8:0.9:0} {--robustness-consistency takes FROM:TO:STEP} \
    "grid beyond 1" {--robustness --robustness-consistency 0.9:1.1:0.1} {--robustness-consistency takes FROM:TO:STEP} \
    "grid of two numbers" {--robustness --robustness-consistency 0.8:0.9} {--robustness-consistency takes FROM:TO:STEP} \
    "grid frequency 0" {--robustness --robustness-freq 0:3} {--robustness-freq takes FROM:TO} \
    "grid frequency reversed" {--robustness --robustness-freq 3:1} {--robustness-freq takes FROM:TO} \
    "grid too large" {--robustness --robustness-consistency 0:1:0.0001} {--robustness: a grid of 30003 points; at most 1000} \
] {
    lassign [run $plain --outcome Y --conditions A {*}$arguments] status out err
    check "$name: status 2" [expr {$status == 2}] "(status $status, $err)"
    check "$name: one line" [oneLine $err $pattern] "($err)"
    check "$name: no report" [expr {$out eq ""}]
}
lassign [run $textual --outcome Y --conditions A --calibrate GDP=10,20,30] status out err
check "non-numeric raw value: status 1" [expr {$status == 1}] "(status $status)"
check "non-numeric raw value: one line naming line and column" [oneLine $err {.*textual\.csv line 3: column "GDP" is not numeric \("n/a"\)$}] "($err)"
# The data file's target is checked before the analysis.
lassign [run $plain --outcome Y --conditions A --write-data $work] status out err
check "--write-data to a folder: refused" [expr {$status == 1 && [oneLine $err {cannot write .*: it is a folder$}]}] "(status $status, $err)"

# --- PRI ------------------------------------------------------------------------------

# Two conditions, five cases. By hand (membership in 10 is min(A, 1 - B)):
#   r (1, 1, Y 1), s (0, 0, Y 0), t (0, 1, Y 0) are crisp;
#   p (0.6, 0.4, Y 0.55) and q (0.6, 0.4, Y 0.5) are 0.6 in 10, 0.4 in the rest.
# Row 10: sum x 1.2, sum min(x, y) 0.55 + 0.5 = 1.05, raw consistency 0.875;
# sum min(x, y, 1 - y) 0.45 + 0.5 = 0.95, PRI (1.05 - 0.95) / (1.2 - 0.95) = 0.4.
# Row 11: sum x 1 + 0.4 + 0.4, sum min(x, y) the same: raw 1; PRI 1.
# Rows 01 and 00: raw 0.8 / 1.8 = 0.444. At the threshold 0.8, 11 and 10
# show Y (solution A), and 10 has PRI below 0.5: marked. With --pri 0.5,
# 10 is coded 0: the solution is A*B and the consistency cutoff that of 11,
# 1. With --pri 0.3 nothing changes but the rule.
set priData [writeFile pri.csv "name,A,B,Y\nr,1,1,1\ns,0,0,0\nt,0,1,0\np,0.6,0.4,0.55\nq,0.6,0.4,0.5\n"]
set priCases {}
foreach {name a b y} {r 1 1 1 s 0 0 0 t 0 1 0 p 0.6 0.4 0.55 q 0.6 0.4 0.5} {
    lappend priCases [dict create name $name A $a B $b Y $y]
}
foreach {name options codes marked solution cutoff warned} {
    "no PRI rule" {} {11 1 10 1 01 0 00 0} {10} A 0.875 1
    "PRI 0.3" {--pri 0.3} {11 1 10 1 01 0 00 0} {10} A 0.875 1
    "PRI 0.5" {--pri 0.5} {11 1 10 0 01 0 00 0} {} A*B 1 0
} {
    set report [runJson $priData --outcome Y {*}$options]
    if {$report eq {}} continue
    set got {}
    set gotMarked {}
    foreach row [dict get $report truth_table] {
        set config [dict get $row config]
        lappend got $config [dict get $row outcome]
        if {[dict get $row low_pri]} {
            lappend gotMarked $config
        }
        set literals [lmap bit [split $config ""] name {A B} {expr {$bit ? $name : "~$name"}}]
        lassign [rowMeasures $priCases Y $literals] n rawConsistency pri
        check "$name: row $config measures" [expr {[close6 [dict get $row raw_consistency] $rawConsistency] && [close6 [dict get $row pri] $pri]}] "($row)"
    }
    check "$name: codes" [expr {[lsort -stride 2 $got] eq [lsort -stride 2 $codes]}] "($got)"
    check "$name: marked rows" [expr {$gotMarked eq $marked}] "($gotMarked)"
    check "$name: solution" [expr {[modelSet [dict get $report solutions parsimonious]] eq [list [list $solution]]}] \
        "([modelSet [dict get $report solutions parsimonious]])"
    check "$name: consistency cutoff" [expr {[dict get $report solutions complex consistency_cutoff] == $cutoff}] \
        "([dict get $report solutions complex consistency_cutoff])"
    check "$name: warning" [expr {$warned ? [oneLine $::lastErr {1 configuration coded 1 has PRI consistency below 0\.5 \(10\)}] : $::lastErr eq ""}] \
        "($::lastErr)"
    check "$name: pri_cutoff" [expr {$options eq {} ? ![dict exists $report pri_cutoff] : [dict get $report pri_cutoff] == [lindex $options 1]}]
}
lassign [run $priData --outcome Y] status text err
check "PRI: the text report marks the row" [regexp {\n  1  0  2  1  0\.875000 +0\.400000 +[0-9.]+ +PRI below 0\.5\n} $text] "\n$text"
lassign [run $priData --outcome Y --report markdown] status text err
check "PRI: the markdown report marks the row" [regexp {\| 1 \| 0 \| 2 \| 1 \| 0\.875000 \| 0\.400000 \| [0-9.]+ \| PRI below 0\.5 \|} $text] "\n$text"

# --- every minimal model ------------------------------------------------------------

# One case in 11111 showing Y, one in 00000 without. With the 30 other
# configurations as remainders, a term that leaves out 00000 holds a
# condition present; the fewest terms that cover 11111 are one: each of
# A, B, C, D and E alone. Five parsimonious models; the complex solution
# is A*B*C*D*E alone.
set five [writeFile five.csv "name,A,B,C,D,E,Y\np,1,1,1,1,1,1\nq,0,0,0,0,0,0\n"]
foreach {options shown capped} {{} 5 0 {--max-models 2} 2 1 {--max-models 0} 5 0 {--max-models 4} 4 1 {--max-models 5} 5 0} {
    set report [runJson $five --outcome Y {*}$options]
    if {$report eq {}} continue
    set parsimonious [dict get $report solutions parsimonious]
    check "models $options: shown" [expr {[llength [dict get $parsimonious models]] == $shown}]
    check "models $options: total" [expr {[dict get $parsimonious models_total] == 5}] "([dict get $parsimonious models_total])"
    check "models $options: the models" [expr {[lsearch -not -regexp [lmap m [dict get $parsimonious models] {dict get $m terms}] {^[A-E]$}] < 0}]
    check "models $options: complex total" [expr {[dict get $report solutions complex models_total] == 1}]
    check "models $options: standard error" [expr {$capped ? [oneLine $::lastErr {the parsimonious solution has 5 minimal models; the first [0-9] are shown \(--max-models 0 shows all\)}]
                                                   : $::lastErr eq ""}] "($::lastErr)"
}
lassign [run $five --outcome Y --max-models 2] status text err
check "models: the text report says how many there are" [string match "*the first 2 of 5 minimal models are shown*" $text] "\n$text"

# On a grid, a frequency cutoff of 2 or 3 leaves no configuration of the
# table above (one case each), which setcalc would refuse: those points
# have no solution, and the analysis goes on.
set report [runJson $five --outcome Y --robustness]
if {$report ne {}} {
    set got [lmap s [dict get $report robustness solutions] {
        list [dict get $s kind] [llength [dict get $s models]] [lsort -unique [lmap p [dict get $s points] {lindex $p 1}]]
    }]
    check "grid without a truth table at frequency 2 and 3" [expr {[lsort $got] eq [lsort {{parsimonious 5 1} {parsimonious 0 {2 3}} {intermediate 1 1} {intermediate 0 {2 3}}}]}] \
        "($got)"
}

# A search stopped at its time bound knows only a lower bound: the relay
# holds back the reply to the first "QMMODELS" (the complex solution's).
array unset env RELAY_*
set env(RELAY_SETCALC) $setcalc
set env(RELAY_FAULT) stall
set env(RELAY_MATCH) QMMODELS*
set env(RELAY_ONCE) [file join $work stalled-once]
if {[catch {setcalc::client::analyse $five -outcome Y -setcalc $relay -models-time 1} report]} {
    check "stopped search: analyse" 0 "($report)"
} else {
    check "stopped search: models_total is a lower bound" [expr {[dict get $report solutions complex models_total] eq {at_least 0}}] \
        "([dict get $report solutions complex models_total])"
    check "stopped search: the others are whole" [expr {[dict get $report solutions parsimonious models_total] == 5}]
}
array unset env RELAY_*

# --- robustness -------------------------------------------------------------------------

# Crisp, two conditions. Row 11: seven cases, six showing Y (raw
# consistency 6/7 = 0.857); row 10: three, all showing Y; row 01: two,
# neither; row 00: one, showing Y. On the grid 0.80 ... 0.90, frequency 1
# to 3, by hand:
#   freq 1, up to 0.85: 1 = {11, 10, 00}, 0 = {01}: A + ~B everywhere.
#   freq 1, from 0.86: 1 = {10, 00}, 0 = {11, 01}: ~B everywhere.
#   freq 2 (00 a remainder), up to 0.85: 1 = {11, 10}: complex A; the
#     primes with 00 as a don't care are A and ~B, and A alone covers: A.
#   freq 2, from 0.86: 1 = {10}: complex A*~B; parsimonious ~B.
#   freq 3 (01 and 00 remainders), up to 0.85: complex A; every
#     configuration is 1 or a remainder: no parsimonious solution.
#   freq 3, from 0.86: 1 = {10}, 0 = {11}: complex A*~B, parsimonious ~B.
# Without expectations the intermediate solution is the complex one. At
# the cutoffs chosen (0.85, 1) both are A + ~B, which holds on the 6
# points of freq 1 up to 0.85: share 6/33. No term is in every model (A
# and ~B); the cases every model covers are those of 10 (A*~B, A and ~B
# all cover it; ~B misses 11, A misses 00).
set cases {name,A,B,Y}
foreach {name a b y} {a1 1 1 1 a2 1 1 1 a3 1 1 1 a4 1 1 1 a5 1 1 1 a6 1 1 1 a7 1 1 0 b1 1 0 1 b2 1 0 1 b3 1 0 1
    c1 0 1 0 c2 0 1 0 d1 0 0 1} {
    append cases \n$name,$a,$b,$y
}
set robust [writeFile robust.csv $cases\n]
proc points {consistencies freqs} {
    set result {}
    foreach f $freqs {
        foreach c $consistencies {
            lappend result [list $c $f]
        }
    }
    return $result
}
set low {0.80 0.81 0.82 0.83 0.84 0.85}
set high {0.86 0.87 0.88 0.89 0.90}
set expected [list \
    parsimonious {{A ~B}} [points $low 1] \
    parsimonious {~B} [points $high {1 2 3}] \
    parsimonious {A} [points $low 2] \
    parsimonious {} [points $low 3] \
    intermediate {{A ~B}} [points $low 1] \
    intermediate {~B} [points $high 1] \
    intermediate {A} [points $low {2 3}] \
    intermediate {A*~B} [points $high {2 3}]]
set report [runJson $robust --outcome Y --consistency 0.85 --robustness]
if {$report ne {}} {
    set r [dict get $report robustness]
    check "robustness: grid" [expr {[dict get $r grid consistency] eq {0.8 0.9 0.01} && [dict get $r grid freq] eq {1 3}}] "([dict get $r grid])"
    set got [lmap solution [dict get $r solutions] {
        list [dict get $solution kind] [modelSet $solution] [lsort [dict get $solution points]]
    }]
    set want [lmap {kind models pts} $expected {
        list $kind [lsort [lmap model $models {lsort $model}]] [lsort $pts]
    }]
    check "robustness: solutions and where each holds" [expr {[lsort $got] eq [lsort $want]}] "(got $got)"
    check "robustness: core" [expr {[dict get $r core terms] eq {} && [dict get $r core cases] eq {b1 b2 b3}}] "([dict get $r core])"
    check "robustness: unchanged share" [close6 [dict get $r unchanged_share] [expr {6.0 / 33}]] "([dict get $r unchanged_share])"
}
# A grid of its own: 0.86, 0.88 and 0.90 at frequency 1 hold ~B alone, the
# core's term, which covers the cases of 10 and 00; the solution chosen
# (A + ~B) holds on none of them.
set report [runJson $robust --outcome Y --consistency 0.85 --robustness --robustness-consistency 0.86:0.90:0.02 --robustness-freq 1:1]
if {$report ne {}} {
    set r [dict get $report robustness]
    check "own grid: solutions" [expr {[lmap s [dict get $r solutions] {list [dict get $s kind] [modelSet $s] [dict get $s points]}]
                                       eq {{parsimonious ~B {{0.86 1} {0.88 1} {0.90 1}}} {intermediate ~B {{0.86 1} {0.88 1} {0.90 1}}}}}] \
        "([dict get $r solutions])"
    check "own grid: core" [expr {[dict get $r core terms] eq {~B} && [dict get $r core cases] eq {b1 b2 b3 d1}}] "([dict get $r core])"
    check "own grid: unchanged share" [expr {[dict get $r unchanged_share] == 0}]
}
lassign [run $robust --outcome Y --consistency 0.85 --robustness] status text err
check "robustness: text report" [expr {[string first "  parsimonious: ~B \u2192 Y\n    holds at frequency 1: consistency 0.86\u20130.90; frequency 2: consistency 0.86\u20130.90; frequency 3: consistency 0.86\u20130.90\n" $text] >= 0
                                       && [string first "unchanged on 6 of 33 grid points" $text] >= 0}] "\n$text"
lassign [run $robust --outcome Y --consistency 0.85 --robustness --report markdown] status text err
check "robustness: markdown report" [expr {[string first "## Robustness" $text] >= 0 && [string first "- intermediate: A\\*~B \u2192 Y\n  - holds at" $text] >= 0}] "\n$text"

# Every grid point is what a single run at its cutoffs gives: the grid's
# solutions against analyses of their own, on the table above and on the
# example data with directional expectations.
foreach {title path options} [list \
    robust $robust {-outcome Y} \
    regions [file join $examples regions.csv] {-outcome SURVIVAL -expect {URBAN 1 LITERATE 1 INDUSTRY 1 STABLE 1}} \
] {
    if {[catch {setcalc::client::analyse $path {*}$options -consistency 0.85 -robustness 1 -setcalc $setcalc} report]} {
        check "$title: robustness runs" 0 "($report)"
        continue
    }
    set atPoint [dict create]
    foreach solution [dict get $report robustness solutions] {
        foreach point [dict get $solution points] {
            dict set atPoint $point [dict get $solution kind] [modelSet $solution]
        }
    }
    check "$title: 33 grid points" [expr {[dict size $atPoint] == 33}]
    dict for {point solutions} $atPoint {
        lassign $point consistency freq
        set single [setcalc::client::analyse $path {*}$options -consistency $consistency -freq $freq -setcalc $setcalc]
        foreach kind {parsimonious intermediate} {
            check "$title: grid point $point, $kind, as a single run" \
                [expr {[dict get $solutions $kind] eq [modelSet [dict get $single solutions $kind]]}] \
                "(grid [dict get $solutions $kind], single [modelSet [dict get $single solutions $kind]])"
        }
    }
}

# --- contradictory simplifying assumptions ---------------------------------------------

# Three crisp conditions, one case per observed configuration (A B C):
# 100 and 010 show Y; 000, 110 and 101 do not; 001, 011 and 111 are
# remainders. By hand:
#   Y: 100 is covered only by A*~B*~C (A*~B reaches 101, A*~C 110, ~B*~C
#   000); 010 by ~A*B (010, 011) alone (B*~C reaches 110, ~A*~C 000). One
#   model, A*~B*~C + ~A*B, resting on the remainder 011.
#   ~Y: 000 needs ~A*~B (000, 001), 110 needs A*B (110, 111), 101 needs C
#   (001, 011, 101, 111). One model, resting on 001, 011 and 111.
#   Both rest on 011: the one contradictory simplifying assumption.
# The complex solution is A*~B*~C + ~A*B*~C. With C expected present, ~C
# goes from ~A*B*~C: the intermediate solution A*~B*~C + ~A*B uses 011
# (easy); without expectations it is the complex one, and 011 is used by
# the parsimonious solution only (difficult). With 011 coded 0, 010 has
# only ~A*B*~C: the parsimonious solution is the complex one, and no
# remainder is used.
set csa [writeFile csa.csv "name,A,B,C,Y\nc100,1,0,0,1\nc010,0,1,0,1\nc000,0,0,0,0\nc110,1,1,0,0\nc101,1,0,1,0\n"]
foreach {name options contradictory easy difficult excluded parsimonious} {
    "no expectations" {} {011} {} {011} false {{A*~B*~C ~A*B}}
    "C expected present" {--expect C=1} {011} {011} {} false {{A*~B*~C ~A*B}}
    "excluded" {--exclude-contradictory} {011} {} {} true {{A*~B*~C ~A*B*~C}}
    "B given negated" {--conditions A,~B,C} {001} {} {001} false {{A*~B*~C ~A*B}}
} {
    set report [runJson $csa --outcome Y --assumptions {*}$options]
    if {$report eq {}} continue
    set a [dict get $report assumptions]
    check "assumptions $name" [expr {[dict get $a contradictory] eq $contradictory && [dict get $a easy] eq $easy
                                     && [dict get $a difficult] eq $difficult && [dict get $a excluded] eq $excluded}] "($a)"
    check "assumptions $name: parsimonious solution" [expr {[modelSet [dict get $report solutions parsimonious]] eq
                                                            [lsort [lmap m $parsimonious {lsort $m}]]}] \
        "([modelSet [dict get $report solutions parsimonious]])"
}
# The library's own entry, and the reports' sections.
set a [setcalc::client::assumptions $csa -outcome Y -expect {C 1} -setcalc $setcalc]
check "assumptions: the library's command" [expr {$a eq {contradictory 011 easy 011 difficult {} excluded 0}}] "($a)"
lassign [run $csa --outcome Y --assumptions] status text err
check "assumptions: text report" [expr {[string first "Simplifying assumptions\n  configurations over A, B, C (1: the condition as named)\n  contradictory simplifying assumptions: 011\n" $text] >= 0}] "\n$text"
lassign [run $csa --outcome Y --assumptions --report markdown] status text err
check "assumptions: markdown report" [expr {[string first "## Simplifying assumptions" $text] >= 0
                                            && [string first "- difficult counterfactuals (used by the parsimonious solution only): 011" $text] >= 0}] "\n$text"

# Every run above removed its temporary files, whichever way it ended.
set left [glob -nocomplain -tails -directory $runTemp * .*]
check "no temporary file left behind" [expr {[lsearch -all -inline -not -regexp $left {^\.\.?$}] eq {}}] "($left)"

file delete -force $work
if {$failures > 0} {
    exit 1
}
puts "study: all checks passed"
