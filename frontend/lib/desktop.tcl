# setcalc::client: the exchanges of a front end whose user answers the
# engine's dialogs. The newer engine gets the variables under their own
# names (the user picks them in its dialogs), and its replies are read with
# those names; the classic engine gets the neutral names X1 ... Xk and Y,
# which its reports carry and which are put back (realNames) before the
# user or the newer engine sees them.

namespace eval ::setcalc::client {
    # The classic engine's test commands and their parameters.
    variable classicTest
    array set classicTest {
        crispTable          TTABLE
        fuzzyTable          FUZZY
        both                PELMO
        necessity           PELMONC
        necessityReport     PELMONCB
        necessityBlock      PELMOSELNCTK
        sufficiency         PELMOSC
        necessityKind       NCTEST
        necessityLevel      NCALPHA
        necessityProportion NCPOPP
        necessityMinimum    NCSTRICTN
        sufficiencyKind     SCTEST
        sufficiencyLevel    SCALPHA
        sufficiencyProportion SCPOPP
        sufficiencyMinimum  SCSTRICTN
        fittedValuesEnd     @PelmofzYHat
        necessityBlockEnd   @PelmoSelNC
    }
    # The test kinds as NCTEST and SCTEST take them.
    variable testKind
    array set testKind {probabilistic {} veristic STRICT both BOTH}
    # The option words of the analyses.
    variable testOptions {ASSUME VERBOSE YHAT}

    # Lines of the truth table reply.
    variable tableColumn
    array set tableColumn {
        number      number
    }
    variable assumptionsLine Assumptions:
}

# --- the truth table -------------------------------------------------------------

# The edited truth table of "elim" (its lines before ENDOFDATA) with the
# variables' own names: a dict with conditions (in the order chosen: the
# editor writes them last chosen first), outcome (as chosen, ~NAME for a
# negated one) and rows, each a dict: bits (one per condition, in that
# order), count, code (the outcome cell: 1, 0 or empty) and raw (the raw
# consistency as printed, or empty).
proc ::setcalc::client::tableReply {lines} {
    variable tableColumn
    set header [split [lindex $lines 0] ,]
    set k [lsearch -exact $header $tableColumn(number)]
    if {$k < 1 || [llength $header] != $k + 5} {
        ReplyError "setcalc wrote an unexpected truth table header \"[lindex $lines 0]\""
    }
    set rows {}
    foreach line [lrange $lines 1 end] {
        set cells [split $line ,]
        set bits [lreverse [lrange $cells 0 $k-1]]
        if {[llength $cells] != $k + 5 || [lsearch -not -regexp $bits {^[01]$}] >= 0
            || ![string is digit -strict [lindex $cells $k]]} {
            ReplyError "setcalc wrote an unexpected truth table line \"$line\""
        }
        lappend rows [dict create bits $bits count [lindex $cells $k] code [lindex $cells $k+1] raw [lindex $cells $k+2]]
    }
    return [dict create conditions [lreverse [lrange $header 0 $k-1]] outcome [lindex $header $k+1] rows $rows]
}

# The cutoffs that code `table` (tableReply) as it is coded: a dict with
# frequency (the smallest count of a row kept), consistency (the lowest raw
# consistency of a row coded 1, as printed; 1 when there is none: rows of
# at least that consistency show the outcome) and monotone (0 when a row
# coded 0 has that consistency or more, as after coding by hand, so that
# the cutoffs do not code the table as it is).
proc ::setcalc::client::tableThresholds {table} {
    set frequency ""
    set highestZero ""
    set lowestOne ""
    foreach row [dict get $table rows] {
        set count [dict get $row count]
        if {$frequency eq "" || $count < $frequency} {
            set frequency $count
        }
        set raw [expr {[string is double -strict [dict get $row raw]] ? [dict get $row raw] : 0.0}]
        switch -- [dict get $row code] {
            1 {if {$lowestOne eq "" || $raw < $lowestOne} {set lowestOne [dict get $row raw]}}
            0 {if {$highestZero eq "" || $raw > $highestZero} {set highestZero $raw}}
        }
    }
    # The cutoff as printed, not reformatted by expr.
    set consistency 1
    if {$lowestOne ne ""} {
        set consistency $lowestOne
    }
    set monotone [expr {$highestZero eq "" || $highestZero < $consistency}]
    return [dict create frequency [expr {$frequency eq "" ? 1 : max(1, $frequency)}] \
                consistency $consistency monotone $monotone]
}

# The threshold of "Delete and Code" (a row above it is coded 1) that
# codes rows of raw consistency `cutoff` or more as 1: half a unit of the
# sixth decimal, in which the editor writes them, below it.
proc ::setcalc::client::codingThreshold {cutoff} {
    return [format %.7f [expr {$cutoff - 0.0000005}]]
}

# The rows of `table` coded 0 or 1 as the classic engine takes them: the
# condition bits in the order chosen, then the code.
proc ::setcalc::client::codedRows {table} {
    set rows {}
    foreach row [dict get $table rows] {
        if {[dict get $row code] in {0 1}} {
            lappend rows [concat [dict get $row bits] [dict get $row code]]
        }
    }
    return $rows
}

# --- the classic engine's neutral names ------------------------------------------

# `lines` of a classic report with the neutral names put back: Xi becomes
# the i-th of `conditions`, and Y, where the model names it, `outcome`. A
# name followed by blanks keeps the column after it where it fits, so
# padded tables stay aligned.
proc ::setcalc::client::realNames {lines conditions outcome} {
    variable conditionPrefix
    variable outcomeKey
    set result {}
    foreach line $lines {
        set out ""
        set at 0
        set pattern "\\m(${conditionPrefix}(\[0-9\]+)|$outcomeKey)\\M( *)"
        while {[regexp -start $at -indices $pattern $line whole token number blanks]} {
            set text [string range $line {*}$token]
            set name ""
            if {[lindex $number 0] >= 0} {
                set n [string range $line {*}$number]
                if {$n >= 1 && $n <= [llength $conditions]} {
                    set name [lindex $conditions $n-1]
                }
            } elseif {[string match "Model:*" $line]} {
                set name $outcome
            }
            append out [string range $line $at [lindex $whole 0]-1]
            set spaces [expr {[lindex $blanks 1] - [lindex $blanks 0] + 1}]
            if {$name eq ""} {
                append out [string range $line {*}$whole]
            } else {
                set width [expr {[string length $text] + $spaces}]
                set pad [expr {$spaces == 0 ? 0 : max(1, $width - [string length $name])}]
                append out $name [string repeat " " $pad]
            }
            set at [expr {[lindex $whole 1] + 1}]
        }
        append out [string range $line $at end]
        lappend result $out
    }
    return $result
}

# A term of the chart (a pattern of 1, 0 and - per condition) as a term
# text, with `names` (one per condition; the neutral ones by default).
proc ::setcalc::client::patternTerm {pattern {names {}}} {
    set literals {}
    set i 0
    foreach c [split $pattern ""] {
        set name [expr {$names eq {} ? [conditionKey $i] : [lindex $names $i]}]
        switch -- $c {
            1 {lappend literals $name}
            0 {lappend literals ~$name}
        }
        incr i
    }
    return [join $literals *]
}

# The classic report `lines` (up to ^showResults) made ready for "elimtt":
# its solution list holds one term of each set of alternatives (the first),
# since the newer engine reads a solution, not a choice. Returns a dict:
# lines, and alternatives (the terms left out, empty when none).
proc ::setcalc::client::singleSolution {lines} {
    variable line
    variable pattern
    set at [lsearch -exact $lines $line(solutionHeading)]
    if {$at < 0} {
        return [dict create lines $lines alternatives {}]
    }
    set solution [classicSolution $lines]
    set kept {}
    set left {}
    set seen {}
    foreach term [dict get $solution terms] {
        lassign $term text group
        if {$group == 0 || $group ni $seen} {
            lappend kept $text
            lappend seen $group
        } else {
            lappend left $text
        }
    }
    if {$left eq {}} {
        return [dict create lines $lines alternatives {}]
    }
    set result [lrange $lines 0 $at]
    lappend result ""
    set i 0
    foreach text $kept {
        lappend result [expr {[incr i] < [llength $kept] ? "$text+" : $text}]
    }
    lappend result ""
    return [dict create lines $result alternatives $left]
}

# The "elimtt" lines that hand the classic report `lines` (real names) back
# as the solution `kind`: every line with one trailing blank, the character
# the term reader drops, so that the empty line after the terms starts with
# a blank and ends them.
proc ::setcalc::client::reportLines {kind lines} {
    variable command
    variable marker
    return [concat [list $command(solution) $kind] [lmap text $lines {string cat $text " "}] [list $marker(endOfResults)]]
}

# --- the solution report -------------------------------------------------------

# The solution report of "elimtt" (its lines before DONE) with the
# variables' own names: a dict with kind (the title's word), terms (each a
# dict: term, raw, unique, consistency, as printed), coverage,
# consistency, frequencyCutoff, consistencyCutoff and assumptions (the
# lines as printed, such as "A (present)" and "~B (absent)").
proc ::setcalc::client::reportSolution {lines} {
    variable pattern
    variable assumptionsLine
    set result [dict create kind "" terms {} coverage "" consistency "" frequencyCutoff "" \
                    consistencyCutoff "" assumptions {}]
    set state head
    foreach text $lines {
        switch -- $state {
            head {
                if {[regexp {^--- (.*) SOLUTION ---$} $text -> kind]} {
                    dict set result kind $kind
                } elseif {[regexp $pattern(frequencyCutoff) $text -> value]} {
                    dict set result frequencyCutoff $value
                } elseif {[regexp $pattern(consistencyCutoff) $text -> value]} {
                    dict set result consistencyCutoff $value
                } elseif {$text eq $assumptionsLine} {
                    set state assumptions
                } elseif {[regexp $pattern(tableRule) $text]} {
                    set state terms
                }
            }
            assumptions {
                if {[string trim $text] eq ""} {
                    set state head
                } else {
                    dict lappend result assumptions $text
                }
            }
            terms {
                if {[regexp $pattern(solutionCoverage) $text -> value]} {
                    dict set result coverage $value
                } elseif {[regexp $pattern(solutionConsistency) $text -> value]} {
                    dict set result consistency $value
                    break
                } elseif {[regexp {^(.*\S)\s+(\S+)\s+(\S+)\s+(\S+)$} $text -> term raw unique consistency]} {
                    dict lappend result terms [dict create term $term raw $raw unique $unique consistency $consistency]
                }
            }
        }
    }
    return $result
}

# The expectations of a report's assumption lines: a dict from condition
# to present or absent.
proc ::setcalc::client::assumedExpectations {assumptions} {
    variable pattern
    set result [dict create]
    foreach text $assumptions {
        if {[regexp $pattern(assumption) $text -> tilde name state]} {
            dict set result $name $state
        }
    }
    return $result
}

# --- memberships -----------------------------------------------------------------

# The membership of row `row` (0 the first) of `sheet` in the term `term`
# (literals joined by "*", each NAME or ~NAME): the least of its literals'
# values, "" when one is missing.
proc ::setcalc::client::termMembership {sheet term row} {
    set cells [lindex [dict get $sheet rows] $row]
    set m 1.0
    foreach literal [split $term *] {
        set negated [expr {[string index $literal 0] eq "~"}]
        set value [membership [lindex $cells [sheetColumn $sheet [string range $literal $negated end]]]]
        if {$value eq ""} {
            return ""
        }
        set m [expr {min($m, $negated ? 1.0 - $value : $value)}]
    }
    return $m
}

# The membership of row `row` of `sheet` in a solution (its terms' texts):
# the greatest of the terms' memberships, "" when one is missing.
proc ::setcalc::client::solutionMembership {sheet terms row} {
    set m 0.0
    foreach term $terms {
        set value [termMembership $sheet $term $row]
        if {$value eq ""} {
            return ""
        }
        set m [expr {max($m, $value)}]
    }
    return $m
}

# Consistency and coverage of X as sufficient for Y over `pairs` (each {x
# y}): {Σmin(x, y)/Σx Σmin(x, y)/Σy}, each "" where its sum is 0.
proc ::setcalc::client::sufficiency {pairs} {
    set sx 0.0
    set sy 0.0
    set sxy 0.0
    foreach pair $pairs {
        lassign $pair x y
        set sx [expr {$sx + $x}]
        set sy [expr {$sy + $y}]
        set sxy [expr {$sxy + min($x, $y)}]
    }
    return [list [expr {$sx > 0 ? $sxy / $sx : ""}] [expr {$sy > 0 ? $sxy / $sy : ""}]]
}

# --- a user's answers, scripted ----------------------------------------------------

# The dialog script of a truth table analysis with `answers`, a dict:
# conditions (in order), outcome (~NAME for its negation), labels (the label
# block's name, to show the cases; empty: none), frequency and consistency
# (the cutoffs: rows of fewer cases are deleted, rows of at least that raw
# consistency coded 1), expect (a dict from condition to present, absent or
# either) and intermediate (1: dialog 139 is answered).
proc ::setcalc::client::tableScript {answers} {
    variable dialog
    variable control
    variable key
    variable expectationChoice
    set lines [list "dialog $dialog(tableVariables)"]
    foreach name [dict get $answers conditions] {
        lappend lines "select $control(variables) $name" "click $control(add)"
    }
    set outcome [dict get $answers outcome]
    set negated [expr {[string index $outcome 0] eq "~"}]
    lappend lines "select $control(variables) [string range $outcome $negated end]" \
        "click [expr {$negated ? $control(setNegated) : $control(set)}]"
    if {[dict get $answers labels] ne ""} {
        lappend lines "check $control(showCases) 1" "select $control(labelColumn) [dict get $answers labels]"
    }
    lappend lines "click $control(run)" "dialog $dialog(editor)" "key $key(deleteAndCode)" \
        "dialog $dialog(deleteAndCode)" "type $control(frequency) [dict get $answers frequency]" \
        "type $control(consistency) [codingThreshold [dict get $answers consistency]]" "click $control(run)" \
        "click $control(standardAnalyses)"
    if {[dict get $answers intermediate]} {
        lappend lines "dialog $dialog(expectations)"
        set i 0
        foreach name [dict get $answers conditions] {
            set choice either
            if {[dict exists $answers expect $name]} {
                set choice [dict get $answers expect $name]
            }
            lappend lines "click [expr {$control(expectation) + 3 * $i + $expectationChoice($choice)}]"
            incr i
        }
        lappend lines "click $control(run)"
    }
    return [join $lines \n]\n
}

# --- the classic tests ---------------------------------------------------------------

# The classic engine's lines that load `sheet`'s columns `conditions` and
# `outcome` (indices) into a new table for the tests: crisp when `fuzzy`
# is 0 (values 0 or 1), else fuzzy with each case's number. Cases missing
# a value are left out. The names are the neutral ones.
proc ::setcalc::client::testTableLines {sheet conditions outcome fuzzy} {
    variable classicTest
    variable command
    variable marker
    variable outcomeKey
    set keys [lmap i [Indices [llength $conditions]] {conditionKey $i}]
    set lines [list [expr {$fuzzy ? $classicTest(fuzzyTable) : $classicTest(crispTable)}] \
                   "$command(conditions) [join $keys { }]" "$command(outcome) $outcomeKey" $command(readRows)]
    set number 0
    foreach cells [dict get $sheet rows] {
        set values [lmap column [concat $conditions [list $outcome]] {membership [lindex $cells $column]}]
        if {"" ni $values} {
            if {$fuzzy} {
                lappend values $number
            }
            lappend lines [join [lmap v $values {membershipText $v}] ,]
        }
        incr number
    }
    lappend lines $marker(endOfRows)
    if {!$fuzzy} {
        lappend lines $command(summary)
    }
    return $lines
}

# The lines of a classic test on the table just loaded: `test` necessity,
# sufficiency or both; `parameters` a dict with necessityKind and
# sufficiencyKind (probabilistic, veristic or both), necessityLevel,
# necessityProportion, necessityMinimum and the same for sufficiency, and
# options (a list of ASSUME, VERBOSE, YHAT). Returns a dict: lines, and
# markers (the lines that may end the reply).
proc ::setcalc::client::testLines {test parameters} {
    variable classicTest
    variable testKind
    variable testOptions
    variable command
    variable codeClass
    variable marker
    set lines [list $command(minimize) "$command(oneMatrix) $codeClass(one)" "$command(zeroMatrix) $codeClass(zero)"]
    foreach side {necessity sufficiency} {
        set kind [dict get $parameters ${side}Kind]
        if {![info exists testKind($kind)]} {
            return -code error -errorcode {SETCALC USAGE test} "the test kind is probabilistic, veristic or both, not \"$kind\""
        }
        lappend lines [string trimright "$classicTest(${side}Kind) $testKind($kind)"]
        foreach {name what} {Level "a level" Proportion "a proportion"} {
            set value [dict get $parameters $side$name]
            if {![string is double -strict $value] || $value < 0 || $value > 1} {
                return -code error -errorcode {SETCALC USAGE test} "$what takes a number from 0 to 1, not \"$value\""
            }
            lappend lines "$classicTest($side$name) $value"
        }
        set minimum [dict get $parameters ${side}Minimum]
        if {![string is digit -strict $minimum] || [string length $minimum] > 9} {
            return -code error -errorcode {SETCALC USAGE test} "a minimum takes a whole number of cases, not \"$minimum\""
        }
        lappend lines "$classicTest(${side}Minimum) $minimum"
    }
    set options [lmap option [dict get $parameters options] {
        if {$option ni $testOptions} {
            return -code error -errorcode {SETCALC USAGE test} "the options are [join $testOptions {, }], not \"$option\""
        }
        set option
    }]
    switch -- $test {
        both {
            lappend lines [string trimright "$classicTest(both) [join $options]"]
            set markers [list $marker(showResults) $classicTest(fittedValuesEnd)]
        }
        sufficiency {
            lappend lines [string trimright "$classicTest(sufficiency) [join $options]"]
            set markers [list $marker(showResults) $classicTest(fittedValuesEnd)]
        }
        necessity {
            # The report has no end line of its own; the block for the front
            # end after it has one (and a stopped test ends with the marker).
            lappend lines $classicTest(necessity) $classicTest(necessityReport) $classicTest(necessityBlock)
            set markers [list $classicTest(necessityBlockEnd) $marker(showResults)]
        }
        default {
            return -code error -errorcode {SETCALC USAGE test} "the test is necessity, sufficiency or both, not \"$test\""
        }
    }
    return [dict create lines $lines markers $markers]
}
