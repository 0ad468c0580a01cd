# setcalc::client: what a study needs around one analysis. The negated
# outcome analysed with the same cutoffs, the contradictory simplifying
# assumptions (used by both parsimonious solutions), the analysis again
# without them, and the easy and difficult counterfactuals of the
# intermediate solution (assumptions); the analysis over a grid of cutoffs
# (robustness). Each analysis on the way is a whole run of the engine in
# one session: a round, from the data block to the intermediate solution,
# the classic engine's tables emptied first, as a single run makes it.

namespace eval ::setcalc::client {}

# --- the grid ------------------------------------------------------------------------

# A number for the grid: rounded to nine decimals, so that 0.8 - 0.05 is
# 0.75.
proc ::setcalc::client::GridNumber {x} {
    return [expr {round($x * 1e9) / 1e9}]
}

# The decimals a grid value is shown with: as many as its start and step
# have (at most nine).
proc ::setcalc::client::GridDecimals {numbers} {
    set decimals 0
    foreach x $numbers {
        set text [format %.9f $x]
        set fraction [string trimright [string range $text [string first . $text]+1 end] 0]
        set decimals [expr {max($decimals, [string length $fraction])}]
    }
    return $decimals
}

# The options of analyse with the grid of -robustness checked and made
# whole: -robustness-consistency {A B STEP} (default: -consistency less
# and plus 0.05, within [0, 1], in steps of 0.01), -robustness-freq {A B}
# (default 1 to 3). Raises {SETCALC USAGE OPTION} for a bad range or a
# grid of more than gridLimit points.
proc ::setcalc::client::GridOptions {options} {
    variable numberPattern
    variable gridLimit
    set range [dict get $options -robustness-consistency]
    if {$range eq {}} {
        set c [dict get $options -consistency]
        set range [list [GridNumber [expr {max(0.0, $c - 0.05)}]] [GridNumber [expr {min(1.0, $c + 0.05)}]] 0.01]
    }
    set form "-robustness-consistency takes FROM:TO:STEP, numbers from 0 to 1 with FROM not above TO and STEP above 0, not \"[join $range :]\""
    if {[llength $range] != 3} {
        UsageError -robustness-consistency $form
    }
    foreach x $range {
        if {![regexp $numberPattern $x]} {
            UsageError -robustness-consistency $form
        }
    }
    lassign [lmap x $range {GridNumber [decimal $x]}] from to step
    if {$from < 0 || $to > 1 || $from > $to || $step <= 0} {
        UsageError -robustness-consistency $form
    }
    set freq [dict get $options -robustness-freq]
    set freqForm "-robustness-freq takes FROM:TO, whole numbers of cases from 1 to 999999999 with FROM not above TO, not \"[join $freq :]\""
    if {[llength $freq] != 2} {
        UsageError -robustness-freq $freqForm
    }
    foreach n $freq {
        if {![regexp {^[0-9]+$} $n] || [string length [string trimleft $n 0]] > 9 || [scan $n %d] < 1} {
            UsageError -robustness-freq $freqForm
        }
    }
    lassign [lmap n $freq {scan $n %d}] low high
    if {$low > $high} {
        UsageError -robustness-freq $freqForm
    }
    set count [expr {(int(floor(($to - $from) / $step + 1e-9)) + 1) * ($high - $low + 1)}]
    if {[dict get $options -robustness] && $count > $gridLimit} {
        UsageError -robustness-consistency "-robustness: a grid of $count points; at most $gridLimit (a coarser step or fewer frequencies)"
    }
    dict set options -robustness-consistency [list $from $to $step]
    dict set options -robustness-freq [list $low $high]
    return $options
}

# The grid's points, each {consistency freq}: every frequency from the
# lowest, and for each every consistency from the lowest. The consistency
# is the text shown and typed into the dialog.
proc ::setcalc::client::GridPoints {options} {
    lassign [dict get $options -robustness-consistency] from to step
    lassign [dict get $options -robustness-freq] low high
    set decimals [GridDecimals [list $from $step]]
    set steps [expr {int(floor(($to - $from) / $step + 1e-9))}]
    set points {}
    for {set f $low} {$f <= $high} {incr f} {
        for {set i 0} {$i <= $steps} {incr i} {
            lappend points [list [format %.*f $decimals [GridNumber [expr {$from + $i * $step}]]] $f]
        }
    }
    return $points
}

# --- rounds --------------------------------------------------------------------------

# The rounds that analyse one point {consistency freq}: the outcome (main);
# with `study`, the negated outcome (negated), and with
# -exclude-contradictory the outcome again with the contradictory
# assumptions coded 0 (excluded). The last round is the one reported;
# with `relations` it also runs the necessity, subset/superset and
# coincidence analyses asked for.
proc ::setcalc::client::PointRounds {options point relations study} {
    set exclude [expr {$study && [dict get $options -exclude-contradictory]}]
    set rounds [list [dict create role main point $point relations [expr {$relations && !$exclude}]]]
    if {$study} {
        lappend rounds [dict create role negated point $point relations 0]
    }
    if {$exclude} {
        lappend rounds [dict create role excluded point $point relations $relations]
    }
    return $rounds
}

# The options of analyse for `round`: its cutoffs, and the relations only
# where it runs them.
proc ::setcalc::client::RoundOptions {options round} {
    lassign [dict get $round point] consistency freq
    dict set options -consistency [expr {double($consistency)}]
    dict set options -freq $freq
    if {![dict get $round relations]} {
        foreach flag {-necessity -subsuper -coincidence} {
            dict set options $flag 0
        }
    }
    return $options
}

# The data for `round`: the negated round's outcome turned round.
proc ::setcalc::client::RoundData {data round} {
    if {[dict get $round role] eq "negated"} {
        set outcome [dict get $data outcome]
        if {[string index $outcome 0] eq "~"} {
            dict set data outcome [string range $outcome 1 end]
        } else {
            dict set data outcome ~$outcome
        }
    }
    return $data
}

# The dialog script of the rounds `plan` (a list of rounds of PointRounds
# per point), in the order they run.
proc ::setcalc::client::PlanScript {options data expect plan} {
    set script ""
    foreach rounds $plan {
        foreach round $rounds {
            append script [dialogScript [RoundOptions $options $round] [RoundData $data $round] $expect]
        }
    }
    return $script
}

# Runs one round in the session: RunAnalysis with the round's options and
# data, and `exclude` (the engine's condition bits of remainders to code
# 0). Returns its results.
proc ::setcalc::client::RunRound {sessionVar round exclude} {
    upvar 1 $sessionVar session
    set saved [dict create options [dict get $session options] data [dict get $session data]]
    dict set session options [RoundOptions [dict get $saved options] $round]
    dict set session data [RoundData [dict get $saved data] $round]
    dict set session exclude $exclude
    try {
        set results [RunAnalysis session]
    } finally {
        dict set session options [dict get $saved options]
        dict set session data [dict get $saved data]
        dict unset session exclude
    }
    return $results
}

# Whether a solution of `results` (one of `kinds`) lists only some of its
# minimal models: more than -model-limit, or a search stopped.
proc ::setcalc::client::PartialModels {results kinds} {
    foreach kind $kinds {
        set solution [dict get $results $kind]
        if {[dict get $solution modelsCapped] || [dict exists $solution modelsStopped]} {
            return 1
        }
    }
    return 0
}

# Runs the rounds of one point; returns a dict: results (those of the
# round reported: the outcome's, without the contradictory assumptions
# where they are excluded), assumptions (see Assumptions; empty without a
# negated round) and partial (1 when the assumptions rest on a list of
# minimal models that is not whole).
proc ::setcalc::client::RunPoint {sessionVar rounds} {
    upvar 1 $sessionVar session
    set k [llength [dict get $session data conditions]]
    set byRole [dict create]
    set contradictory {}
    foreach round $rounds {
        set exclude {}
        if {[dict get $round role] eq "excluded"} {
            set exclude [lmap number $contradictory {ConfigBits $number $k}]
        }
        set results [RunRound session $round $exclude]
        dict set byRole [dict get $round role] $results
        if {[dict get $round role] eq "negated"} {
            set contradictory [Contradictory $k [dict get $byRole main] $results]
        }
    }
    set excluded [dict exists $byRole excluded]
    set results [dict get $byRole main]
    set excludedNumbers {}
    if {$excluded} {
        set results [dict get $byRole excluded]
        set excludedNumbers $contradictory
    }
    set assumptions {}
    set partial 0
    if {[dict exists $byRole negated]} {
        set assumptions [Assumptions [dict get $session data] $results $contradictory $excludedNumbers $excluded]
        set partial [expr {[PartialModels [dict get $byRole main] parsimonious]
                           || [PartialModels [dict get $byRole negated] parsimonious]
                           || [PartialModels $results {parsimonious intermediate}]}]
    }
    return [dict create results $results assumptions $assumptions partial $partial]
}

# --- simplifying assumptions -------------------------------------------------------------

# A configuration as a number (bit i condition i, as the engine has it)
# and back.
proc ::setcalc::client::ConfigNumber {bits} {
    set number 0
    set i 0
    foreach bit $bits {
        set number [expr {$number | ($bit << $i)}]
        incr i
    }
    return $number
}
proc ::setcalc::client::ConfigBits {number k} {
    return [lmap i [Indices $k] {expr {($number >> $i) & 1}}]
}

# A configuration number as the report writes it: a 0 or 1 per condition
# in the order given, 1 for the condition's set as named (a negated
# condition's bit turned round).
proc ::setcalc::client::ConfigText {data number} {
    set text ""
    set i 0
    foreach c [dict get $data conditions] {
        set bit [expr {($number >> $i) & 1}]
        append text [expr {[dict get $c negated] ? 1 - $bit : $bit}]
        incr i
    }
    return $text
}

# The engine's term (X1*~X3) as {mask value} over configuration numbers.
proc ::setcalc::client::TermMask {term} {
    variable pattern
    set mask 0
    set value 0
    foreach literal [split $term *] {
        set negated [expr {[string index $literal 0] eq "~"}]
        if {![regexp $pattern(conditionKey) [string trimleft $literal ~] -> n]} {
            ReplyError "setcalc named an unknown condition \"$literal\""
        }
        set bit [expr {1 << ($n - 1)}]
        set mask [expr {$mask | $bit}]
        if {!$negated} {
            set value [expr {$value | $bit}]
        }
    }
    return [list $mask $value]
}

# The remainders of a round's results: the configuration numbers of `k`
# conditions without a row in its truth table, nor among `excluded`.
proc ::setcalc::client::Remainders {k results excluded} {
    set known [dict create]
    foreach row [dict get $results truthTable] {
        dict set known [ConfigNumber [dict get $row engineBits]] 1
    }
    foreach number $excluded {
        dict set known $number 1
    }
    set result {}
    for {set number 0} {$number < (1 << $k)} {incr number} {
        if {![dict exists $known $number]} {
            lappend result $number
        }
    }
    return $result
}

# The simplifying assumptions of a solution (Solve's dict): the numbers
# among `remainders` that a term of one of its minimal models covers, in
# ascending order.
proc ::setcalc::client::SimplifyingAssumptions {solution remainders} {
    set masks [dict create]
    foreach model [dict get $solution models] {
        foreach term [dict get $model engineTerms] {
            dict set masks [TermMask $term] 1
        }
    }
    set masks [dict keys $masks]
    set result {}
    foreach number $remainders {
        foreach mask $masks {
            if {($number & [lindex $mask 0]) == [lindex $mask 1]} {
                lappend result $number
                break
            }
        }
    }
    return $result
}

# The contradictory simplifying assumptions: the remainders used by a
# minimal model of the outcome's parsimonious solution (in the results of
# the main round) and by one of the negated outcome's (`negated`).
proc ::setcalc::client::Contradictory {k main negated} {
    set remainders [Remainders $k $main {}]
    return [Shared [SimplifyingAssumptions [dict get $main parsimonious] $remainders] \
                [SimplifyingAssumptions [dict get $negated parsimonious] $remainders]]
}

# The report's assumptions of a point: contradictory (those found, as
# configuration texts), easy (the remainders the intermediate solution of
# `results` uses) and difficult (those its parsimonious solution uses and
# the intermediate does not), each in ascending order; excluded (1 when
# `results` are those of the analysis with the contradictory ones, listed
# in `excludedNumbers`, coded 0).
proc ::setcalc::client::Assumptions {data results contradictory excludedNumbers excluded} {
    set k [llength [dict get $data conditions]]
    set remainders [Remainders $k $results $excludedNumbers]
    set easy [SimplifyingAssumptions [dict get $results intermediate] $remainders]
    set difficult [Unshared [SimplifyingAssumptions [dict get $results parsimonious] $remainders] $easy]
    set texts [list {numbers} {upvar 1 data data; lsort [lmap n $numbers {ConfigText $data $n}]} [namespace current]]
    return [dict create contradictory [apply $texts $contradictory] easy [apply $texts $easy] \
                difficult [apply $texts $difficult] excluded $excluded]
}

# --- robustness --------------------------------------------------------------------------

# A solution as a value that is the same for the same set of minimal
# models: its models' terms, each model's sorted, the models sorted.
proc ::setcalc::client::SolutionKey {solution} {
    return [lsort [lmap model [dict get $solution models] {lsort [dict get $model terms]}]]
}

# The membership scores of the cases analysed, for the engine's terms: a
# dict with rows (the case numbers, 1 the first of the file) and values
# (per case a dict from the engine's names X1 … to single-precision
# scores, as setcalc keeps them).
proc ::setcalc::client::CaseScores {data} {
    set names [split [dict get $data engineHeader] ,]
    set rows {}
    set values {}
    set row 0
    foreach line [split [dict get $data engineLines] \n] {
        incr row
        set scores [dict create]
        set complete 1
        foreach name $names value [split $line ,] {
            set x [decimal [string trim $value]]
            if {$x == 99} {
                set complete 0
                break
            }
            binary scan [binary format f $x] f x
            dict set scores $name $x
        }
        if {$complete} {
            lappend rows $row
            lappend values $scores
        }
    }
    return [dict create rows $rows values $values]
}

# The case numbers with membership above 0.5 in a model (its engine terms)
# of the scores of CaseScores, in the data's order.
proc ::setcalc::client::CoveredCases {scores terms} {
    set literals [lmap term $terms {split $term *}]
    set result {}
    foreach row [dict get $scores rows] case [dict get $scores values] {
        foreach term $literals {
            set member 1
            foreach literal $term {
                set x [dict get $case [string trimleft $literal ~]]
                if {[string index $literal 0] eq "~"} {
                    binary scan [binary format f [expr {1.0 - $x}]] f x
                }
                if {!($x > 0.5)} {
                    set member 0
                    break
                }
            }
            if {$member} {
                lappend result $row
                break
            }
        }
    }
    return $result
}

# The items of list `a` that list `b` holds too, in the order of `a`.
proc ::setcalc::client::Shared {a b} {
    set inB [dict create]
    foreach item $b {
        dict set inB $item 1
    }
    set result {}
    foreach item $a {
        if {[dict exists $inB $item]} {
            lappend result $item
        }
    }
    return $result
}

# The items of list `a` that list `b` does not hold, in the order of `a`.
proc ::setcalc::client::Unshared {a b} {
    set inB [dict create]
    foreach item $b {
        dict set inB $item 1
    }
    set result {}
    foreach item $a {
        if {![dict exists $inB $item]} {
            lappend result $item
        }
    }
    return $result
}

# The report's robustness: `options` (the grid), `chosen` (the results at
# the cutoffs chosen) and `grid` (a list of {point results}, one per grid
# point). A dict: grid (consistency {A B STEP}, freq {A B}), solutions
# (one per distinct parsimonious or intermediate solution, its set of
# minimal models: kind, models (each a dict with terms), points (each
# {consistency freq} where it holds)), core (terms: those every minimal
# model of every solution on the grid holds; cases: those with membership
# above 0.5 in every one; points without a solution left out) and
# unchanged_share (the share of the grid points where both the
# parsimonious and the intermediate solution are those at the cutoffs
# chosen).
proc ::setcalc::client::RobustnessReport {data options chosen grid} {
    set chosenKeys [lmap kind {parsimonious intermediate} {SolutionKey [dict get $chosen $kind]}]
    set distinct [dict create]
    set unchanged 0
    foreach item $grid {
        lassign $item point results
        set keys {}
        foreach kind {parsimonious intermediate} {
            set solution [dict get $results $kind]
            set key [SolutionKey $solution]
            lappend keys $key
            set id [list $kind $key]
            if {![dict exists $distinct $id]} {
                dict set distinct $id [dict create kind $kind models [dict get $solution models] points {}]
            }
            set entry [dict get $distinct $id]
            dict lappend entry points $point
            dict set distinct $id $entry
        }
        if {$keys eq $chosenKeys} {
            incr unchanged
        }
    }
    # Parsimonious solutions first, each kind in the order first met.
    set solutions {}
    foreach kind {parsimonious intermediate} {
        dict for {key entry} $distinct {
            if {[lindex $key 0] eq $kind} {
                lappend solutions $entry
            }
        }
    }
    set coreTerms {}
    set coreCases {}
    set first 1
    set scores {}
    foreach entry $solutions {
        foreach model [dict get $entry models] {
            if {$scores eq {}} {
                set scores [CaseScores $data]
            }
            set cases [CoveredCases $scores [dict get $model engineTerms]]
            if {$first} {
                set coreTerms [dict get $model terms]
                set coreCases $cases
                set first 0
            } else {
                set coreTerms [Shared $coreTerms [dict get $model terms]]
                set coreCases [Shared $coreCases $cases]
            }
        }
    }
    set share ""
    if {[llength $grid] > 0} {
        set share [format %.6f [expr {double($unchanged) / [llength $grid]}]]
    }
    return [dict create grid [dict create consistency [dict get $options -robustness-consistency] \
                                   freq [dict get $options -robustness-freq]] \
                solutions [lmap entry $solutions {
                    dict create kind [dict get $entry kind] \
                        models [lmap model [dict get $entry models] {dict create terms [dict get $model terms]}] \
                        points [dict get $entry points]
                }] \
                core [dict create terms $coreTerms cases [lmap row $coreCases {caseName $data $row}]] \
                unchanged_share $share unchanged $unchanged]
}

# --- as the reports show them ------------------------------------------------------------

namespace eval ::setcalc::client {
    # The study sections of a report in the order the reports give them:
    # the report's key, the section's title, the command of its lines.
    variable studySections {
        assumptions "Simplifying assumptions" assumptionLines
        robustness Robustness robustnessLines
    }
}

# A measure as the text reports show it: what JSON gives as null (the
# engine's "nan" of an undefined ratio, say) is "n/a".
proc ::setcalc::client::shownMeasure {text} {
    variable numberPattern
    # Not through expr, which would reformat the number.
    if {[regexp $numberPattern $text]} {
        return $text
    }
    return n/a
}

# Items joined by commas, or "none" (not through expr, which would read
# an item such as 0110 as a number).
proc ::setcalc::client::listOrNone {items} {
    if {$items eq {}} {
        return none
    }
    return [join $items {, }]
}

# The assumptions' lines: each list of configurations over the conditions.
proc ::setcalc::client::assumptionLines {report} {
    set a [dict get $report assumptions]
    set lines [list "configurations over [join [dict get $report conditions] {, }] (1: the condition as named)"]
    set contradictory "contradictory simplifying assumptions: [listOrNone [dict get $a contradictory]]"
    if {[dict get $a excluded] && [dict get $a contradictory] ne {}} {
        append contradictory " (coded 0: the solutions above are those of the analysis without them)"
    }
    lappend lines $contradictory \
        "easy counterfactuals (used by the intermediate solution): [listOrNone [dict get $a easy]]" \
        "difficult counterfactuals (used by the parsimonious solution only): [listOrNone [dict get $a difficult]]"
    return $lines
}

# The consistency ranges of grid points (each {consistency freq}), per
# frequency: "frequency 1: 0.80-0.86, 0.89". `values` is every consistency
# of the grid in order.
proc ::setcalc::client::gridRanges {points values} {
    set byFreq [dict create]
    foreach point $points {
        dict lappend byFreq [lindex $point 1] [lsearch -exact $values [lindex $point 0]]
    }
    set parts {}
    foreach freq [lsort -integer [dict keys $byFreq]] {
        set runs {}
        set indices [lsort -integer [dict get $byFreq $freq]]
        set start [lindex $indices 0]
        set previous $start
        foreach index [concat [lrange $indices 1 end] [list {}]] {
            if {$index ne "" && $index == $previous + 1} {
                set previous $index
                continue
            }
            if {$start == $previous} {
                lappend runs [lindex $values $start]
            } else {
                lappend runs "[lindex $values $start]\u2013[lindex $values $previous]"
            }
            set start $index
            set previous $index
        }
        lappend parts "frequency $freq: consistency [join $runs {, }]"
    }
    return [join $parts "; "]
}

# The robustness lines: the grid, each solution with where it holds, the
# robust core and the share of the grid where the solution is unchanged.
proc ::setcalc::client::robustnessLines {report} {
    set r [dict get $report robustness]
    lassign [dict get $r grid consistency] from to step
    lassign [dict get $r grid freq] low high
    set values {}
    set count 0
    foreach solution [dict get $r solutions] {
        foreach point [dict get $solution points] {
            lappend values [lindex $point 0]
        }
        if {[dict get $solution kind] eq "parsimonious"} {
            incr count [llength [dict get $solution points]]
        }
    }
    set values [lsort -real -unique $values]
    # The grid's ends as its points show them.
    set decimals [GridDecimals [list $from $step]]
    set lines [list "grid: consistency [format %.*f $decimals $from] to [format %.*f $decimals $to] in steps of $step, frequency $low to $high ($count points)"]
    foreach solution [dict get $r solutions] {
        set models [dict get $solution models]
        if {$models eq {}} {
            set formula none
        } else {
            set formula [join [lmap model $models {string cat [join [dict get $model terms] { + }] " \u2192 " [dict get $report outcome]}] { | }]
        }
        lappend lines "[dict get $solution kind]: $formula" \
            "  holds at [gridRanges [dict get $solution points] $values]"
    }
    set core [dict get $r core]
    # At most 20 cases, as for a term; JSON has them all.
    set cases [listOrNone [lmap c [lrange [dict get $core cases] 0 19] {OneLine $c}]]
    if {[llength [dict get $core cases]] > 20} {
        append cases " and [expr {[llength [dict get $core cases]] - 20}] more"
    }
    lappend lines "robust core: terms [listOrNone [dict get $core terms]]; cases $cases" \
        "the solution at the cutoffs chosen is unchanged on [dict get $r unchanged] of $count grid points (share [shownMeasure [dict get $r unchanged_share]])"
    return $lines
}

# The study section `key` (assumptions or robustness) of `report` as the
# text report shows it: its title, then its lines indented by two blanks.
proc ::setcalc::client::studyText {report key} {
    variable studySections
    foreach {name title lines} $studySections {
        if {$name eq $key} {
            return "$title\n[join [lmap line [$lines $report] {string cat "  " $line}] \n]\n"
        }
    }
    return -code error -errorcode {SETCALC USAGE section} "unknown section \"$key\": must be assumptions or robustness"
}
