# setcalc::client: a whole truth table analysis of one data file, driven
# through setcalc as a user at its dialogs would (a dialog script answers
# them): the truth table, the complex, parsimonious and intermediate
# solutions with their minimal models, and on request the necessary
# conditions, the subsets and supersets and the set coincidence. analyse
# returns the report's content; setcalc-analyse writes it out.

namespace eval ::setcalc::client {
    # Options of analyse, with their defaults.
    variable analysisDefaults {
        -outcome "" -conditions {} -cases-column "" -type "" -freq 1 -consistency 0.8
        -expect {} -necessity 0 -subsuper 0 -coincidence 0 -setcalc "" -caller ""
        -models-time 30 -model-limit 100 -timeout 600000 -progress "" -started ""
        -calibrate {} -anchor-degree 0.95 -write-data "" -pri 0
        -robustness 0 -robustness-consistency {} -robustness-freq {1 3}
        -assumptions 0 -exclude-contradictory 0
    }
    # The most grid points a robustness test runs.
    variable gridLimit 1000
    # How long past the time bound of the minimal models a reply is waited
    # for before the engine is ended: the engine stops its search at the
    # bound and needs a moment to write what it found.
    variable modelsGraceMs 3000
}

# An option that is not as analyse takes it: an error with code {SETCALC
# USAGE OPTION}, OPTION the option's name.
proc ::setcalc::client::UsageError {option message} {
    return -code error -errorcode [list SETCALC USAGE $option] $message
}

# The options of analyse checked; returns them as a dict with the defaults.
proc ::setcalc::client::AnalysisOptions {arguments} {
    variable analysisDefaults
    variable numberPattern
    set options [dict create {*}$analysisDefaults]
    if {[llength $arguments] % 2} {
        UsageError [lindex $arguments end] "option \"[lindex $arguments end]\" has no value"
    }
    foreach {name value} $arguments {
        if {![dict exists $options $name]} {
            UsageError $name "unknown option \"$name\": must be [join [dict keys $options] {, }]"
        }
        dict set options $name $value
    }
    if {[dict get $options -outcome] eq ""} {
        UsageError -outcome "-outcome is required"
    }
    if {[dict get $options -type] ni {"" crisp fuzzy}} {
        UsageError -type "-type takes crisp or fuzzy, not \"[dict get $options -type]\""
    }
    set freq [dict get $options -freq]
    if {![regexp {^[0-9]+$} $freq] || [string length [string trimleft $freq 0]] > 9 || [scan $freq %d] < 1} {
        UsageError -freq "-freq takes a whole number of cases from 1 to 999999999, not \"$freq\""
    }
    dict set options -freq [scan $freq %d]
    set consistency [dict get $options -consistency]
    if {![regexp $numberPattern $consistency] || [decimal $consistency] < 0 || [decimal $consistency] > 1} {
        UsageError -consistency "-consistency takes a number from 0 to 1, not \"$consistency\""
    }
    # The dialog and the report get the number, not its spelling (00.8 is 0.8).
    dict set options -consistency [expr {[decimal $consistency]}]
    set time [dict get $options -models-time]
    if {![regexp $numberPattern $time] || [decimal $time] < 0} {
        UsageError -models-time "-models-time takes a number of seconds (0 for no bound), not \"$time\""
    }
    set limit [dict get $options -model-limit]
    if {![string is digit -strict $limit] || [string length [string trimleft $limit 0]] > 6} {
        UsageError -model-limit "-model-limit takes a whole number from 0 (all) to 999999, not \"$limit\""
    }
    dict set options -model-limit [scan $limit %d]
    set pri [dict get $options -pri]
    if {![regexp $numberPattern $pri] || [decimal $pri] < 0 || [decimal $pri] > 1} {
        UsageError -pri "-pri takes a number from 0 to 1, not \"$pri\""
    }
    dict set options -pri [expr {[decimal $pri]}]
    dict set options -anchor-degree [CheckAnchorDegree [dict get $options -anchor-degree]]
    dict set options -calibrate [lmap rule [dict get $options -calibrate] {CheckCalibration $rule}]
    if {![string is integer -strict [dict get $options -timeout]] || [dict get $options -timeout] < 0} {
        UsageError -timeout "-timeout takes a whole number of milliseconds (0 for none), not \"[dict get $options -timeout]\""
    }
    foreach flag {-necessity -subsuper -coincidence -robustness -assumptions -exclude-contradictory} {
        if {![string is boolean -strict [dict get $options $flag]]} {
            UsageError $flag "$flag takes a boolean, not \"[dict get $options $flag]\""
        }
    }
    if {[llength [dict get $options -expect]] % 2} {
        UsageError -expect "-expect takes condition names and 1, 0 or -, pairwise"
    }
    # Excluding the contradictory assumptions needs them found.
    if {[dict get $options -exclude-contradictory]} {
        dict set options -assumptions 1
    }
    return [GridOptions $options]
}

# The directional expectations (-expect, a dict from a condition as given to
# 1 present, 0 absent or - either) as one code per condition as the engine
# sees it (1, 0, -1): the engine gets every condition plain, so an
# expectation on a negated condition is turned round.
proc ::setcalc::client::expectationCodes {expect data} {
    set codes [lrepeat [llength [dict get $data conditions]] -1]
    set given [lmap c [dict get $data conditions] {dict get $c given}]
    foreach {name value} $expect {
        set i [lsearch -exact $given $name]
        if {$i < 0} {
            UsageError -expect "-expect names \"$name\", which is not a condition (the conditions: [join $given {, }])"
        }
        switch -- $value {
            1 - 0 {
                set code $value
                if {[dict get [lindex [dict get $data conditions] $i] negated]} {
                    set code [expr {1 - $code}]
                }
            }
            - {set code -1}
            default {UsageError -expect "-expect takes 1, 0 or - for \"$name\", not \"$value\""}
        }
        lset codes $i $code
    }
    return $codes
}

# --- what the engine is sent ------------------------------------------------------

# The data set block of the data (readData).
proc ::setcalc::client::dataBlock {data} {
    variable blockLine
    variable marker
    return [list $blockLine(data) [dict get $data engineHeader] [dict get $data engineLines] $marker(endOfData)]
}

# The label block: the cases by their neutral names.
proc ::setcalc::client::labelBlock {data} {
    variable blockLine
    variable marker
    variable casePrefix
    set names {}
    for {set row 1} {$row <= [dict get $data cases]} {incr row} {
        lappend names $casePrefix$row
    }
    return [list $blockLine(labels) $blockLine(labelHeader) [join $names \n] $marker(endOfData)]
}

proc ::setcalc::client::EngineOutcome {data} {
    variable outcomeKey
    return [expr {[string index [dict get $data outcome] 0] eq "~" ? "~$outcomeKey" : $outcomeKey}]
}

# The user's part: every dialog of the analysis, answered in order.
# `options` as analyse takes them, `expect` the codes of expectationCodes.
proc ::setcalc::client::dialogScript {options data expect} {
    variable dialog
    variable control
    variable key
    variable outcomeKey
    variable blockLine
    variable expectationChoice
    set k [llength [dict get $data conditions]]
    set negatedOutcome [expr {[EngineOutcome $data] ne $outcomeKey}]
    set lines {}
    # "Select Variables" of the truth table: the conditions, the outcome, the
    # case names shown in the solution reports.
    lappend lines "dialog $dialog(tableVariables)"
    for {set i 0} {$i < $k} {incr i} {
        lappend lines "select $control(variables) [conditionKey $i]" "click $control(add)"
    }
    lappend lines "select $control(variables) $outcomeKey" \
        "click [expr {$negatedOutcome ? $control(setNegated) : $control(set)}]"
    lappend lines "check $control(showCases) 1" "select $control(labelColumn) $blockLine(labelHeader)" \
        "click $control(run)"
    # The editor: "Delete and Code" with the two thresholds, then "Standard Analyses".
    lappend lines "dialog $dialog(editor)" "key $key(deleteAndCode)" "dialog $dialog(deleteAndCode)" \
        "type $control(frequency) [dict get $options -freq]" \
        "type $control(consistency) [dict get $options -consistency]" \
        "click $control(run)" "click $control(standardAnalyses)"
    # The directional expectations.
    lappend lines "dialog $dialog(expectations)"
    for {set i 0} {$i < $k} {incr i} {
        set choice [dict get {1 present 0 absent -1 either} [lindex $expect $i]]
        lappend lines "click [expr {$control(expectation) + 3 * $i + $expectationChoice($choice)}]"
    }
    lappend lines "click $control(run)"
    if {[dict get $options -necessity]} {
        # "Select Conditions": each condition as given and its negation.
        lappend lines "dialog $dialog(necessity)" "select $control(necessityOutcome) [EngineOutcome $data]"
        foreach literal [NecessityLiterals $data] {
            lappend lines "select $control(necessityTerm) $literal" "click $control(necessityAdd)"
        }
        lappend lines "click $control(run)"
    }
    if {[dict get $options -subsuper]} {
        # "Select Variables" (the outcome and the conditions as given), then
        # "Sub/Super Solution": "Send to Output" writes its table.
        lappend lines "dialog $dialog(subsetVariables)" "select $control(variables) $outcomeKey" \
            "click [expr {$negatedOutcome ? $control(setNegated) : $control(set)}]"
        lappend lines {*}[AddConditionLines $data]
        lappend lines "click $control(run)" "dialog $dialog(subSuper)" "click $control(sendToOutput)"
    }
    if {[dict get $options -coincidence]} {
        # "Select Variables": the outcome first, then the conditions as given.
        lappend lines "dialog $dialog(coincidenceVariables)" "select $control(variables) $outcomeKey" \
            "click [expr {$negatedOutcome ? $control(addNegated) : $control(add)}]"
        lappend lines {*}[AddConditionLines $data] "click $control(run)"
    }
    return [join $lines \n]\n
}

# Moves each condition, as given, into a selection dialog's conditions list:
# "Add", or "Add Negated" for a negated one.
proc ::setcalc::client::AddConditionLines {data} {
    variable control
    set lines {}
    set i 0
    foreach c [dict get $data conditions] {
        lappend lines "select $control(variables) [conditionKey $i]" \
            "click [expr {[dict get $c negated] ? $control(addNegated) : $control(add)}]"
        incr i
    }
    return $lines
}

proc ::setcalc::client::NecessityLiterals {data} {
    set literals {}
    set i 0
    foreach c [dict get $data conditions] {
        set key [conditionKey $i]
        if {[dict get $c negated]} {
            lappend literals ~$key $key
        } else {
            lappend literals $key ~$key
        }
        incr i
    }
    return $literals
}

# The classic engine's lines that minimise `rows` (each the engine's
# condition bits and an outcome code) with the matrix choices `matrices`
# (a list of {word classes}).
proc ::setcalc::client::minimiseLines {k rows matrices} {
    variable command
    variable marker
    variable outcomeKey
    set keys [lmap i [Indices $k] {conditionKey $i}]
    set lines [list $command(newTable) "$command(conditions) [join $keys { }]" "$command(outcome) $outcomeKey" \
                   $command(readRows)]
    foreach row $rows {
        lappend lines [join $row ,]
    }
    lappend lines $marker(endOfRows) $command(summary) $command(minimize)
    foreach matrix $matrices {
        lappend lines [join $matrix " "]
    }
    lappend lines $command(quineMcCluskey)
    return $lines
}

# The "elimtt" lines that hand a solution back as `kind`: the solution
# line, the line the engine echoes after it, and the terms (each {text
# group}), each line with the one trailing character the term reader drops;
# a line starting with a blank ends the list.
proc ::setcalc::client::solutionLines {kind terms} {
    variable command
    variable line
    variable marker
    set lines [list $command(solution) $kind $line(solutionHeading) ""]
    set i 0
    foreach term $terms {
        incr i
        lappend lines "[lindex $term 0][expr {$i < [llength $terms] ? "+" : ""}] "
    }
    lappend lines " " $marker(endOfResults)
    return $lines
}

# --- the session -------------------------------------------------------------

# One step of the session in variable `sessionVar` (a dict: engine, data,
# options, log): sends `lines`, then reads a reply up to each set of
# markers in `replies` in turn, up to a cancel marker; returns the replies
# (readUntil's dicts). A logged step is sent again when the engine has to
# start again.
proc ::setcalc::client::Step {sessionVar lines replies {log 1}} {
    upvar 1 $sessionVar session
    variable marker
    set engine [dict get $session engine]
    send $engine $lines
    set result {}
    foreach markers $replies {
        set reply [readUntil $engine $markers]
        lappend result $reply
        if {[dict get $reply marker] in [list $marker(canceled) $marker(cancel)]} {
            break
        }
    }
    if {$log} {
        dict lappend session log [list $lines $replies]
    }
    return $result
}

# Starts the session's engine again and brings it back to where it was: the
# logged steps sent again, their replies read and dropped. The dialog
# script starts again too, and the same steps open the same dialogs.
proc ::setcalc::client::Replay {sessionVar} {
    upvar 1 $sessionVar session
    set engine [dict get $session engine]
    restart $engine
    foreach step [dict get $session log] {
        lassign $step lines replies
        send $engine $lines
        foreach markers $replies {
            readUntil $engine $markers
        }
    }
}

proc ::setcalc::client::Tell {sessionVar kind text} {
    upvar 1 $sessionVar session
    # The steps of a grid point are not told one by one.
    if {[dict exists $session quiet] && [dict get $session quiet]} {
        return
    }
    set callback [dict get $session options -progress]
    if {$callback ne ""} {
        uplevel #0 [list {*}$callback $kind $text]
    }
}

# Minimises `rows` with `matrices` and finds the chart's minimal models;
# returns a dict: terms, error (classicSolution) and models (minimalModels,
# with capped: 1 when there were more than -model-limit, and total as
# modelsTotal gives it).
proc ::setcalc::client::Minimise {sessionVar rows matrices} {
    upvar 1 $sessionVar session
    variable codeClass
    variable command
    variable marker
    set data [dict get $session data]
    set engine [dict get $session engine]
    set k [llength [dict get $data conditions]]
    # The same table minimised again, its rows in another order or
    # repeated (the intermediate solution without expectations is the
    # complex one), has the same solution and models: the search for them,
    # often the longest step, is not made twice. Without a don't-care
    # matrix only the rows of the 1 matrix are minimised, whatever else the
    # table holds.
    set minimised $rows
    if {[lsearch -exact -index 0 $matrices $command(dontCareMatrix)] < 0} {
        set minimised [lsearch -all -inline -exact -index end $rows $codeClass(one)]
    }
    set options [dict get $session options]
    set table [list $k [lsort -unique $minimised] $matrices \
                   [dict get $options -model-limit] [dict get $options -models-time]]
    if {[dict exists $session minimised $table]} {
        return [dict get $session minimised $table]
    }
    set reply [lindex [Step session [minimiseLines $k $rows $matrices] [list [list $marker(showResults)]]] 0]
    set result [withEngine $engine {classicSolution [dict get $reply lines]}]
    if {[dict get $result error] ne ""} {
        dict set result models [dict create models {} notes {} stopped 0 capped 0 total {total 0 atLeast 0}]
        return $result
    }
    Tell session step "finding the minimal models"
    dict set result models [MinimalModels session]
    # Which minimisation this is, so that a caller can tell a result taken
    # over from an earlier one.
    dict set result run [expr {[dict exists $session minimised] ? [dict size [dict get $session minimised]] : 0}]
    dict set session minimised $table $result
    return $result
}

# "QMMODELS" on the result just minimised, one model more than the limit
# asked for (all with -model-limit 0), to tell when there are more than are
# shown; how many there are in all is read from what the engine says on
# standard error meanwhile (modelsTotal). With a time bound the engine
# stops its search there and writes what it found; if no reply comes soon
# after (an engine without the bound, or one that stalls), it is ended and
# started again, and no model is known.
proc ::setcalc::client::MinimalModels {sessionVar} {
    upvar 1 $sessionVar session
    variable command
    variable marker
    variable modelsGraceMs
    set engine [dict get $session engine]
    set options [dict get $session options]
    set limit [dict get $options -model-limit]
    set time [dict get $options -models-time]
    set asked [expr {$limit == 0 ? 0 : $limit + 1}]
    set request "$command(minimalModels) $asked"
    set timeout [dict get $options -timeout]
    if {$time > 0} {
        append request " $time"
        set timeout [expr {int($time * 1000 + $modelsGraceMs + $time * 250)}]
    }
    set mark [errorMark $engine]
    send $engine [list $request]
    if {[catch {readUntil $engine [list $marker(showResults)] -timeout $timeout} reply failure]} {
        if {$time == 0 || [lrange [dict get $failure -errorcode] 0 2] ne {SETCALC ENGINE TIMEOUT}} {
            return -options $failure $reply
        }
        Replay session
        return [dict create models {} notes [list "No reply came within $time s; setcalc was ended and started again."] \
                    stopped 1 capped 0 total {total 0 atLeast 1}]
    }
    set models [withEngine $engine {minimalModels [dict get $reply lines]}]
    set listed [llength [dict get $models models]]
    set total [modelsTotal [errorsSince $engine $mark] $listed]
    # A search stopped early knows only the models it found.
    if {[dict get $models stopped]} {
        dict set total atLeast 1
    }
    dict set models total $total
    dict set models capped 0
    if {$limit > 0 && $listed > $limit} {
        dict set models models [lrange [dict get $models models] 0 $limit-1]
        dict set models capped 1
    }
    return $models
}

# A minimised solution (Minimise) reported by the engine as `kind`, its
# minimal models measured after it.
proc ::setcalc::client::Solve {sessionVar kind minimised} {
    upvar 1 $sessionVar session
    variable marker
    variable solutionKind
    set data [dict get $session data]
    set engine [dict get $session engine]
    if {[dict get $minimised error] ne ""} {
        return [NoSolution [dict get $minimised error]]
    }
    set terms [dict get $minimised terms]
    set reply [lindex [Step session [solutionLines $kind $terms] [list [list $marker(done)]]] 0]
    set solution [withEngine $engine {solutionReport $data [dict get $reply lines] $terms}]
    # Each model measured as a solution; the kind MODEL leaves the stored
    # complex and parsimonious solutions, from which "intermediate" works,
    # alone.
    set measured {}
    set number 0
    set models [dict get $minimised models]
    foreach model [dict get $models models] {
        set modelTerms [lmap term $model {list $term 0}]
        set reply [lindex [Step session [solutionLines $solutionKind(model) $modelTerms] [list [list $marker(done)]] 0] 0]
        set report [withEngine $engine {solutionReport $data [dict get $reply lines] $modelTerms}]
        lappend measured [dict create name M[incr number] \
                              terms [withEngine $engine {lmap term $model {userTerm $data $term}}] \
                              engineTerms $model \
                              coverage [dict get $report coverage] consistency [dict get $report consistency]]
    }
    dict set solution models $measured
    dict set solution modelsCapped [dict get $models capped]
    dict set solution modelsTotal [dict get $models total]
    if {[dict get $models stopped]} {
        dict set solution modelsStopped [dict get $models notes]
    }
    return $solution
}

proc ::setcalc::client::NoSolution {note} {
    return [dict create frequencyCutoff "" consistencyCutoff "" assumptions {} \
                terms {} coverage "" consistency "" models {} modelsCapped 0 \
                modelsTotal {total 0 atLeast 0} note $note]
}

# Whether a consistency as the engine printed it is a number of at least
# `least`.
proc ::setcalc::client::AtLeast {text least} {
    variable numberPattern
    return [expr {[regexp $numberPattern $text] && [decimal $text] >= $least}]
}

# The rows of the truth table (truthTableRows) with the PRI rule applied:
# a row coded 1 whose PRI consistency is not at least `pri` is coded 0
# (`pri` 0: no rule). Each row gains lowPri: 1 when it stays coded 1 with
# a PRI consistency below 0.5 (it is a subset of the negated outcome
# nearly as much). Returns {rows recoded}.
proc ::setcalc::client::PriRule {rows pri} {
    set recoded 0
    set result {}
    foreach row $rows {
        if {[dict get $row outcome] eq "1" && $pri > 0 && ![AtLeast [dict get $row pri] $pri]} {
            dict set row outcome 0
            incr recoded
        }
        dict set row lowPri [expr {[dict get $row outcome] eq "1" && [AtLeast [dict get $row pri] 0]
                                   && ![AtLeast [dict get $row pri] 0.5]}]
        lappend result $row
    }
    return [list $result $recoded]
}

# The consistency cutoff as the engine's editor works it out, for rows the
# PRI rule coded again: the lowest raw consistency coded 1, at most 1.
proc ::setcalc::client::ConsistencyCutoff {rows} {
    set lowest 1.0
    foreach row $rows {
        if {[dict get $row outcome] eq "1" && [AtLeast [dict get $row raw] 0]} {
            set lowest [expr {min($lowest, [decimal [dict get $row raw]])}]
        }
    }
    return [format %.6f $lowest]
}

# Runs the analysis in the session; returns the results: truthTable (rows
# of truthTableRows with lowPri, see PriRule), complex, parsimonious and
# intermediate (Solve), and necessity, subsuper and coincidence when asked
# for. The session's exclude (a list of the engine's condition bits) names
# remainders coded 0 for the minimisation. The classic engine's tables
# are emptied first, so that each analysis in a session starts as the
# first does.
proc ::setcalc::client::RunAnalysis {sessionVar} {
    upvar 1 $sessionVar session
    variable command
    variable marker
    variable solutionKind
    variable blockLine
    variable codeClass
    set data [dict get $session data]
    set options [dict get $session options]
    set engine [dict get $session engine]
    set k [llength [dict get $data conditions]]

    Step session [list $command(clearAll)] {}
    Tell session step "building the truth table"
    set replies [Step session [concat [list "$command(truthTable) [dict get $data type]"] [dataBlock $data] [labelBlock $data]] \
                     [list [list $marker(endOfData) $marker(canceled)] [list $marker(standard) $marker(continue)]]]
    if {[dict get [lindex $replies 0] marker] ne $marker(endOfData)} {
        EngineError $engine DIALOG "setcalc cancelled the truth table"
    }
    set rows [withEngine $engine {truthTableRows $data [dict get [lindex $replies 0] lines]}]
    lassign [PriRule $rows [dict get $options -pri]] rows recoded
    set results [dict create truthTable $rows]
    set coded [lmap row $rows {concat [dict get $row engineBits] [dict get $row outcome]}]
    if {[dict exists $session exclude]} {
        foreach bits [dict get $session exclude] {
            lappend coded [concat $bits 0]
        }
    }
    set positive [lsearch -all -exact [lmap row $rows {dict get $row outcome}] 1]
    Step session [list $command(frontEndMode) $command(tableWording)] {}
    if {[llength $positive] == 0} {
        set none [NoSolution "no configuration shows the outcome"]
        dict set results complex $none
        dict set results parsimonious $none
    } else {
        set matrices [list [list $command(oneMatrix) $codeClass(one)] [list $command(zeroMatrix) $codeClass(zero)]]
        Tell session step "minimising the complex solution"
        set complexRun [Minimise session $coded $matrices]
        dict set results complex [Solve session $solutionKind(complex) $complexRun]
        Tell session step "minimising the parsimonious solution"
        dict set results parsimonious [Solve session $solutionKind(parsimonious) \
                                           [Minimise session $coded [concat $matrices [list [list $command(dontCareMatrix) $codeClass(remainder)]]]]]
    }

    # The intermediate solution: its dialog is always answered, so the script
    # holds the same lines whatever the data.
    Tell session step "minimising the intermediate solution"
    set reply [lindex [Step session [list $command(intermediate)] [list [list $marker(endOfData) $marker(cancel)]]] 0]
    if {[dict get $reply marker] ne $marker(endOfData)} {
        EngineError $engine DIALOG "setcalc cancelled the intermediate solution"
    }
    set intermediateRows [intermediateRows [dict get $reply lines]]
    # (llength: a solution of many terms is not made text to be compared.)
    if {[llength [dict get $results complex terms]] == 0} {
        dict set results intermediate [dict get $results complex]
    } else {
        set minimised [Minimise session $intermediateRows [list [list $command(oneMatrix) $codeClass(one)] [list $command(zeroMatrix) $codeClass(zero)]]]
        # The complex solution's own minimisation, without expectations,
        # and so without assumptions to report: the same solution, measured
        # the same.
        if {[dict get $options -expect] eq {} && [info exists complexRun] && [dict exists $minimised run]
            && [dict exists $complexRun run]
            && [dict get $minimised run] == [dict get $complexRun run]} {
            dict set results intermediate [dict get $results complex]
        } else {
            dict set results intermediate [Solve session $solutionKind(intermediate) $minimised]
        }
    }
    # The engine's editor worked the cutoff out before the PRI rule.
    if {$recoded > 0} {
        foreach kind {complex parsimonious intermediate} {
            if {[dict get $results $kind consistencyCutoff] ne ""} {
                dict set results $kind consistencyCutoff [ConsistencyCutoff $rows]
            }
        }
    }

    # Each analysis asked for: its option, its key in the results, its
    # command, the step's name, what it is, whether a file line follows the
    # data, and the reader of its reply.
    set relations {
        -necessity necessity necessity "testing necessary conditions" "the necessity test" 0 necessityRows
        -subsuper subsuper subsuper "measuring the subsets and supersets" "the subset/superset analysis" 0 subsuperRows
        -coincidence coincidence coincidence "measuring set coincidence" "the set coincidence" 1 coincidenceRows
    }
    foreach {option key word what title fileLine reader} $relations {
        if {![dict get $options $option]} {
            continue
        }
        Tell session step $what
        set lines [concat [list $command($word)] [dataBlock $data]]
        if {$fileLine} {
            # The engine echoes the line after the data from its sixth
            # character; the name goes on one line, within the engine's line
            # limit.
            lappend lines "$blockLine(coincidenceFile)[string range [OneLine [file tail [dict get $data path]]] 0 199]"
        }
        set reply [lindex [Step session $lines [list [list $marker(done) $marker(canceled)]]] 0]
        if {[dict get $reply marker] ne $marker(done)} {
            EngineError $engine DIALOG "setcalc cancelled $title"
        }
        dict set results $key [withEngine $engine {$reader $data [dict get $reply lines]}]
    }
    return $results
}

# A text on one line: control characters (a line break in a quoted name,
# say) as escapes.
proc ::setcalc::client::OneLine {text} {
    if {![regexp {[\x00-\x1f\x7f]} $text]} {
        return $text
    }
    set result ""
    foreach c [split $text ""] {
        switch -- $c {
            \n {append result {\n}}
            \r {append result {\r}}
            \t {append result {\t}}
            default {
                scan $c %c code
                if {$code < 0x20 || $code == 0x7f} {
                    set c [format {\x%02x} $code]
                }
                append result $c
            }
        }
    }
    return $result
}

# --- the report ------------------------------------------------------------------

# One formula: the terms every solution holds joined by " + ", each set of
# alternatives in parentheses with its terms joined by " | ".
proc ::setcalc::client::Formula {outcome terms} {
    set parts {}
    set groups [dict create]
    foreach term $terms {
        set group [expr {[dict exists $term group] ? [dict get $term group] : 0}]
        if {$group == 0} {
            lappend parts [dict get $term term]
        } else {
            dict lappend groups $group [dict get $term term]
        }
    }
    dict for {group alternatives} $groups {
        lappend parts "([join $alternatives { | }])"
    }
    return "[join $parts { + }] \u2192 $outcome"
}

# A number as the engine printed it; what is not one (the engine's "nan" of
# an undefined ratio, a missing figure) is empty.
proc ::setcalc::client::Number {text} {
    variable numberPattern
    # Not through expr, which would reformat the number.
    if {[regexp $numberPattern $text]} {
        return $text
    }
    return ""
}

# The results of RunAnalysis as the report's content (see analyse).
proc ::setcalc::client::ReportContent {data results} {
    set outcome [dict get $data outcome]
    set table [lmap row [dict get $results truthTable] {
        dict create config [dict get $row config] n [dict get $row n] \
            raw_consistency [Number [dict get $row raw]] pri [Number [dict get $row pri]] \
            sym [Number [dict get $row sym]] outcome [Number [dict get $row outcome]] \
            low_pri [dict get $row lowPri]
    }]
    set solutions [dict create]
    foreach kind {complex parsimonious intermediate} {
        set solution [dict get $results $kind]
        set terms {}
        foreach term [dict get $solution terms] {
            set item [dict create term [dict get $term term] raw_coverage [Number [dict get $term raw]] \
                          unique_coverage [Number [dict get $term unique]] \
                          consistency [Number [dict get $term consistency]] \
                          cases [lmap c [dict get $term cases] {lindex $c 0}]]
            if {[dict get $term group] != 0} {
                dict set item group [dict get $term group]
            }
            dict set item memberships [dict get $term cases]
            lappend terms $item
        }
        set models [lmap model [dict get $solution models] {
            dict create name [dict get $model name] terms [dict get $model terms] \
                coverage [Number [dict get $model coverage]] consistency [Number [dict get $model consistency]]
        }]
        set item [dict create formula [Formula $outcome $terms] terms $terms models $models \
                      coverage [Number [dict get $solution coverage]] \
                      consistency [Number [dict get $solution consistency]] \
                      frequency_cutoff [Number [dict get $solution frequencyCutoff]] \
                      consistency_cutoff [Number [dict get $solution consistencyCutoff]]]
        if {$kind eq "intermediate"} {
            dict set item assumptions [dict get $solution assumptions]
        }
        if {[dict exists $solution note]} {
            dict set item formula ""
            dict set item note [dict get $solution note]
        }
        if {[dict exists $solution modelsStopped]} {
            dict set item models_stopped [join [dict get $solution modelsStopped] " "]
        }
        dict set item models_capped [dict get $solution modelsCapped]
        set total [dict get $solution modelsTotal]
        dict set item models_total [expr {[dict get $total atLeast] ? [dict create at_least [dict get $total total]]
                                          : [dict get $total total]}]
        dict set solutions $kind $item
    }
    set report [dict create data [dict get $data path] type [dict get $data type] outcome $outcome \
                    conditions [lmap c [dict get $data conditions] {dict get $c given}] \
                    cases [dict get $data cases] cases_analysed [dict get $data analysed] \
                    truth_table $table solutions $solutions]
    if {[dict exists $results necessity]} {
        dict set report necessity [lmap row [dict get $results necessity] {
            dict create condition [lindex $row 0] consistency [Number [lindex $row 1]] coverage [Number [lindex $row 2]]
        }]
    }
    if {[dict exists $results subsuper]} {
        dict set report subsuper [lmap row [dict get $results subsuper] {
            dict create term [lindex $row 0] consistency [Number [lindex $row 1]] coverage [Number [lindex $row 2]] \
                combined [Number [lindex $row 3]]
        }]
    }
    if {[dict exists $results coincidence]} {
        dict set report coincidence [lmap row [dict get $results coincidence] {
            dict create sets [lindex $row 2] coincidence [Number [lindex $row 1]]
        }]
    }
    return $report
}

# Analyses the data file at `path`; returns the content of the JSON report
# of setcalc-analyse as a dict (see setcalc-analyse(1)): data, type, outcome,
# conditions, cases, cases_analysed, pri_cutoff (with -pri above 0),
# truth_table (each row a dict: config, n, raw_consistency, pri, sym,
# outcome, low_pri),
# solutions (complex, parsimonious, intermediate: formula, terms, each a
# dict with term, raw_coverage, unique_coverage, consistency, cases and
# group for a term among alternatives; models, each a dict with name,
# terms, coverage, consistency; models_total, a number or a dict with
# at_least; coverage, consistency, frequency_cutoff, consistency_cutoff;
# assumptions for the intermediate one; note where there is no solution;
# models_stopped where the search for minimal models stopped before it
# was done, saying why), calibration (when asked for: per column
# analysed, see CalibrationReport), assumptions (with -assumptions: see
# Assumptions), robustness (with -robustness: see RobustnessReport), and
# necessity, subsuper and coincidence when asked for. Numbers stand as the
# engine printed them; one that is not a number (null in JSON) is empty.
# Beyond the JSON: each term's memberships ({case membership outcome} for
# the cases it lists), each solution's models_capped (1: more models than
# -model-limit, the first shown), robustness unchanged (the count of grid
# points behind unchanged_share) and notes (when there are any: lines to
# show the user, as for a 99 in a calibrated column).
#
# Options (defaults in analysisDefaults): -outcome NAME (~NAME: its
# negation), -conditions {A B ~C}, -cases-column NAME, -type crisp|fuzzy,
# -calibrate {RULE ...} (calibrationRule's dicts), -anchor-degree D,
# -freq N, -consistency C, -pri P (a row coded 1 needs PRI consistency at
# least P; 0 no rule), -expect {A 1 B 0 C -}, -necessity BOOL,
# -subsuper BOOL, -coincidence BOOL, -assumptions BOOL (also the negated
# outcome, the contradictory simplifying assumptions, the easy and
# difficult counterfactuals), -exclude-contradictory BOOL (then analysed
# again with those coded 0; implies -assumptions), -robustness BOOL,
# -robustness-consistency {FROM TO STEP}, -robustness-freq {FROM TO},
# -write-data PATH (the data as analysed, dataText, written all or
# nothing), -setcalc PATH, -caller PATH (setcalc is looked for beside
# it), -models-time SECONDS (the bound of each search for minimal models,
# 0 none), -model-limit N (0 all), -timeout MS (how long a reply may stay
# silent), -progress CMD (called with "step TEXT" as each step starts and
# "engine LINE" for the engine's progress), -started CMD (called with the
# handle of each setcalc started, so that a front end's Cancel can end it
# with cancel).
#
# One setcalc runs the analysis reported, the negated outcome's and the
# one without the contradictory assumptions; another runs every grid
# point's; each analysis from its own data block with the classic engine's
# tables emptied, as a single run makes it.
#
# Errors: {SETCALC USAGE OPTION} for a bad option, {SETCALC DATA} for bad
# data, {SETCALC ENGINE KIND LINES} when setcalc fails (see EngineError),
# {SETCALC WRITE} for a data file not written. The engine is ended on
# every path out.
proc ::setcalc::client::analyse {path args} {
    set options [AnalysisOptions $args]
    set data [readData $path [dict create outcome [dict get $options -outcome] \
                                  conditions [dict get $options -conditions] \
                                  casesColumn [dict get $options -cases-column] type [dict get $options -type] \
                                  calibrate [dict get $options -calibrate] degree [dict get $options -anchor-degree]]]
    if {[dict get $options -write-data] ne ""} {
        writeTarget [dict get $options -write-data]
    }
    set expect [expectationCodes [dict get $options -expect] $data]
    set k [llength [dict get $data conditions]]
    if {[dict get $options -coincidence] && $k > 15} {
        Refuse "--coincidence takes the outcome and at most 15 conditions; there are $k (choose with --conditions)"
    }
    set chosen [list [dict get $options -consistency] [dict get $options -freq]]
    set analysed [lindex [RunPlan $options $data $expect [list $chosen] 1 [dict get $options -assumptions]] 0]
    set grid {}
    set partialGrid 0
    if {[dict get $options -robustness]} {
        # A frequency cutoff above every configuration's count of cases
        # leaves no truth table, which setcalc refuses: such points have no
        # solution. The counts are the engine's, at the cutoffs chosen:
        # each row kept there has at least the cases asked for.
        set most 0
        foreach row [dict get $analysed results truthTable] {
            set most [expr {max($most, [dict get $row n])}]
        }
        set points [GridPoints $options]
        set runnable {}
        foreach point $points {
            if {[lindex $point 1] <= max($most, [dict get $options -freq])} {
                lappend runnable $point
            }
        }
        set outcomes [RunPlan $options $data $expect $runnable 0 [dict get $options -exclude-contradictory]]
        set none [NoSolution "no configuration has as many cases as the frequency cutoff"]
        foreach point $points {
            set i [lsearch -exact $runnable $point]
            if {$i < 0} {
                set results [dict create truthTable {} complex $none parsimonious $none intermediate $none]
            } else {
                set results [dict get [lindex $outcomes $i] results]
            }
            if {[PartialModels $results {parsimonious intermediate}]} {
                set partialGrid 1
            }
            lappend grid [list $point $results]
        }
    }
    set results [dict get $analysed results]
    set report [ReportContent $data $results]
    if {[dict get $options -pri] > 0} {
        dict set report pri_cutoff [dict get $options -pri]
    }
    if {[dict size [dict get $data calibration]] > 0} {
        dict set report calibration [dict get $data calibration]
    }
    set notes [dict get $data notes]
    if {[dict get $options -assumptions]} {
        dict set report assumptions [dict get $analysed assumptions]
        if {[dict get $analysed partial]} {
            lappend notes "the simplifying assumptions rest on the minimal models listed, and a solution has more (--max-models 0 lists all)"
        }
    }
    if {[dict get $options -robustness]} {
        dict set report robustness [RobustnessReport $data $options $results $grid]
        if {$partialGrid} {
            lappend notes "the robustness test compares the minimal models listed, and a solution on the grid has more (--max-models 0 lists all)"
        }
    }
    if {$notes ne {}} {
        dict set report notes $notes
    }
    if {[dict get $options -write-data] ne ""} {
        writeData $data [dict get $options -write-data]
    }
    return $report
}

# Analyses `points` (each {consistency freq}) in one setcalc, one after
# the other, each in the rounds of PointRounds (`relations` and `study` as
# it takes them; the dialogs of every round answered from one script);
# returns what RunPoint returns for each. With more than one point, each
# starts with a line of progress and its own steps are not told.
proc ::setcalc::client::RunPlan {options data expect points relations study} {
    if {$points eq {}} {
        return {}
    }
    set plan [lmap point $points {PointRounds $options $point $relations $study}]
    set progress [dict get $options -progress]
    set engine [start -setcalc [dict get $options -setcalc] -caller [dict get $options -caller] \
                    -script [PlanScript $options $data $expect $plan] -timeout [dict get $options -timeout] \
                    -progress [expr {$progress eq "" ? "" : [list {*}$progress engine]}]]
    set session [dict create engine $engine data $data options $options log {} quiet 0]
    try {
        if {[dict get $options -started] ne ""} {
            uplevel #0 [list {*}[dict get $options -started] $engine]
        }
        set outcomes {}
        set n 0
        foreach point $points rounds $plan {
            if {[llength $points] > 1} {
                dict set session quiet 0
                Tell session step "robustness: grid point [incr n] of [llength $points] (consistency [lindex $point 0], frequency [lindex $point 1])"
                dict set session quiet 1
            }
            lappend outcomes [RunPoint session $rounds]
        }
        dict set session quiet 0
        # A dialog script not used to its end, or another failure setcalc
        # reports only at its end, shows in its exit status.
        set tail [errors $engine 20]
        set status [stop $engine]
        if {$status != 0} {
            return -code error -errorcode [list SETCALC ENGINE FAILED $tail] \
                [expr {$tail eq {} ? "setcalc failed" : "setcalc failed ([lindex $tail end])"}]
        }
    } finally {
        release $engine
    }
    return $outcomes
}

# The robustness of the analysis of the data file at `path` (analyse with
# -robustness 1 and `args`, its other options): the report's robustness,
# a dict with grid, solutions, core and unchanged_share (see
# RobustnessReport). For a front end's robustness command.
proc ::setcalc::client::robustness {path args} {
    return [dict get [analyse $path {*}$args -robustness 1] robustness]
}

# The simplifying assumptions of the analysis of the data file at `path`
# (analyse with -assumptions 1 and `args`): a dict with contradictory,
# easy, difficult (configuration texts, a 0 or 1 per condition as given)
# and excluded (1 with -exclude-contradictory). For a front end's
# assumptions command.
proc ::setcalc::client::assumptions {path args} {
    return [dict get [analyse $path {*}$args -assumptions 1] assumptions]
}
