# setcalc::client: reading a data file (CSV, UTF-8). readCsv gives the table
# as it stands; readData checks it for an analysis and makes the engine's
# data block. A file is read as one text and checked with a few scans of
# the whole text, so that 100,000 cases take a fraction of a second: work
# per value in Tcl is done only on the lines a scan points at.

namespace eval ::setcalc::client {
    # The most bytes a data file may hold: far more than a table of cases,
    # and a bound for a device or a pipe that never ends.
    variable dataLimit [expr {16 << 20}]

    # A number as a data file and an option may write it (decimal: 09 is
    # nine).
    variable numberPattern {^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$}

    # In a text made ready for reading (csvText) a quoted field is plain
    # text: \x01 starts a two-character escape for what it held.
    variable csvEscapes [list \x01c , \x01n \n \x01r \r \x01q {} \x01e \x01]

    # What each value text of the file is, once looked at (valueKind).
    variable valueKinds
}

# Bad data: an error with code {SETCALC DATA}.
proc ::setcalc::client::Refuse {message} {
    return -code error -errorcode {SETCALC DATA} $message
}

# A number that matches numberPattern as a double, read as a decimal
# whatever its leading zeros ("09" is nine; expr would take it for octal).
proc ::setcalc::client::decimal {text} {
    return [scan $text %f]
}

# A value for a message: at most 40 characters of it.
proc ::setcalc::client::shortened {text} {
    if {[string length $text] > 40} {
        return "[string range $text 0 36]..."
    }
    return $text
}

# 0 … n-1 (Tcl 8.6 has no lseq).
proc ::setcalc::client::Indices {n} {
    set result {}
    for {set i 0} {$i < $n} {incr i} {
        lappend result $i
    }
    return $result
}

# A field of a text made ready by csvText as the file gave it.
proc ::setcalc::client::csvField {field} {
    variable csvEscapes
    if {[string first \x01 $field] < 0} {
        return $field
    }
    return [string map $csvEscapes $field]
}

# Makes CSV text ready for reading line by line and field by field: records
# end with LF (a CR LF or a CR alone ends them too, as old Mac files have
# them), and a field in double quotes (which may hold commas, line ends and
# doubled quotes) becomes plain text, its quotes dropped, its commas and line
# ends escaped, a mark in its place (so that a line holding only an empty
# quoted field is still a record). A quote that does not open a field is
# kept as it is. Raises an error naming the line of a quote never closed.
proc ::setcalc::client::csvText {text} {
    if {[string first \x01 $text] >= 0} {
        set text [string map {\x01 \x01e} $text]
    }
    set segments [split $text \"]
    if {[llength $segments] > 1} {
        set text [UnquoteFields $segments]
    }
    if {[string first \r $text] >= 0} {
        set text [string map {\r\n \n \r \n} $text]
    }
    return $text
}

# The text between quotes (`segments`) joined again, its quoted fields as
# csvText gives them: the work is per quote, not per character.
proc ::setcalc::client::UnquoteFields {segments} {
    set last [expr {[llength $segments] - 1}]
    set out {}
    # The field being read, from its start up to the current quote, and
    # whether it held a quoted part: only a blank start opens a quote.
    set field ""
    set wasQuoted 0
    for {set s 0} {$s <= $last} {incr s} {
        set segment [lindex $segments $s]
        lappend out $segment
        if {[string index $segment end] in {, \n \r}} {
            # The usual case: the quote starts a field.
            set field ""
            set wasQuoted 0
        } else {
            set cut [expr {max([string last , $segment], [string last \n $segment], [string last \r $segment])}]
            if {$cut >= 0} {
                set field [string range $segment [expr {$cut + 1}] end]
                set wasQuoted 0
            } else {
                append field $segment
            }
        }
        if {$s == $last} {
            break
        }
        if {$wasQuoted || [string trim $field] ne ""} {
            lappend out \"
            append field \"
            continue
        }
        # The quote opens a field; blanks before it are dropped. A doubled
        # quote inside stands for one.
        if {$field ne ""} {
            lset out end [string range $segment 0 end-[string length $field]]
        }
        set content ""
        while {1} {
            incr s
            if {$s > $last} {
                break
            }
            append content [lindex $segments $s]
            if {$s < $last - 1 && [lindex $segments $s+1] eq ""} {
                append content \"
                incr s
                continue
            }
            break
        }
        if {$s >= $last} {
            # The line of the record's start: line ends before it, plain or
            # in quoted fields.
            set before [join $out ""]
            set before [string range $before 0 [expr {max([string last \n $before], [string last \r $before])}]]
            error "line [expr {1 + [regexp -all {\r\n?|\n} $before] + [regexp -all {\x01r(?:\x01n)?|\x01n} $before]}]: a quoted field is not closed"
        }
        lappend out \x01q[string map {, \x01c \n \x01n \r \x01r} $content]
        set field \x01q
        set wasQuoted 1
    }
    return [join $out ""]
}

# The line of the first byte of `bytes` that is not UTF-8 as the standard
# allows it (no overlong forms, no surrogates, nothing beyond U+10FFFF), or 0
# when all are valid; `text` is `bytes` decoded. Tcl's decoder passes such
# bytes on as other characters, which its own form of the text (identity)
# and the text encoded again show: they differ from the bytes, but for an
# encoded surrogate, which comes back as it was and is one outside a pair.
proc ::setcalc::client::invalidUtf8Line {bytes text} {
    # Its own form holds a NUL as the overlong \xc0\x80.
    if {[encoding convertto identity $text] eq $bytes
        && ([string length $text] == [string length $bytes] || ![regexp {[\ud800-\udfff\x00]} $text])} {
        return 0
    }
    set bad [string length $bytes]
    set again [encoding convertto utf-8 $text]
    if {$again ne $bytes} {
        # The first byte that differs lies in the first invalid sequence.
        set low 0
        set high [expr {min([string length $bytes], [string length $again])}]
        while {$low < $high} {
            set middle [expr {($low + $high) / 2}]
            if {[string range $bytes $low $middle] eq [string range $again $low $middle]} {
                set low [expr {$middle + 1}]
            } else {
                set high $middle
            }
        }
        # Past the end: a sequence cut short there.
        set bad [expr {min($low, [string length $bytes] - 1)}]
    }
    if {[regexp -indices {[\ud800-\udbff](?![\udc00-\udfff])|(?:^|[^\ud800-\udbff])([\udc00-\udfff])} $text match low]} {
        set at [expr {[lindex $low 0] >= 0 ? [lindex $low 0] : [lindex $match 0]}]
        set bad [expr {min($bad, [string length [encoding convertto utf-8 [string range $text 0 $at-1]]])}]
    }
    if {$bad >= [string length $bytes]} {
        return 0
    }
    return [expr {1 + [regexp -all {\r\n?|\n} [string range $bytes 0 $bad-1]]}]
}

# What a value of the data is: {missing 99}, {crisp VALUE} (0 or 1),
# {fuzzy VALUE}, {numeric} (not a number) or {range} (outside [0, 1]). The
# value is the one the engine is sent: a short decimal, since a number
# written with thousands of digits would make its line too long to read.
proc ::setcalc::client::valueKind {text} {
    variable numberPattern
    set text [string trim $text]
    if {$text eq ""} {
        return {missing 99}
    }
    if {![regexp $numberPattern $text]} {
        return numeric
    }
    set number [decimal $text]
    if {$number == 99} {
        return {missing 99}
    }
    if {$number < 0 || $number > 1} {
        return range
    }
    return [list [expr {$number == 0 || $number == 1 ? "crisp" : "fuzzy"}] [expr {$number}]]
}

# Scans for values of the columns analysed, each value found by the anchor
# before it: (?:^|,) for any column, "," to pass over a first column. The
# first finds every value that may be anything but a number in [0, 1], 99
# or empty (a missing value), and every value of 120 characters or more (17
# of them could make a line longer than the engine reads, 2046 characters);
# a value it does not find is sent to the engine as it is. The second finds
# values strictly between 0 and 1 (only 16 nines or 255 zeros after the
# point could make one 1 or 0 in double precision: the first scan finds
# those), the third missing values.
proc ::setcalc::client::SuspectValue {anchor} {
    return "$anchor\(?:\[^,\n\]*\[^0-9.,\n\]|\[0-9\]*\\.\[0-9\]*\\.|\\.(?:,|$)|\[^,\n\]\{120\}|0*\\.(?:9\{16\}|0\{255\})|0*(?:\[1-8\]\[0-9\]|\[2-8\]|1\\.\[0-9\]*\[1-9\]|9(?:\[^9\]|$)|99\[0-9\]|99\\.\[0-9\]*\[1-9\]))"
}
proc ::setcalc::client::FuzzyValue {anchor} {
    return "${anchor}0*\\.\[0-9\]*\[1-9\]"
}
proc ::setcalc::client::MissingValue {anchor} {
    return "$anchor\(?:,|$|0*99)"
}

# The index of the line of `text` (lines end with LF) that holds character
# `offset`, counting on from line `line` at character `from`.
proc ::setcalc::client::LineAt {text offset from line} {
    return [expr {$line + [regexp -all \n [string range $text $from $offset-1]]}]
}

# Runs `script` in the caller, with `rowVar` set there, for each line of
# the scan text (dict text of `scan`, its first line the header, searched
# from character dict start on) that `pattern` finds, in order: row 0 is
# the line after the header. A break in the script ends the search.
proc ::setcalc::client::EachLineFound {scan pattern rowVar script} {
    upvar 1 $rowVar row
    set text [dict get $scan text]
    set start [dict get $scan start]
    set line 0
    set from 0
    while {[regexp -line -indices -start $start $pattern $text match]} {
        set offset [lindex $match 0]
        set line [LineAt $text $offset $from $line]
        set from $offset
        set row [expr {$line - 1}]
        set code [catch {uplevel 1 $script} result options]
        if {$code == 3} {
            break
        } elseif {$code != 0 && $code != 4} {
            dict incr options -level
            return -options $options $result
        }
        # On from this line's end: ^ matches after the LF.
        set start [string first \n $text $offset]
        if {$start < 0} {
            break
        }
    }
}

# Reads the data file at `path` into its header and records: a dict with
# path, header (the column names, trimmed), headerText and records (the
# lines as csvText makes them), lineNumbers (each record's index among
# the lines, where blank lines were left out; else empty) and scan (the
# text for EachLineFound). Checks the bytes (UTF-8, at most 16 MiB), the
# quotes, the header and that every record has a field per column.
proc ::setcalc::client::ReadRecords {path} {
    variable dataLimit
    # A folder opens, then fails to read.
    if {[file isdirectory $path]} {
        Refuse "cannot read $path: it is a folder"
    }
    if {[catch {open $path r} in]} {
        Refuse "cannot read $path: [lindex [split $in :] end]"
    }
    # Raw bytes keep CR for the reader; the text is decoded as UTF-8 by hand.
    # A device or a pipe may never end: reading stops past the limit.
    if {[catch {
        fconfigure $in -translation binary
        set bytes [read $in [expr {$dataLimit + 1}]]
    } message failure]} {
        catch {close $in}
        Refuse "cannot read $path: [Reason $message [dict get $failure -errorcode]]"
    }
    catch {close $in}
    if {[string length $bytes] > $dataLimit} {
        Refuse "$path holds more than [expr {$dataLimit >> 20}] MiB, the most a data file may hold (a device or a pipe that never ends?)"
    }
    # A byte order mark is no part of the text.
    if {[string range $bytes 0 2] eq "\xef\xbb\xbf"} {
        set bytes [string range $bytes 3 end]
    }
    set text [encoding convertfrom utf-8 $bytes]
    set badLine [invalidUtf8Line $bytes $text]
    if {$badLine > 0} {
        Refuse "$path line $badLine is not UTF-8 text (save the file as UTF-8)"
    }
    unset bytes
    if {[catch {csvText $text} text]} {
        Refuse "$path $text"
    }

    # The records: every line but a blank one. The last line, when no line
    # end follows it, counts whatever it holds.
    set lines [split $text \n]
    set final 1
    if {[lindex $lines end] eq ""} {
        set lines [lrange $lines 0 end-1]
        set final 0
    }
    set blank {}
    set last [expr {[llength $lines] - 1}]
    foreach i [lsearch -all -not -glob $lines *,*] {
        set line [lindex $lines $i]
        if {$i == $last && $final ? $line eq "" : [string trim $line] eq ""} {
            lappend blank $i
        }
    }
    set lineNumbers {}
    if {$blank ne {}} {
        set records {}
        set skip [lindex $blank 0]
        set b 0
        set i 0
        foreach line $lines {
            if {$i == $skip} {
                set skip [lindex $blank [incr b]]
            } else {
                lappend records $line
                lappend lineNumbers $i
            }
            incr i
        }
        set text [join $records \n]
    } else {
        set records $lines
        if {!$final} {
            set text [string range $text 0 end-1]
        }
    }
    unset lines
    if {[llength $records] == 0} {
        Refuse "$path is empty"
    }
    set headerText [lindex $records 0]
    set header [lmap name [split $headerText ,] {string trim [csvField $name]}]
    set records [lrange $records 1 end]
    if {[llength $records] == 0} {
        Refuse "$path has a header but no cases"
    }
    # The scans run over the header and the records, from the header's end.
    set table [dict create path $path header $header headerText $headerText records $records \
                   lineNumbers $lineNumbers scan [dict create text $text start [string length $headerText]]]
    unset text
    set seen [dict create]
    foreach name $header {
        if {$name eq ""} {
            Refuse "$path: the header has an empty column name"
        }
        if {[dict exists $seen $name]} {
            Refuse "$path: two columns are named \"$name\""
        }
        dict set seen $name 1
    }
    CheckFieldCounts $table
    return $table
}

# The reason of a failed file operation as the system gives it ("no space
# left on device"), else Tcl's message.
proc ::setcalc::client::Reason {message errorCode} {
    if {[lindex $errorCode 0] eq "POSIX" && [llength $errorCode] >= 3} {
        return [lindex $errorCode 2]
    }
    return $message
}

# Every record has as many fields as the header: one scan for a line with
# too many commas or too few.
proc ::setcalc::client::CheckFieldCounts {table} {
    set width [llength [dict get $table header]]
    set records [dict get $table records]
    set first -1
    if {$width <= 64} {
        set pattern "^\[^,\n\]*(?:,\[^,\n\]*)\{$width\}"
        if {$width > 1} {
            append pattern "|^\[^,\n\]*(?:,\[^,\n\]*)\{0,[expr {$width - 2}]\}$"
        }
        EachLineFound [dict get $table scan] $pattern row {
            set first $row
            break
        }
    } else {
        set first [lsearch -not -exact -integer [lmap record $records {llength [split $record ,]}] $width]
    }
    if {$first >= 0} {
        set fields [llength [split [lindex $records $first] ,]]
        Refuse "[dict get $table path] line [recordLine $table $first]: $fields fields, the header has $width"
    }
}

# The line of the file on which record `row` (0 the first after the header)
# of `table` starts.
proc ::setcalc::client::recordLine {table row} {
    set numbers [dict get $table lineNumbers]
    # Lines of the text made ready: the header's and the blank ones come first.
    set index [expr {[llength $numbers] == 0 ? $row + 1 : [lindex $numbers $row+1]}]
    # Line ends inside quoted fields before it.
    set before [join [concat [list [dict get $table headerText]] [lrange [dict get $table records] 0 $row-1]] \n]
    if {[string first \x01 $before] < 0} {
        return [expr {$index + 1}]
    }
    return [expr {$index + 1 + [regexp -all {\x01r(?:\x01n)?|\x01n} $before]}]
}

# The table of the data file at `path`, as a sheet shows it: a dict with
# path, header (the column names), rows (each a list of its fields, as the
# file gives them, quotes and all undone) and lines (the line of the file
# each row starts on). Raises {SETCALC DATA} with one line naming the file
# (and the line) for a file that cannot be read, is not UTF-8, holds more
# than 16 MiB, has a quote not closed, no header or no rows, an empty or
# repeated column name, or a row with a field too many or too few.
proc ::setcalc::client::readCsv {path} {
    set table [ReadRecords $path]
    set rows [lmap record [dict get $table records] {
        lmap field [split $record ,] {csvField $field}
    }]
    set lines [lmap row [Indices [llength $rows]] {recordLine $table $row}]
    return [dict create path $path header [dict get $table header] rows $rows lines $lines]
}

# Reads and checks the data file at `path` for an analysis. `options` is a
# dict: outcome (a column, ~NAME for its negation), conditions (a list of
# columns, each may be ~NAME; empty: every other column but the cases
# column and the raw columns of calibrated columns added), casesColumn
# (empty: the first column when it holds text), type (crisp, fuzzy, or
# empty to tell by the values), calibrate (a list of calibrations as
# calibrationRule gives them, applied before anything else is read) and
# degree (their membership at the outer anchors, default 0.95). Returns a
# dict: path, header, outcome, outcomeName, outcomeColumn, conditions
# (each a dict: given, name, column, negated), labelColumn (-1: cases
# numbered), type, cases, analysed (cases without a missing value in the
# columns used), engineHeader and engineLines (the engine's data block),
# records (for caseName and dataText), calibration (CalibrationReport;
# empty without one) and notes (lines to show the user). Raises {SETCALC
# DATA} with one line for bad data, {SETCALC USAGE -calibrate} for a
# calibration that does not fit the file.
proc ::setcalc::client::readData {path options} {
    variable anchorDegree
    set options [dict merge [list outcome "" conditions {} casesColumn "" type "" calibrate {} degree $anchorDegree] $options]
    set data [ReadRecords $path]
    dict set data calibration {}
    dict set data notes {}
    set rawColumns {}
    if {[llength [dict get $options calibrate]] > 0} {
        set data [CalibrateRecords $data [dict get $options calibrate] [dict get $options degree]]
        set rawColumns [dict get $data calibratedSources]
        dict unset data calibratedSources
    }
    set header [dict get $data header]
    set columnOf [dict create]
    set index 0
    foreach name $header {
        dict set columnOf $name $index
        incr index
    }
    set findColumn [list {what name} {
        upvar 1 columnOf columnOf path path header header
        if {![dict exists $columnOf $name]} {
            Refuse "$path: no column named \"$name\" for $what (the columns: [join $header {, }])"
        }
        return [dict get $columnOf $name]
    } [namespace current]]

    # The outcome, possibly negated.
    set outcome [dict get $options outcome]
    # Names are texts: expr would turn a name such as 010 into a number.
    set outcomeName [string range $outcome [expr {[string index $outcome 0] eq "~"}] end]
    set outcomeColumn [apply $findColumn outcome $outcomeName]

    # The conditions given, each with its column and whether it is negated.
    set givenConditions {}
    foreach given [dict get $options conditions] {
        set negated [expr {[string index $given 0] eq "~"}]
        set name [string range $given $negated end]
        lappend givenConditions [list $given $name $negated [apply $findColumn condition $name]]
    }

    # The case names. A first column named as the outcome or a condition is
    # data, whatever it holds: its text is then a value to report.
    set labelColumn -1
    if {[dict get $options casesColumn] ne ""} {
        set labelColumn [apply $findColumn "--cases-column" [dict get $options casesColumn]]
    } elseif {$outcomeColumn != 0 && [lsearch -exact -index 3 $givenConditions 0] < 0 && [FirstColumnNames $data]} {
        set labelColumn 0
    }
    if {$labelColumn == $outcomeColumn} {
        Refuse "$path: the outcome column cannot also name the cases"
    }

    set conditions {}
    if {[llength $givenConditions] > 0} {
        foreach item $givenConditions {
            lassign $item given name negated column
            if {$column == $outcomeColumn} {
                Refuse "$path: \"$name\" is the outcome and cannot also be a condition"
            }
            if {$column == $labelColumn} {
                Refuse "$path: \"$name\" names the cases and cannot also be a condition"
            }
            foreach other $conditions {
                if {[dict get $other column] == $column} {
                    Refuse "--conditions names \"$name\" twice"
                }
            }
            lappend conditions [dict create given $given name $name column $column negated $negated]
        }
    } else {
        set index 0
        foreach name $header {
            if {$index != $outcomeColumn && $index != $labelColumn && $name ni $rawColumns} {
                lappend conditions [dict create given $name name $name column $index negated 0]
            }
            incr index
        }
    }
    if {[llength $conditions] == 0} {
        Refuse "$path: no condition columns"
    }
    # The reports write "~A" for not A and put each name on one line.
    foreach column [concat [list $outcomeColumn] [lmap c $conditions {dict get $c column}]] {
        set name [lindex $header $column]
        if {[string index $name 0] eq "~"} {
            Refuse "$path: the column \"$name\" cannot be analysed: a name beginning with \"~\" reads as a negation (rename the column)"
        }
        if {[regexp {[\x00-\x1f\x7f]} $name]} {
            Refuse "$path: the column \"$name\" cannot be analysed: its name holds a line break or another control character (rename the column)"
        }
    }
    if {[llength $conditions] > 16} {
        Refuse "$path: [llength $conditions] conditions; a truth table takes at most 16 (choose with --conditions)"
    }
    dict set data outcome $outcome
    dict set data outcomeName $outcomeName
    dict set data outcomeColumn $outcomeColumn
    dict set data conditions $conditions
    dict set data labelColumn $labelColumn
    dict set data cases [llength [dict get $data records]]
    set data [EngineValues [dict get $options type] $data]
    dict unset data scan
    return $data
}

# Whether the first column names the cases: it holds a value that is not a
# number (and not empty). Only values a scan points at are looked at.
proc ::setcalc::client::FirstColumnNames {data} {
    variable numberPattern
    set records [dict get $data records]
    EachLineFound [dict get $data scan] {^[^,\n]*[^0-9.,\n]|^[0-9]*\.[0-9]*\.|^\.(?:,|$)} row {
        set value [string trim [csvField [lindex [split [lindex $records $row] ,] 0]]]
        if {$value ne "" && ![regexp $numberPattern $value]} {
            return 1
        }
    }
    return 0
}

# Checks every value of the columns analysed (a number in [0, 1], 99 or
# empty: missing) and makes the engine's data lines of them: the columns in
# the file's order (the engine finds each by name), each named as the engine
# knows it. `type` is crisp (values 0 or 1 only), fuzzy or empty. Adds to
# `data` the data type, the count of cases without a missing value, and the
# engine's header and lines.
proc ::setcalc::client::EngineValues {type data} {
    variable outcomeKey
    variable valueKinds
    set header [dict get $data header]
    set width [llength $header]
    # The columns in the order a bad value is reported (the outcome first),
    # and in the order the engine gets them.
    set used [concat [list [dict get $data outcomeColumn]] [lmap c [dict get $data conditions] {dict get $c column}]]
    set columns [lsort -integer $used]
    set names {}
    foreach column $columns {
        set i [lsearch -exact $used $column]
        lappend names [expr {$i == 0 ? $outcomeKey : [conditionKey [expr {$i - 1}]]}]
    }
    set records [dict get $data records]
    # The scans run over the file's text where that holds the columns
    # analysed, else over the engine's lines. `lines` are the engine's lines
    # once a list of them is needed.
    set scan [dict get $data scan]
    set anchor (?:^|,)
    set lines {}
    set lineOf [list {records row} {lindex $records $row}]
    if {[llength $columns] == $width} {
        set text [string range [dict get $scan text] [dict get $scan start]+1 end]
        set lines $records
    } elseif {$columns eq [lrange [Indices [expr {$width + 1}]] 1 end-1]} {
        # All but the first: the usual place of the case names.
        set text [regsub -all -line {^[^,\n]*,} [string range [dict get $scan text] [dict get $scan start]+1 end] {}]
        set anchor ,
        set lineOf {{records row} {
            set record [lindex $records $row]
            string range $record [string first , $record]+1 end
        }}
    } else {
        # One compiled loop picks the columns of every record.
        set vars [join [lmap column [Indices $width] {string cat v $column}]]
        set pieces [join [lmap column $columns {string cat \$v $column}] " , "]
        set lines [apply [list records "lmap record \$records {lassign \[split \$record ,\] $vars; string cat $pieces}"] $records]
        set text [join $lines \n]
        set scan [dict create text "[join $names ,]\n$text" start [string length [join $names ,]]]
        set records $lines
    }
    # Where each column analysed stands in an engine line.
    set positions [lmap column $used {lsearch -exact $columns $column}]
    set crispOnly [expr {$type eq "crisp"}]

    # The lines a scan points at are checked value by value, and their values
    # sent in the short form; the first bad value stops the analysis.
    set pattern [SuspectValue $anchor]
    if {$crispOnly} {
        append pattern | [FuzzyValue $anchor]
    }
    set rewritten [dict create]
    set fuzzy 0
    array unset valueKinds
    # Clean data without missing values take one scan.
    set suspect [regexp -line -start [dict get $scan start] "$pattern|[MissingValue $anchor]" [dict get $scan text]]
    if {$suspect} {
        EachLineFound $scan $pattern row {
            dict set rewritten $row [CheckedLine $data $row [apply $lineOf $records $row] $used $positions $crispOnly fuzzy]
        }
    }
    # A value strictly between 0 and 1 on a line left as it is.
    if {!$fuzzy} {
        EachLineFound $scan [FuzzyValue $anchor] row {
            if {![dict exists $rewritten $row]} {
                set fuzzy 1
                break
            }
        }
    }
    if {[dict size $rewritten] > 0} {
        if {[llength $lines] == 0} {
            set lines [split $text \n]
        }
        dict for {row line} $rewritten {
            lset lines $row $line
        }
        set text [join $lines \n]
    }
    # Missing values: the cases with one are left out; the engine gets 99.
    set analysed [dict get $data cases]
    if {($suspect && [regexp -line -start [dict get $scan start] [MissingValue $anchor] [dict get $scan text]])
        || [lsearch -regexp [dict values $rewritten] [MissingValue (?:^|,)]] >= 0} {
        if {[llength $lines] == 0} {
            set lines [split $text \n]
        }
        incr analysed -[llength [lsearch -all -regexp $lines [MissingValue (?:^|,)]]]
        # Twice: ",,," holds two empty values that overlap.
        set text [string map {,, ,99,} [string map {,, ,99,} $text]]
        set text [string map {,\n ,99\n} [string map {\n, \n99,} $text]]
        if {[string index $text 0] eq ","} {
            set text 99$text
        }
        if {[string index $text end] eq ","} {
            append text 99
        }
    }
    array unset valueKinds
    if {$analysed == 0} {
        Refuse "[dict get $data path]: no case has a value in every column the analysis uses"
    }
    if {$type eq ""} {
        set type [expr {$fuzzy ? "fuzzy" : "crisp"}]
    }
    dict set data type $type
    dict set data analysed $analysed
    dict set data engineHeader [join $names ,]
    dict set data engineLines $text
    return $data
}

# Engine line `line` of record `row` checked value by value: returns it
# with each value in the short form the engine is sent, or stops the
# analysis at the first bad value (the columns in `used` order, at
# `positions` in the line). Sets the variable `fuzzyVar` to 1 for a value
# strictly between 0 and 1.
proc ::setcalc::client::CheckedLine {data row line used positions crispOnly fuzzyVar} {
    variable valueKinds
    upvar 1 $fuzzyVar fuzzy
    set fields [split $line ,]
    foreach column $used position $positions {
        set value [csvField [lindex $fields $position]]
        # Values repeat: each is looked at once.
        if {![info exists valueKinds($value)]} {
            set valueKinds($value) [valueKind $value]
        }
        set kind $valueKinds($value)
        set value [string trim $value]
        set problem ""
        switch -- [lindex $kind 0] {
            numeric {set problem "is not numeric (\"[shortened $value]\")"}
            range {set problem "holds [shortened $value], outside \[0, 1\]"}
            fuzzy {
                if {$crispOnly} {
                    set problem "holds [shortened $value]; --crisp takes 0 or 1"
                }
                set fuzzy 1
            }
        }
        if {$problem ne ""} {
            Refuse "[dict get $data path] line [recordLine $data $row]: column \"[lindex [dict get $data header] $column]\" $problem"
        }
        lset fields $position [lindex $kind 1]
    }
    return [join $fields ,]
}

# The name of case `row` (1 the first) of data read by readData, as the
# file gives it, or "row N" when no column names the cases.
proc ::setcalc::client::caseName {data row} {
    set column [dict get $data labelColumn]
    if {$column < 0} {
        return "row $row"
    }
    return [csvField [lindex [split [lindex [dict get $data records] $row-1] ,] $column]]
}
