# setcalc::client: raw values made set memberships (calibration: the direct
# method with three anchors, or a crisp threshold) before anything is read
# as a membership, and the data as analysed written back as CSV. One value:
# calibratedValue; a table of readCsv (a data sheet): calibrate; the file
# of an analysis: readData's calibrate option (CalibrateRecords).

namespace eval ::setcalc::client {
    # The membership at the outer anchors of the direct method.
    variable anchorDegree 0.95
    # Decimals of a calibrated value, as the engine and a written data file
    # get it: a single-precision score needs fewer.
    variable calibratedDecimals 9
}

# A calibration as the command line writes it, "NAME=E,C,I" (direct: full
# exclusion, crossover, full inclusion) or "NAME=T" (threshold), either
# followed by ":NEWNAME" to add the calibrated column under that name
# instead of replacing NAME. Returns the dict calibrate and readData take:
# column, method (direct or threshold), anchors {E C I} or threshold T, as
# (the new column's name, empty to replace). Raises {SETCALC USAGE
# -calibrate} for another form.
proc ::setcalc::client::calibrationRule {text} {
    set form "-calibrate takes NAME=E,C,I or NAME=T, each optionally followed by :NEWNAME, not \"[shortened $text]\""
    # The last "=" followed by numbers only, then the new name.
    if {![regexp {^(.+)=([^=:]*)(?::(.*))?$} $text -> column numbers as]} {
        UsageError -calibrate $form
    }
    set values [lmap number [split $numbers ,] {string trim $number}]
    set rule [dict create column [string trim $column] as [string trim $as]]
    switch -- [llength $values] {
        1 {dict set rule method threshold; dict set rule threshold [lindex $values 0]}
        3 {dict set rule method direct; dict set rule anchors $values}
        default {UsageError -calibrate $form}
    }
    if {[regexp {:} $text] && [dict get $rule as] eq ""} {
        UsageError -calibrate "-calibrate \"[shortened $text]\" names no new column after \":\""
    }
    return [CheckCalibration $rule]
}

# A calibration (see calibrationRule) checked, its numbers as doubles:
# every anchor a finite number, the crossover strictly between the outer
# anchors. Returns the rule; raises {SETCALC USAGE -calibrate}.
proc ::setcalc::client::CheckCalibration {rule} {
    variable numberPattern
    foreach key {column method as} {
        if {![dict exists $rule $key]} {
            dict set rule $key ""
        }
    }
    set column [dict get $rule column]
    if {$column eq ""} {
        UsageError -calibrate "-calibrate names no column"
    }
    set as [dict get $rule as]
    if {[regexp {[,"\x00-\x1f\x7f]} $as] || [string index $as 0] eq "~"} {
        UsageError -calibrate "-calibrate: the new column \"[OneLine [shortened $as]]\" cannot be named so (no comma, quote, line break or leading \"~\")"
    }
    switch -- [dict get $rule method] {
        direct {set keys anchors}
        threshold {set keys threshold}
        default {UsageError -calibrate "-calibrate: the method is direct or threshold, not \"[dict get $rule method]\""}
    }
    set numbers [dict get $rule $keys]
    if {$keys eq "anchors" && [llength $numbers] != 3} {
        UsageError -calibrate "-calibrate $column: the direct method takes three anchors, not \"$numbers\""
    }
    set checked {}
    foreach number $numbers {
        if {![regexp $numberPattern $number] || [catch {expr {double([decimal $number])}} value]
            || ![string is double -strict $value] || $value != $value || abs($value) > 1.7976931348623157e308} {
            UsageError -calibrate "-calibrate $column: \"[shortened $number]\" is not a finite number"
        }
        lappend checked $value
    }
    if {$keys eq "threshold"} {
        dict set rule threshold [lindex $checked 0]
        return $rule
    }
    lassign $checked e c i
    if {$c == $e || $c == $i} {
        UsageError -calibrate "-calibrate $column: the crossover $c equals an outer anchor (anchors $e, $c, $i); it must lie strictly between them"
    }
    if {!(($e < $c && $c < $i) || ($i < $c && $c < $e))} {
        UsageError -calibrate "-calibrate $column: the anchors $e, $c, $i are out of order: the crossover must lie between full exclusion and full inclusion"
    }
    dict set rule anchors $checked
    return $rule
}

# The membership degree at the outer anchors checked: 0.5 < d < 1.
proc ::setcalc::client::CheckAnchorDegree {degree} {
    variable numberPattern
    if {![regexp $numberPattern $degree] || [decimal $degree] <= 0.5 || [decimal $degree] >= 1} {
        UsageError -anchor-degree "-anchor-degree takes a number between 0.5 and 1 (both excluded), not \"[shortened $degree]\""
    }
    return [expr {[decimal $degree]}]
}

# The membership of raw value `x` (a double) under calibration `rule`
# (CheckCalibration) with degree `degree` at the outer anchors. Direct:
# the logistic curve through 1 - d at full exclusion E, 0.5 at the
# crossover C and d at full inclusion I; E > I gives the decreasing set,
# the curve of the swapped anchors turned round. Threshold: 1 where x >= T,
# else 0.
proc ::setcalc::client::calibratedValue {x rule degree} {
    if {[dict get $rule method] eq "threshold"} {
        return [expr {$x >= [dict get $rule threshold] ? 1.0 : 0.0}]
    }
    lassign [dict get $rule anchors] e c i
    if {$e > $i} {
        return [expr {1.0 - [Logistic $x $i $c $e $degree]}]
    }
    return [Logistic $x $e $c $i $degree]
}

# The increasing curve (e < c < i), written so that no exp overflows: its
# argument is never positive. A raw value so far out that the arithmetic
# overflows lies at the curve's limit.
proc ::setcalc::client::Logistic {x e c i degree} {
    set logOdds [expr {log($degree / (1.0 - $degree))}]
    if {$x >= $c} {
        if {[catch {expr {exp(-($x - $c) * $logOdds / ($i - $c))}} tail]} {
            return 1.0
        }
        return [expr {1.0 / (1.0 + $tail)}]
    }
    if {[catch {expr {exp(-($x - $c) * $logOdds / ($e - $c))}} tail]} {
        return 0.0
    }
    return [expr {$tail / (1.0 + $tail)}]
}

# One field of a calibrated column: {value TEXT} (the membership as the
# engine gets it), {missing} (an empty cell or 99, which stays missing) or
# {bad PROBLEM}.
proc ::setcalc::client::CalibratedField {field rule degree} {
    variable numberPattern
    variable calibratedDecimals
    set text [string trim $field]
    if {[lindex [valueKind $text] 0] eq "missing"} {
        return missing
    }
    if {![regexp $numberPattern $text]} {
        return [list bad "is not numeric (\"[shortened $text]\")"]
    }
    set x [decimal $text]
    if {$x != $x || abs($x) > 1.7976931348623157e308} {
        return [list bad "holds [shortened $text], not a finite number"]
    }
    return [list value [format %.*f $calibratedDecimals [calibratedValue $x $rule $degree]]]
}

# The calibrations `rules` (each a dict as calibrationRule gives it) checked
# against the column names `header`: each names a column, a new name names
# none, no column is calibrated twice. Returns the rules checked, each with
# index (its source column) and target (the column it fills: index, or
# the position of the new column).
proc ::setcalc::client::PlanCalibrations {rules header path} {
    set planned {}
    set targets {}
    set width [llength $header]
    foreach rule $rules {
        set rule [CheckCalibration $rule]
        set column [dict get $rule column]
        set index [lsearch -exact $header $column]
        if {$index < 0} {
            UsageError -calibrate "-calibrate names \"[OneLine [shortened $column]]\", which is not a column of $path (the columns: [join $header {, }])"
        }
        dict set rule index $index
        set as [dict get $rule as]
        if {$as eq ""} {
            dict set rule target $index
        } else {
            if {$as in $header || $as in [lmap p $planned {dict get $p as}]} {
                UsageError -calibrate "-calibrate: a column \"[OneLine [shortened $as]]\" exists already (choose another new name)"
            }
            dict set rule target $width
            incr width
        }
        if {[dict get $rule target] in $targets} {
            UsageError -calibrate "-calibrate replaces the column \"[OneLine [shortened $column]]\" twice"
        }
        lappend targets [dict get $rule target]
        lappend planned $rule
    }
    return $planned
}

# What the report says of each calibration: a dict from the column
# analysed to {method direct anchors {E C I} degree d} or {method threshold
# threshold T}, with source (the raw column) for a column added.
proc ::setcalc::client::CalibrationReport {rules degree} {
    set result [dict create]
    foreach rule $rules {
        # Names are texts: expr would read a name such as 010 as a number.
        set name [dict get $rule as]
        if {$name eq ""} {
            set name [dict get $rule column]
        }
        if {[dict get $rule method] eq "direct"} {
            set item [dict create method direct anchors [dict get $rule anchors] degree $degree]
        } else {
            set item [dict create method threshold threshold [dict get $rule threshold]]
        }
        if {[dict get $rule as] ne ""} {
            dict set item source [dict get $rule column]
        }
        dict set result $name $item
    }
    return $result
}

# A note for each calibrated column holding 99, which stays missing as
# everywhere, though in raw data it may be a value.
proc ::setcalc::client::Missing99Note {column count} {
    return "column \"$column\": 99 on $count [expr {$count == 1 ? "line is" : "lines is"}] read as a missing value, not calibrated (a raw value of 99 must be rescaled)"
}

# Calibrates a table of readCsv (a data sheet): `rules` a list of
# calibrations (calibrationRule's dicts), `degree` the membership at the
# outer anchors. Returns the table with each calibrated column replaced,
# or added at the end under its new name (values with nine decimals; a
# missing value stays as it was, an added one empty), and with two keys
# more: calibration (as the JSON report gives it) and notes (lines to
# show, as for 99 in a calibrated column). Raises {SETCALC USAGE
# -calibrate} for a calibration that does not fit the table and {SETCALC
# DATA} naming the line and column of a raw value that is not a number.
proc ::setcalc::client::calibrate {table rules {degree ""}} {
    variable anchorDegree
    if {$degree eq ""} {
        set degree $anchorDegree
    }
    set degree [CheckAnchorDegree $degree]
    set header [dict get $table header]
    set rules [PlanCalibrations $rules $header [dict get $table path]]
    set rows [dict get $table rows]
    set notes {}
    foreach rule $rules {
        set index [dict get $rule index]
        set target [dict get $rule target]
        set nineties 0
        set r 0
        set calibrated {}
        foreach row $rows {
            set field [lindex $row $index]
            lassign [CalibratedField $field $rule $degree] kind value
            switch -- $kind {
                bad {
                    Refuse "[dict get $table path] line [lindex [dict get $table lines] $r]: column \"[dict get $rule column]\" $value"
                }
                missing {
                    # Kept as written where it stays; empty in a new column.
                    set value ""
                    if {$target == $index} {
                        set value $field
                    }
                    incr nineties [expr {[string trim $field] ne ""}]
                }
            }
            if {$target < [llength $row]} {
                lset row $target $value
            } else {
                lappend row $value
            }
            lappend calibrated $row
            incr r
        }
        set rows $calibrated
        if {$target >= [llength $header]} {
            lappend header [dict get $rule as]
        }
        if {$nineties > 0} {
            lappend notes [Missing99Note [dict get $rule column] $nineties]
        }
    }
    dict set table header $header
    dict set table rows $rows
    dict set table calibration [CalibrationReport $rules $degree]
    dict set table notes $notes
    return $table
}

# Calibrates the records of a data file as ReadRecords gives them (`data`,
# its records in the form csvText makes): the same as calibrate, the scan
# text made again. Each record keeps its line (a missing value is left as
# the file wrote it), so that messages name the file's lines. Adds
# calibration, notes and calibratedSources (the raw columns of added
# columns) to `data`.
proc ::setcalc::client::CalibrateRecords {data rules degree} {
    set degree [CheckAnchorDegree $degree]
    set header [dict get $data header]
    set rules [PlanCalibrations $rules $header [dict get $data path]]
    set records [dict get $data records]
    set headerText [dict get $data headerText]
    set notes {}
    set sources {}
    foreach rule $rules {
        set index [dict get $rule index]
        set target [dict get $rule target]
        set nineties 0
        set r 0
        set calibrated {}
        foreach record $records {
            set fields [split $record ,]
            set field [lindex $fields $index]
            lassign [CalibratedField [csvField $field] $rule $degree] kind value
            switch -- $kind {
                bad {
                    Refuse "[dict get $data path] line [recordLine $data $r]: column \"[dict get $rule column]\" $value"
                }
                missing {
                    set value ""
                    if {$target == $index} {
                        set value $field
                    }
                    incr nineties [expr {[string trim [csvField $field]] ne ""}]
                }
            }
            if {$target == $index} {
                lset fields $index $value
            } else {
                lappend fields $value
            }
            lappend calibrated [join $fields ,]
            incr r
        }
        set records $calibrated
        # Messages name the lines of records read so far (recordLine).
        dict set data records $records
        if {$target != $index} {
            lappend header [dict get $rule as]
            append headerText ,[dict get $rule as]
            dict set data header $header
            dict set data headerText $headerText
            lappend sources [dict get $rule column]
        }
        if {$nineties > 0} {
            lappend notes [Missing99Note [dict get $rule column] $nineties]
        }
    }
    dict set data scan [dict create text [join [concat [list $headerText] $records] \n] start [string length $headerText]]
    dict set data calibration [CalibrationReport $rules $degree]
    dict set data notes $notes
    dict set data calibratedSources $sources
    return $data
}

# --- writing files -----------------------------------------------------------------

# The file a write to `path` replaces, as setcalc's writers take a target:
# a symbolic link is followed, so the file it names is replaced; a target
# that exists and is not a regular file (a folder, a device, a FIFO) is
# refused rather than replaced by one. Raises {SETCALC WRITE} with one
# line.
proc ::setcalc::client::writeTarget {path} {
    set target $path
    for {set links 0} {[PathType $target] eq "link"} {incr links} {
        if {$links == 40 || [catch {file readlink $target} next]} {
            WriteError "cannot write $path: too many levels of symbolic links"
        }
        set target [file join [file dirname $target] $next]
    }
    switch -- [PathType $target] {
        none - file {return $target}
        directory {WriteError "cannot write $path: it is a folder"}
        default {WriteError "cannot write $path: not a regular file"}
    }
}

proc ::setcalc::client::WriteError {message} {
    return -code error -errorcode {SETCALC WRITE} $message
}

# What lstat says a path is ("file", "directory", "link", ...), or "none".
proc ::setcalc::client::PathType {path} {
    if {[catch {file lstat $path status}]} {
        return none
    }
    return $status(type)
}

# Writes `text` (UTF-8, LF line ends) to `path`, all or nothing: into a new
# file beside the target (writeTarget), which replaces it only once every
# byte is written; an existing file keeps its permissions. On any failure
# the partial file is removed, the target is as it was, and {SETCALC WRITE}
# is raised with one line naming the reason.
proc ::setcalc::client::writeAtomically {path text} {
    set target [writeTarget $path]
    set folder [file dirname $target]
    # A name of its own, within the 255 bytes a file name may have however
    # long the target's name is.
    set stem ".[string range [file tail $target] 0 49].[pid]"
    for {set serial 0} {1} {incr serial} {
        set partial [file join $folder $stem.$serial.tmp]
        if {![catch {open $partial {WRONLY CREAT EXCL}} out failure]} {
            break
        }
        if {[lindex [dict get $failure -errorcode] 1] ne "EEXIST" || $serial == 99} {
            WriteError "cannot write $path: cannot create a file in $folder: [Reason $out [dict get $failure -errorcode]]"
        }
    }
    if {[catch {
        if {[PathType $target] eq "file"} {
            file attributes $partial -permissions [file attributes $target -permissions]
        }
        fconfigure $out -encoding utf-8 -translation lf
        puts -nonewline $out $text
        close $out
        file rename -force $partial $target
    } message failure]} {
        catch {close $out}
        file delete -force $partial
        WriteError "cannot write $path: [Reason $message [dict get $failure -errorcode]]"
    }
}

# A CSV field: quoted when it holds a comma, a quote, a line end or blanks
# at its ends.
proc ::setcalc::client::CsvQuoted {text} {
    if {[regexp {[,"\r\n]|^\s|\s$} $text]} {
        return "\"[string map {\" \"\"} $text]\""
    }
    return $text
}

# The data as analysed (readData's `data`, calibrated or not) as CSV text:
# the cases column (one named "case", holding the report's "row N", when
# the file has none) and the columns analysed, in the file's order, under
# their names; one row per case analysed (none missing a value in those
# columns); each value as the engine was given it (a calibrated one with
# nine decimals, another as the file wrote it).
proc ::setcalc::client::dataText {data} {
    set header [dict get $data header]
    set used [concat [list [dict get $data outcomeColumn]] [lmap c [dict get $data conditions] {dict get $c column}]]
    set columns [lsort -integer $used]
    set label [dict get $data labelColumn]
    set names [lmap column $columns {lindex $header $column}]
    if {$label >= 0} {
        set names [linsert $names 0 [lindex $header $label]]
    } else {
        set name case
        while {$name in $header} {
            append name _
        }
        set names [linsert $names 0 $name]
    }
    set lines [list [join [lmap name $names {CsvQuoted $name}] ,]]
    set row 0
    foreach record [dict get $data records] {
        incr row
        set fields [split $record ,]
        set values {}
        set complete 1
        foreach column $columns {
            set value [string trim [csvField [lindex $fields $column]]]
            if {[lindex [valueKind $value] 0] eq "missing"} {
                set complete 0
                break
            }
            lappend values $value
        }
        if {$complete} {
            lappend lines [join [concat [list [CsvQuoted [caseName $data $row]]] $values] ,]
        }
    }
    return [join $lines \n]\n
}

# Writes the data as analysed (dataText) to `path`, all or nothing
# (writeAtomically).
proc ::setcalc::client::writeData {data path} {
    writeAtomically $path [dataText $data]
}
