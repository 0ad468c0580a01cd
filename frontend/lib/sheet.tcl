# setcalc::client: a data sheet held in memory, as a front end edits it. A
# sheet is a dict: header (the column names) and rows (each a list of its
# cells as text). Reads its membership values, computes new variables from
# existing ones, writes it back as CSV (all or nothing) and makes the
# engine's data and label blocks of it with the columns' own names.

namespace eval ::setcalc::client {
    # The ways a new variable is computed from existing ones: name ->
    # {label minimum maximum command}. The command is called with the
    # operands' values of one case (numbers; a missing value never reaches
    # it) and returns the new value. registerComputation adds more (a
    # calibration, say).
    variable computations [dict create]
}

# Adds a way of computing a variable: `name` its key, `label` what a user
# reads, `minimum` and `maximum` the number of operand columns it takes (0
# as maximum: any number), `command` the command prefix called with the
# operands' values of one case and returning the case's new value.
proc ::setcalc::client::registerComputation {name label minimum maximum command} {
    variable computations
    dict set computations $name [dict create label $label minimum $minimum maximum $maximum command $command]
}

# The ways of computing a variable, in the order they were registered: a
# list of {name label minimum maximum}.
proc ::setcalc::client::computations {} {
    variable computations
    set result {}
    dict for {name item} $computations {
        lappend result [list $name [dict get $item label] [dict get $item minimum] [dict get $item maximum]]
    }
    return $result
}

proc ::setcalc::client::Negation {x} {
    return [expr {1.0 - $x}]
}
proc ::setcalc::client::Minimum {args} {
    return [tcl::mathfunc::min {*}$args]
}
proc ::setcalc::client::Maximum {args} {
    return [tcl::mathfunc::max {*}$args]
}
::setcalc::client::registerComputation negation "Negation (1 \u2212 x)" 1 1 ::setcalc::client::Negation
::setcalc::client::registerComputation and "AND (minimum)" 2 0 ::setcalc::client::Minimum
::setcalc::client::registerComputation or "OR (maximum)" 2 0 ::setcalc::client::Maximum

# The membership value of a cell: a number in [0, 1], or "" for a missing
# value (an empty cell or 99). Raises {SETCALC DATA} for anything else.
proc ::setcalc::client::membership {text} {
    set kind [valueKind $text]
    switch -- [lindex $kind 0] {
        missing {return ""}
        crisp - fuzzy {return [lindex $kind 1]}
        numeric {Refuse "\"[shortened [string trim $text]]\" is not a number"}
        range {Refuse "[shortened [string trim $text]] lies outside \[0, 1\]"}
    }
}

# A membership value as a cell shows it: at most six decimals, no trailing
# zeros (1 - 0.95 is 0.05, not 0.050000000000000044).
proc ::setcalc::client::membershipText {x} {
    set text [format %.6f $x]
    set text [string trimright [string trimright $text 0] .]
    return [expr {$text in {"" "-0"} ? "0" : $text}]
}

# The column index of `name` in `sheet`, or an error naming the columns.
proc ::setcalc::client::sheetColumn {sheet name} {
    set index [lsearch -exact [dict get $sheet header] $name]
    if {$index < 0} {
        return -code error -errorcode {SETCALC USAGE column} \
            "no column named \"$name\" (the columns: [join [dict get $sheet header] {, }])"
    }
    return $index
}

# Computes a new variable of `sheet` with the computation `name` from the
# columns `operands`; returns its cells, one per row (empty where an operand
# is missing, so that the case stays missing). Raises {SETCALC DATA} naming
# the row and column of a value that is not a membership.
proc ::setcalc::client::computeVariable {sheet name operands} {
    variable computations
    if {![dict exists $computations $name]} {
        return -code error -errorcode {SETCALC USAGE computation} \
            "unknown computation \"$name\": must be [join [dict keys $computations] {, }]"
    }
    set item [dict get $computations $name]
    set count [llength $operands]
    if {$count < [dict get $item minimum] || ([dict get $item maximum] > 0 && $count > [dict get $item maximum])} {
        set maximum [dict get $item maximum]
        set wanted [expr {$maximum == [dict get $item minimum] ? $maximum
                          : $maximum == 0 ? "[dict get $item minimum] or more" : "[dict get $item minimum] to $maximum"}]
        return -code error -errorcode {SETCALC USAGE computation} \
            "[dict get $item label] takes $wanted [expr {$wanted eq "1" ? "variable" : "variables"}], not $count"
    }
    set columns [lmap operand $operands {sheetColumn $sheet $operand}]
    set result {}
    set row 0
    foreach cells [dict get $sheet rows] {
        incr row
        set values {}
        foreach column $columns operand $operands {
            if {[catch {membership [lindex $cells $column]} value]} {
                Refuse "row $row, column \"$operand\": $value"
            }
            if {$value eq ""} {
                set values {}
                break
            }
            lappend values $value
        }
        if {$values eq {}} {
            lappend result ""
        } else {
            lappend result [membershipText [{*}[dict get $item command] {*}$values]]
        }
    }
    return $result
}

# Whether `name` can stand as a variable in the engine's reports and terms;
# returns "" when it can, else why not.
proc ::setcalc::client::variableNameProblem {name} {
    if {[string trim $name] eq ""} {
        return "the name is empty"
    }
    if {[string trim $name] ne $name} {
        return "the name begins or ends with a blank"
    }
    if {[string index $name 0] eq "~"} {
        return "a name beginning with \"~\" reads as a negation"
    }
    if {[regexp {[,*+]} $name]} {
        return "the name holds \",\", \"*\" or \"+\", which join values and terms"
    }
    if {[regexp {[\x00-\x1f\x7f]} $name]} {
        return "the name holds a line break or another control character"
    }
    if {[string length $name] > 100} {
        return "the name is longer than 100 characters"
    }
    return ""
}

# The columns of `sheet` the engine can analyse: every column but
# `caseColumn` (an index, -1 for none) whose cells are all memberships or
# missing. Returns a dict: columns (their indices), skipped (a list of
# {name reason}).
proc ::setcalc::client::analysableColumns {sheet caseColumn} {
    set columns {}
    set skipped {}
    set index 0
    foreach name [dict get $sheet header] {
        if {$index == $caseColumn} {
            incr index
            continue
        }
        set problem [variableNameProblem $name]
        if {$problem eq ""} {
            set row 0
            foreach cells [dict get $sheet rows] {
                incr row
                if {[catch {membership [lindex $cells $index]} message]} {
                    set problem "row $row: $message"
                    break
                }
            }
        }
        if {$problem eq ""} {
            lappend columns $index
        } else {
            lappend skipped [list $name $problem]
        }
        incr index
    }
    return [dict create columns $columns skipped $skipped]
}

# The engine's data set block of the columns `columns` (indices) of
# `sheet`, under their own names; a missing value is sent as 99.
proc ::setcalc::client::sheetDataBlock {sheet columns} {
    variable blockLine
    variable marker
    set header [dict get $sheet header]
    set lines [list $blockLine(data) [join [lmap c $columns {lindex $header $c}] ,]]
    foreach cells [dict get $sheet rows] {
        lappend lines [join [lmap c $columns {
            set value [membership [lindex $cells $c]]
            expr {$value eq "" ? 99 : $value}
        }] ,]
    }
    lappend lines $marker(endOfData)
    return $lines
}

# The label block: the case names of `sheet` from column `caseColumn` (-1:
# "row N"), under the label name `label`. A comma or line break in a name
# would split it, so it becomes a blank.
proc ::setcalc::client::sheetLabelBlock {sheet caseColumn label} {
    variable blockLine
    variable marker
    set lines [list $blockLine(labels) $label]
    set row 0
    foreach cells [dict get $sheet rows] {
        incr row
        lappend lines [sheetCaseName $sheet $caseColumn $row]
    }
    lappend lines $marker(endOfData)
    return $lines
}

# The name of case `row` (1 the first) of `sheet` as the engine is given
# it: the cell of column `caseColumn`, on one line and without commas, or
# "row N" when there is no case column or the cell is empty.
proc ::setcalc::client::sheetCaseName {sheet caseColumn row} {
    if {$caseColumn >= 0} {
        set name [string trim [regsub -all {[,\x00-\x1f\x7f]+} [lindex [dict get $sheet rows] $row-1 $caseColumn] " "]]
        if {$name ne ""} {
            return $name
        }
    }
    return "row $row"
}

# Whether the cells of column `column` of `sheet` name cases: one of them
# holds text that is not a number.
proc ::setcalc::client::namesCases {sheet column} {
    variable numberPattern
    foreach cells [dict get $sheet rows] {
        set value [string trim [lindex $cells $column]]
        if {$value ne "" && ![regexp $numberPattern $value]} {
            return 1
        }
    }
    return 0
}

# --- writing a sheet ------------------------------------------------------------

# One CSV field: in double quotes when it holds a comma, a quote, a line
# break or blanks at either end (which a reader trims), quotes doubled.
proc ::setcalc::client::csvQuoted {text} {
    if {[regexp {[,"\r\n]|^\s|\s$} $text]} {
        return "\"[string map {\" \"\"} $text]\""
    }
    return $text
}

# The CSV text of `sheet`: the header, then one line per row, each ended
# by LF.
proc ::setcalc::client::sheetCsv {sheet} {
    set lines [list [join [lmap name [dict get $sheet header] {csvQuoted $name}] ,]]
    foreach cells [dict get $sheet rows] {
        lappend lines [join [lmap cell $cells {csvQuoted $cell}] ,]
    }
    return "[join $lines \n]\n"
}

# The file a write to `path` replaces: a symbolic link is followed to the
# file it names (which need not exist yet).
proc ::setcalc::client::WriteTarget {path} {
    set path [file normalize $path]
    for {set links 0} {[file type $path] eq "link"} {incr links} {
        if {$links >= 40} {
            Refuse "cannot write $path: too many levels of symbolic links"
        }
        set target [file readlink $path]
        set path [file normalize [file join [file dirname $path] $target]]
        if {![file exists $path] && [catch {file lstat $path stat}]} {
            break
        }
    }
    return $path
}

# Writes `text` (UTF-8, LF line ends) to `path`, all or nothing: into a new
# file beside the target, renamed over it once every byte was written. A
# symbolic link is followed and stays; a replaced file keeps its
# permissions; a target that is not a regular file (a folder, a device, a
# pipe) is refused. Raises {SETCALC DATA} naming the file and the reason.
proc ::setcalc::client::writeFileAtomically {path text} {
    set target [expr {[catch {file lstat $path stat}] ? [file normalize $path] : [WriteTarget $path]}]
    if {[file exists $target] && [file type $target] ne "file"} {
        Refuse "cannot write $path: it is [expr {[file isdirectory $target] ? "a folder" : "not a regular file"}]"
    }
    set folder [file dirname $target]
    if {![file isdirectory $folder]} {
        Refuse "cannot write $path: the folder $folder does not exist"
    }
    if {[catch {file tempfile temp [file join $folder .[file tail $target].tmp]} out]} {
        Refuse "cannot write $path: [lindex [split $out :] end]"
    }
    if {[catch {
        fconfigure $out -encoding utf-8 -translation lf
        puts -nonewline $out $text
        flush $out
        close $out
        # The bytes reach the disk before the name moves over.
        catch {exec sync -- $temp}
        if {[file exists $target]} {
            catch {file attributes $temp -permissions [file attributes $target -permissions]}
        }
        file rename -force -- $temp $target
    } message failure]} {
        catch {close $out}
        file delete -- $temp
        Refuse "cannot write $path: [Reason $message [dict get $failure -errorcode]]"
    }
    return $target
}

# Writes `sheet` to `path` as CSV (writeFileAtomically).
proc ::setcalc::client::writeCsv {path sheet} {
    return [writeFileAtomically $path [sheetCsv $sheet]]
}
