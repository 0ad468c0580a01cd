# setcalc::client: the engine's replies read back into Tcl values. Each
# reader takes the lines of one reply (before its marker) and, where the
# engine's neutral names stand in them, the data the engine was given
# (readData), whose names it puts back. A reply that does not read as the
# protocol says raises {SETCALC ENGINE REPLY}.

# A literal or term of the engine's names in the user's names: Xi stands for
# the plain column of the i-th condition, so ~Xi is "~" and its name.
proc ::setcalc::client::userTerm {data term} {
    variable outcomeKey
    variable pattern
    set literals {}
    foreach literal [split $term *] {
        set negated [expr {[string index $literal 0] eq "~"}]
        set key [string trimleft $literal ~]
        if {$key eq $outcomeKey} {
            set name [dict get $data outcomeName]
        } elseif {[regexp $pattern(conditionKey) $key -> n] && $n >= 1 && $n <= [llength [dict get $data conditions]]} {
            set name [dict get [lindex [dict get $data conditions] [expr {$n - 1}]] name]
        } else {
            ReplyError "setcalc named an unknown condition \"$literal\""
        }
        lappend literals [string cat [expr {$negated ? "~" : ""}] $name]
    }
    return [join $literals *]
}

# The user's name of the case the engine calls `label` (k1 … kN).
proc ::setcalc::client::userCase {data label} {
    variable pattern
    if {![regexp $pattern(caseKey) $label -> row] || $row < 1 || $row > [dict get $data cases]} {
        ReplyError "setcalc named an unknown case \"$label\""
    }
    return [caseName $data $row]
}

# The edited truth table ("elim", up to ENDOFDATA): one dict per row with
# config (the condition bits in the given order, each as given: a negated
# condition's bit turned round), engineBits (as the classic engine is to
# get them), n, outcome (the code), raw, pri and sym (consistencies as
# printed). The engine writes the conditions last selected first.
proc ::setcalc::client::truthTableRows {data lines} {
    set conditions [dict get $data conditions]
    set k [llength $conditions]
    set rows {}
    foreach line [lrange $lines 1 end] {
        set cells [split $line ,]
        set bits [lreverse [lrange $cells 0 [expr {$k - 1}]]]
        if {[llength $cells] != $k + 5 || [lsearch -not -regexp $bits {^[01]$}] >= 0
            || ![string is digit -strict [lindex $cells $k]]} {
            ReplyError "setcalc wrote an unexpected truth table line \"$line\""
        }
        set config ""
        foreach bit $bits condition $conditions {
            append config [expr {[dict get $condition negated] ? 1 - $bit : $bit}]
        }
        lassign [lrange $cells $k end] n code raw pri sym
        lappend rows [dict create config $config engineBits $bits n $n outcome $code \
                          raw $raw pri $pri sym $sym]
    }
    return $rows
}

# The classic engine's solution report ("QM", up to ^showResults): a dict
# with terms (each {text group}: group 0 for a term every solution holds, k
# for the k-th set of alternatives the chart leaves to choose from) and
# error (the minimiser's error text, when it stopped with one; then no
# terms).
proc ::setcalc::client::classicSolution {lines} {
    variable line
    variable pattern
    foreach text $lines {
        if {[regexp $pattern(classicError) $text -> error]} {
            return [dict create terms {} error $error]
        }
    }
    set at [lsearch -exact $lines $line(solutionHeading)]
    if {$at < 0} {
        ReplyError "setcalc wrote no solution"
    }
    set terms {}
    set group 0
    set groups 0
    foreach text [lrange $lines [expr {$at + 1}] end] {
        if {$text eq $line(oneOfTheFollowing)} {
            set group [incr groups]
        } elseif {[regexp $pattern(groupEnd) $text]} {
            set group 0
        } elseif {$text ne ""} {
            lappend terms [list [string trimright $text +] $group]
        }
    }
    return [dict create terms $terms error ""]
}

# The framed blocks of a classic reply: a list of {name lines}, one per
# block, in order (a block runs from "!NAME" to "@NAME", or to "@" alone
# in the prime implicant chart).
proc ::setcalc::client::frameList {lines} {
    variable pattern
    set result {}
    set name ""
    foreach text $lines {
        if {$name eq "" && [regexp $pattern(frameBegin) $text -> begin]} {
            set name $begin
            set block {}
        } elseif {$name ne "" && ($text eq "@$name" || $text eq "@")} {
            lappend result [list $name $block]
            set name ""
        } elseif {$name ne ""} {
            lappend block $text
        }
    }
    if {$name ne ""} {
        ReplyError "setcalc did not end its block \"!$name\""
    }
    return $result
}

# The framed blocks of a classic reply as a dict from each name to its
# lines (the last block of a name, where several have it).
proc ::setcalc::client::frames {lines} {
    set result [dict create]
    foreach block [frameList $lines] {
        dict set result {*}$block
    }
    return $result
}

# The prime implicant chart the engine hands over ("QM PICHART" in
# front-end mode: the lines from ^createPIChart to ^showPIChart): a dict
# with columns (each row to cover, as a pattern of 1, 0 and - per
# condition), implicants (each a dict: pattern, covers, a 1 or 0 per
# column) and solution (the lines of the implicants already selected). The
# front end answers with "ADDPRIME PATTERN" for each one chosen, then
# "PRINTCRISPSOL".
proc ::setcalc::client::piChart {lines} {
    variable line
    set columns {}
    set implicants {}
    set solution {}
    foreach block [frameList $lines] {
        lassign $block name body
        switch -- $name \
            $line(chartColumns) {
                set columns $body
            } \
            $line(chartImplicant) {
                set covers [lrange $body 1 end]
                if {[llength $covers] != [llength $columns] || [lsearch -not -regexp $covers {^[01]$}] >= 0} {
                    ReplyError "setcalc wrote an unexpected chart implicant \"[join $body { }]\""
                }
                lappend implicants [dict create pattern [lindex $body 0] covers $covers]
            } \
            $line(chartSolution) {
                set solution $body
            }
    }
    return [dict create columns $columns implicants $implicants solution $solution]
}

# Any classic report (up to ^showResults, or ^showPIChart for a chart
# handed over): a dict with lines (outside the framed blocks and the
# chart), frames (as frames gives them), chart (the lines of the prime
# implicant chart handed to the front end, for piChart; empty when there is
# none) and error (the text of a "*** ERROR" line, else empty).
proc ::setcalc::client::classicReport {lines} {
    variable marker
    variable pattern
    set plain {}
    set outsideChart {}
    set chart {}
    set inChart 0
    set inFrame ""
    set error ""
    foreach text $lines {
        if {$inChart} {
            if {$text eq $marker(chartEnd)} {
                set inChart 0
            } else {
                lappend chart $text
            }
            continue
        }
        if {$text eq $marker(chartBegin)} {
            set inChart 1
            continue
        }
        lappend outsideChart $text
        if {$inFrame ne ""} {
            if {$text eq "@$inFrame" || $text eq "@"} {
                set inFrame ""
            }
            continue
        }
        # A framed block is given by frames.
        if {[regexp $pattern(frameBegin) $text -> inFrame]} {
            continue
        }
        if {$error eq ""} {
            regexp $pattern(classicError) $text -> error
        }
        lappend plain $text
    }
    return [dict create lines $plain frames [frames $outsideChart] chart $chart error $error]
}

# The minimal models ("QMMODELS", up to ^showResults): a dict with models
# (each a list of the engine's term texts), notes (the block's other lines:
# why none, or why and where the search stopped) and stopped (1 when the
# search stopped before it was done).
proc ::setcalc::client::minimalModels {lines} {
    variable line
    variable pattern
    set blocks [frames $lines]
    if {![dict exists $blocks $line(modelsFrame)]} {
        ReplyError "setcalc wrote no minimal models"
    }
    set models {}
    set notes {}
    set stopped 0
    foreach text [dict get $blocks $line(modelsFrame)] {
        if {[regexp $pattern(model) $text -> formula]} {
            lappend models [split [string map {" + " \x1f} $formula] \x1f]
        } elseif {$text ne "" && ![regexp $pattern(modelsHeading) $text]} {
            lappend notes $text
            if {[regexp $pattern(modelsStopped) $text]} {
                set stopped 1
            }
        }
    }
    return [dict create models $models notes $notes stopped $stopped]
}

# How many minimal models there are, from the lines "QMMODELS" wrote on
# standard error while it ran (`lines`) and the count of models it listed
# (`listed`): a dict with total and atLeast (1 when total is only a lower
# bound). The engine names the total ("of M", or "of at least M") when it
# lists fewer models than exist; without that line the list is whole.
proc ::setcalc::client::modelsTotal {lines listed} {
    variable pattern
    foreach text $lines {
        if {[regexp $pattern(modelsTotal) $text -> shown atLeast total]} {
            return [dict create total $total atLeast [expr {$atLeast ne ""}]]
        }
    }
    return [dict create total $listed atLeast 0]
}

# The solution report of "elimtt" (up to DONE) for `terms` (each {text
# group}) handed back: a dict with frequencyCutoff, consistencyCutoff,
# assumptions (the user's names), coverage, consistency and terms, each a
# dict: term (the user's names), group, raw, unique, consistency (as
# printed) and cases (each {name membership outcome}).
proc ::setcalc::client::solutionReport {data lines terms} {
    variable pattern
    set result [dict create frequencyCutoff "" consistencyCutoff "" assumptions {} \
                    terms {} coverage "" consistency ""]
    set rule -1
    set i 0
    foreach text $lines {
        if {[regexp $pattern(frequencyCutoff) $text -> value]} {
            dict set result frequencyCutoff $value
        } elseif {[regexp $pattern(consistencyCutoff) $text -> value]} {
            dict set result consistencyCutoff $value
        } elseif {[regexp $pattern(assumption) $text -> tilde key state]} {
            dict lappend result assumptions [UserAssumption $data $key $state]
        } elseif {$rule < 0 && [regexp $pattern(tableRule) $text]} {
            set rule $i
        }
        incr i
    }
    if {$rule < 0} {
        ReplyError "setcalc wrote no solution report"
    }
    set measures {}
    set i [expr {$rule + 1}]
    for {} {$i < [llength $lines]} {incr i} {
        set text [lindex $lines $i]
        if {[regexp $pattern(solutionCoverage) $text -> value]} {
            dict set result coverage $value
            continue
        }
        if {[regexp $pattern(solutionConsistency) $text -> value]} {
            dict set result consistency $value
            incr i
            break
        }
        set fields [regexp -inline -all {\S+} $text]
        if {[llength $fields] != 4} {
            ReplyError "setcalc wrote an unexpected report line \"$text\""
        }
        dict set measures [lindex $fields 0] [lrange $fields 1 end]
    }
    # The cases of each term, possibly over several lines.
    set cases [dict create]
    set term ""
    foreach text [lrange $lines $i end] {
        if {[regexp $pattern(noCases) $text -> term]} {
            dict set cases $term {}
        } elseif {[regexp $pattern(cases) $text -> term rest]} {
            dict set cases $term $rest
        } elseif {$term ne "" && [regexp $pattern(casesContinued) $text] && [string trim $text] ne ""} {
            dict append cases $term $text
        } else {
            set term ""
        }
    }
    foreach item $terms {
        lassign $item text group
        if {![dict exists $measures $text]} {
            ReplyError "setcalc reported no measures for $text"
        }
        lassign [dict get $measures $text] raw unique consistency
        set members {}
        if {[dict exists $cases $text]} {
            foreach {-> label membership outcome} [regexp -inline -all $pattern(caseEntry) [dict get $cases $text]] {
                lappend members [list [userCase $data $label] $membership $outcome]
            }
        }
        dict lappend result terms [dict create term [userTerm $data $text] group $group \
                                       raw $raw unique $unique consistency $consistency cases $members]
    }
    return $result
}

# An assumption line as the user states it: a negated condition is expected
# present when its plain column is expected absent.
proc ::setcalc::client::UserAssumption {data key state} {
    variable pattern
    if {![regexp $pattern(conditionKey) $key -> n] || $n < 1 || $n > [llength [dict get $data conditions]]} {
        ReplyError "setcalc named an unknown condition \"$key\""
    }
    set c [lindex [dict get $data conditions] [expr {$n - 1}]]
    if {[dict get $c negated]} {
        set state [expr {$state eq "present" ? "absent" : "present"}]
    }
    return "[dict get $c given] ($state)"
}

# The intermediate solution's rows ("intermediate", up to ENDOFDATA): each
# the engine's condition codes and the outcome code, for the classic engine.
proc ::setcalc::client::intermediateRows {lines} {
    return [lmap text [lrange $lines 1 end] {split $text ,}]
}

# The necessity report ("neccon", up to DONE): one {condition consistency
# coverage} per expression tested, in the user's names.
proc ::setcalc::client::necessityRows {data lines} {
    variable line
    set at [lsearch -exact $lines $line(conditionsTested)]
    if {$at < 0} {
        ReplyError "setcalc wrote no necessity table"
    }
    set result {}
    foreach text [lrange $lines [expr {$at + 2}] end] {
        set fields [regexp -inline -all {\S+} $text]
        if {[llength $fields] == 3} {
            lappend result [list [userTerm $data [lindex $fields 0]] {*}[lrange $fields 1 end]]
        }
    }
    return $result
}

# The subset/superset table ("subsuper", up to DONE): {term consistency
# coverage combined} per conjunction, the most literals first, in the
# engine's order otherwise.
proc ::setcalc::client::subsuperRows {data lines} {
    variable pattern
    set at [lsearch -regexp $lines $pattern(tableRule)]
    if {$at < 0} {
        ReplyError "setcalc wrote no subset/superset table"
    }
    set rows {}
    foreach text [lrange $lines [expr {$at + 1}] end] {
        set fields [regexp -inline -all {\S+} $text]
        if {[llength $fields] != 4} {
            ReplyError "setcalc wrote an unexpected subset/superset line \"$text\""
        }
        set term [userTerm $data [lindex $fields 0]]
        lappend rows [list [llength [split $term *]] [list $term {*}[lrange $fields 1 end]]]
    }
    # The engine orders by the length of its own names; the user's names
    # differ, so the order is by number of literals (a stable sort).
    return [lmap row [lsort -integer -decreasing -index 0 $rows] {lindex $row 1}]
}

# The coincidence lines ("setcoincidence", up to DONE): {text value sets}
# per combination, largest first.
proc ::setcalc::client::coincidenceRows {data lines} {
    variable pattern
    set result {}
    foreach text $lines {
        if {[regexp $pattern(coincidence) $text -> keys value]} {
            set sets [lmap key [split $keys ,] {userTerm $data $key}]
            lappend result [list [llength $sets] [list [join $sets ", "] $value $sets]]
        }
    }
    return [lmap row [lsort -integer -decreasing -index 0 $result] {lindex $row 1}]
}
