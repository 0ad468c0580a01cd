# setcalc-desktop: the data sheet. The table read from a CSV file, shown in
# a tree view with one column per variable; cells are edited in place,
# variables and cases added and deleted, rows sorted by a column, and the
# table saved as CSV. The table itself is a setcalc::client sheet.

namespace eval ::desktop::sheet {
    variable header {}
    variable rows {}
    variable path ""
    variable modified 0
    # The calibrations done since the file was read or saved, each {TEXT
    # DEGREE} (TEXT as calibrationRule reads it), and whether the sheet
    # has other changes: a session records the first, the file the second.
    variable calibrations {}
    variable edited 0
    # The column that names the cases (-1: none, cases are numbered).
    variable caseColumn -1
    variable caseChoice ""
    variable sizeText ""
    # The column last sorted by and its direction.
    variable sortColumn -1
    variable sortDecreasing 0
    # The column of the cell last clicked (for F2 and Delete Variable).
    variable currentColumn 0
    variable tree ""
    variable noCaseColumn "(row numbers)"
}

proc ::desktop::sheet::Build {w} {
    variable tree
    ttk::frame $w
    set tree $w.tree
    ttk::treeview $tree -show {tree headings} -selectmode extended \
        -yscrollcommand [list $w.vbar set] -xscrollcommand [list $w.hbar set]
    ttk::scrollbar $w.vbar -orient vertical -command [list $tree yview]
    ttk::scrollbar $w.hbar -orient horizontal -command [list $tree xview]
    $tree column #0 -width 56 -minwidth 40 -stretch 0 -anchor e
    $tree heading #0 -text "#"
    grid $tree $w.vbar -sticky nsew
    grid $w.hbar -sticky ew
    grid columnconfigure $w 0 -weight 1
    grid rowconfigure $w 0 -weight 1
    bind $tree <Double-Button-1> {::desktop::Guarded [list ::desktop::sheet::EditAt %x %y]}
    bind $tree <Button-1> {::desktop::sheet::Clicked %x %y}
    bind $tree <Key-F2> {::desktop::Guarded ::desktop::sheet::EditCurrent}
    bind $tree <Return> {::desktop::Guarded ::desktop::sheet::EditCurrent; break}
    bind $tree <Delete> {::desktop::Guarded ::desktop::sheet::DeleteCases}
    Refresh
}

# The sheet as a setcalc::client sheet.
proc ::desktop::sheet::Sheet {} {
    variable header
    variable rows
    return [dict create header $header rows $rows]
}

proc ::desktop::sheet::Path {} {
    variable path
    return $path
}

proc ::desktop::sheet::CaseColumn {} {
    variable caseColumn
    return $caseColumn
}

# The name of the case column, or "" when cases are numbered.
proc ::desktop::sheet::CaseColumnName {} {
    variable caseColumn
    variable header
    return [expr {$caseColumn >= 0 ? [lindex $header $caseColumn] : ""}]
}

# Whether there is data to analyse; a message when there is none.
proc ::desktop::sheet::Require {} {
    variable header
    variable rows
    if {[llength $header] == 0 || [llength $rows] == 0} {
        ::desktop::Refuse "There is no data yet: open a CSV file (File \u2192 Open)."
    }
}

# Reads the CSV file at `path` into the sheet.
proc ::desktop::sheet::Open {path} {
    variable header
    variable rows
    variable modified
    variable caseColumn
    variable sortColumn
    set table [setcalc::client::readCsv $path]
    set header [dict get $table header]
    set rows [dict get $table rows]
    set ::desktop::sheet::path [file normalize $path]
    set modified 0
    set ::desktop::sheet::calibrations {}
    set ::desktop::sheet::edited 0
    set sortColumn -1
    set caseColumn [expr {[setcalc::client::namesCases [Sheet] 0] ? 0 : -1}]
    Refresh
    ::desktop::UpdateTitle
    ::desktop::SetStatus "Opened [file tail $path]: [llength $rows] cases, [llength $header] columns"
    # The last analysis was of other data.
    ::desktop::runs::Forget
    ::desktop::plot::DataChanged
}

# Shows the table anew: columns, their widths and every row.
proc ::desktop::sheet::Refresh {} {
    variable tree
    variable header
    variable rows
    variable caseColumn
    variable caseChoice
    variable noCaseColumn
    variable sizeText
    variable sortColumn
    variable sortDecreasing
    if {$tree eq ""} {
        return
    }
    $tree delete [$tree children {}]
    set ids [lmap i [setcalc::client::Indices [llength $header]] {string cat c $i}]
    $tree configure -columns $ids
    set font [ttk::style lookup Treeview -font]
    if {$font eq ""} {
        set font TkDefaultFont
    }
    set i 0
    foreach name $header {
        set text $name
        if {$i == $sortColumn} {
            append text [expr {$sortDecreasing ? " \u25bc" : " \u25b2"}]
        }
        $tree heading c$i -text $text -command [list ::desktop::Guarded [list ::desktop::sheet::SortByHeading $i]]
        # As wide as the heading and the first cells need.
        set width [font measure TkHeadingFont "$text  "]
        foreach cells [lrange $rows 0 199] {
            set width [expr {max($width, [font measure $font [lindex $cells $i]])}]
        }
        $tree column c$i -width [expr {min(max(70, $width + 16), 320)}] -minwidth 40 -stretch 0 \
            -anchor [expr {$i == $caseColumn ? "w" : "e"}]
        incr i
    }
    set n 0
    foreach cells $rows {
        $tree insert {} end -id r$n -text [incr n] -values $cells
    }
    .toolbar.cases configure -values [concat [list $noCaseColumn] $header]
    set caseChoice [expr {$caseColumn >= 0 ? [lindex $header $caseColumn] : $noCaseColumn}]
    set sizeText [expr {[llength $header] == 0 ? "No data: File \u2192 Open" : "[llength $rows] cases, [llength $header] variables"}]
}

proc ::desktop::sheet::MarkModified {} {
    variable modified
    variable edited
    set modified 1
    set edited 1
    ::desktop::plot::DataChanged
}

# The case column chosen in the tool bar.
proc ::desktop::sheet::CaseColumnChosen {} {
    variable caseChoice
    variable header
    variable caseColumn
    variable noCaseColumn
    set caseColumn [expr {$caseChoice eq $noCaseColumn ? -1 : [lsearch -exact $header $caseChoice]}]
    Refresh
}

# Sets the case column by name ("" for none).
proc ::desktop::sheet::SetCaseColumn {name} {
    variable caseChoice
    variable noCaseColumn
    set caseChoice [expr {$name eq "" ? $noCaseColumn : $name}]
    CaseColumnChosen
}

# The name of case `row` (0 the first), as the sheet shows it.
proc ::desktop::sheet::CaseName {row} {
    variable caseColumn
    return [setcalc::client::sheetCaseName [Sheet] $caseColumn [expr {$row + 1}]]
}

# --- editing cells ------------------------------------------------------------

proc ::desktop::sheet::Clicked {x y} {
    variable tree
    variable currentColumn
    set column [$tree identify column $x $y]
    if {[regexp {^#([0-9]+)$} $column -> n] && $n > 0} {
        set currentColumn [expr {$n - 1}]
    }
}

proc ::desktop::sheet::EditAt {x y} {
    variable tree
    if {[$tree identify region $x $y] ne "cell"} {
        return
    }
    set item [$tree identify item $x $y]
    set column [$tree identify column $x $y]
    if {$item ne "" && [regexp {^#([0-9]+)$} $column -> n] && $n > 0} {
        EditCell $item [expr {$n - 1}]
    }
}

# Edits the cell of the focused row in the column last clicked.
proc ::desktop::sheet::EditCurrent {} {
    variable tree
    variable currentColumn
    variable header
    Require
    set item [$tree focus]
    if {$item eq ""} {
        set item [lindex [$tree selection] 0]
    }
    if {$item eq ""} {
        ::desktop::Refuse "Choose a case first: click a cell of the sheet."
    }
    EditCell $item [expr {min($currentColumn, [llength $header] - 1)}]
}

# Opens an editor on the cell of row item `item`, column `column` (0 the
# first): Return or leaving it keeps the text, Escape drops it.
proc ::desktop::sheet::EditCell {item column} {
    variable tree
    variable rows
    variable currentColumn
    set currentColumn $column
    $tree see $item
    update idletasks
    set box [$tree bbox $item c$column]
    if {$box eq ""} {
        return
    }
    set editor $tree.editor
    destroy $editor
    set row [$tree index $item]
    set ::desktop::sheet::editText [lindex $rows $row $column]
    ttk::entry $editor -textvariable ::desktop::sheet::editText
    lassign $box x y width height
    place $editor -x $x -y $y -width [expr {max($width, 80)}] -height $height
    $editor selection range 0 end
    $editor icursor end
    focus $editor
    bind $editor <Return> [list ::desktop::Guarded [list ::desktop::sheet::FinishEdit $item $column 1]]
    bind $editor <KP_Enter> [list ::desktop::Guarded [list ::desktop::sheet::FinishEdit $item $column 1]]
    bind $editor <Tab> [list ::desktop::Guarded [list ::desktop::sheet::FinishEdit $item $column 1 1]]
    bind $editor <Escape> [list ::desktop::sheet::FinishEdit $item $column 0]
    bind $editor <FocusOut> [list ::desktop::Guarded [list ::desktop::sheet::FinishEdit $item $column 1]]
}

proc ::desktop::sheet::FinishEdit {item column keep {next 0}} {
    variable tree
    variable rows
    variable header
    set editor $tree.editor
    if {![winfo exists $editor]} {
        return
    }
    # Destroying the editor moves the focus, which must not finish it twice.
    bind $editor <FocusOut> {}
    destroy $editor
    focus $tree
    if {$keep && [$tree exists $item]} {
        SetCell [$tree index $item] $column $::desktop::sheet::editText
    }
    if {$next && $column + 1 < [llength $header]} {
        after idle [list ::desktop::sheet::EditCell $item [expr {$column + 1}]]
    }
}

# Sets the cell of row `row` (0 the first), column `column` to `text`.
proc ::desktop::sheet::SetCell {row column text} {
    variable rows
    variable tree
    if {[lindex $rows $row $column] eq $text} {
        return
    }
    lset rows $row $column $text
    $tree set r$row c$column $text
    MarkModified
}

# --- variables and cases ---------------------------------------------------------

# Adds the column `name` with `values` (one per row; empty cells when none).
proc ::desktop::sheet::AddColumn {name values} {
    variable header
    variable rows
    set problem [NewNameProblem $name]
    if {$problem ne ""} {
        ::desktop::Refuse $problem
    }
    if {[llength $values] == 0} {
        set values [lrepeat [llength $rows] ""]
    }
    lappend header $name
    set i 0
    set rows [lmap cells $rows {
        set cells [linsert $cells end [lindex $values $i]]
        incr i
        set cells
    }]
    MarkModified
    Refresh
    ::desktop::SetStatus "Added the variable $name"
}

# Calibrates a column as `text` says (NAME=E,C,I or NAME=T, then :NEWNAME
# to add the set as a new column; calibrationRule reads it), `degree` the
# membership at the outer anchors ("" the library's default), through the
# client library's calibrate. The calibration is recorded for a session.
# Returns the library's notes (a 99 left missing). Errors are the
# library's one line, a row named as the sheet numbers it.
proc ::desktop::sheet::Calibrate {text degree} {
    variable header
    variable rows
    variable modified
    variable calibrations
    Require
    set rule [setcalc::client::calibrationRule $text]
    set table [dict create path "the sheet" header $header rows $rows \
                   lines [lmap i [setcalc::client::Indices [llength $rows]] {expr {$i + 1}}]]
    if {[catch {setcalc::client::calibrate $table [list $rule] $degree} result options]} {
        regsub {^the sheet line ([0-9]+):} $result {Row \1 of the sheet:} result
        return -options $options $result
    }
    set header [dict get $result header]
    set rows [dict get $result rows]
    lappend calibrations [list $text $degree]
    set modified 1
    ::desktop::plot::DataChanged
    Refresh
    set name [expr {[dict get $rule as] ne "" ? [dict get $rule as] : [dict get $rule column]}]
    ::desktop::SetStatus "Calibrated [dict get $rule column][expr {$name ne [dict get $rule column] ? " into $name" : ""}]"
    return [dict get $result notes]
}

# Why `name` cannot name a new column, or "".
proc ::desktop::sheet::NewNameProblem {name} {
    variable header
    if {$name in $header} {
        return "There is a variable named \"$name\" already."
    }
    set problem [setcalc::client::variableNameProblem $name]
    if {$problem ne ""} {
        return "\"$name\" cannot name a variable: $problem."
    }
    return ""
}

proc ::desktop::sheet::AddVariableDialog {} {
    set name [::desktop::forms::AskString "Add Variable" "Name of the new variable:" ""]
    if {$name ne ""} {
        AddColumn $name {}
    }
}

proc ::desktop::sheet::DeleteVariableDialog {} {
    variable header
    variable currentColumn
    Require
    set name [::desktop::forms::ChooseOne "Delete Variable" "Variable to delete:" $header \
                  [lindex $header [expr {min($currentColumn, [llength $header] - 1)}]]]
    if {$name ne ""} {
        DeleteColumn $name
    }
}

proc ::desktop::sheet::DeleteColumn {name} {
    variable header
    variable rows
    variable caseColumn
    variable sortColumn
    set column [lsearch -exact $header $name]
    if {$column < 0} {
        return
    }
    set header [lreplace $header $column $column]
    set rows [lmap cells $rows {lreplace $cells $column $column}]
    if {$caseColumn == $column} {
        set caseColumn -1
    } elseif {$caseColumn > $column} {
        incr caseColumn -1
    }
    set sortColumn -1
    MarkModified
    Refresh
    ::desktop::SetStatus "Deleted the variable $name"
}

# Adds an empty case at the end and opens its first cell for editing.
proc ::desktop::sheet::AddCase {} {
    variable header
    variable rows
    variable tree
    variable caseColumn
    if {[llength $header] == 0} {
        ::desktop::Refuse "There are no variables yet: open a CSV file, or add a variable first."
    }
    set cells [lrepeat [llength $header] ""]
    if {$caseColumn >= 0} {
        lset cells $caseColumn "case [expr {[llength $rows] + 1}]"
    }
    lappend rows $cells
    MarkModified
    Refresh
    set item r[expr {[llength $rows] - 1}]
    $tree selection set $item
    $tree focus $item
    $tree see $item
    EditCell $item [expr {$caseColumn >= 0 ? $caseColumn : 0}]
}

# Deletes the selected cases.
proc ::desktop::sheet::DeleteCases {} {
    variable tree
    variable rows
    set items [$tree selection]
    if {[llength $items] == 0} {
        ::desktop::Refuse "Choose the cases to delete first: click their rows (Shift and Ctrl add to the choice)."
    }
    if {[llength $items] > 1 && [tk_messageBox -parent . -icon question -type yesno -title setcalc \
                                     -message "Delete [llength $items] cases?"] ne "yes"} {
        return
    }
    set indices [lsort -integer -decreasing [lmap item $items {$tree index $item}]]
    foreach i $indices {
        set rows [lreplace $rows $i $i]
    }
    MarkModified
    Refresh
    ::desktop::SetStatus "Deleted [llength $indices] [expr {[llength $indices] == 1 ? "case" : "cases"}]"
}

# --- sorting ---------------------------------------------------------------------------

proc ::desktop::sheet::SortByHeading {column} {
    variable sortColumn
    variable sortDecreasing
    Sort $column [expr {$column == $sortColumn ? !$sortDecreasing : 0}]
}

# Sorts the rows by column `column`: numbers by value (missing last), text
# in dictionary order; equal rows keep their order.
proc ::desktop::sheet::Sort {column decreasing} {
    variable rows
    variable header
    variable sortColumn
    variable sortDecreasing
    set numbers {}
    set texts {}
    set i 0
    foreach cells $rows {
        set value [string trim [lindex $cells $column]]
        if {[regexp $setcalc::client::numberPattern $value]} {
            lappend numbers [list [setcalc::client::decimal $value] $i]
        } else {
            lappend texts [list $value $i]
        }
        incr i
    }
    set direction [expr {$decreasing ? "-decreasing" : "-increasing"}]
    set order [concat [lsort -real -index 0 $direction $numbers] \
                   [lsort -dictionary -index 0 $direction $texts]]
    set rows [lmap item $order {lindex $rows [lindex $item 1]}]
    set sortColumn $column
    set sortDecreasing $decreasing
    MarkModified
    Refresh
    ::desktop::SetStatus "Sorted by [lindex $header $column], [expr {$decreasing ? "descending" : "ascending"}]"
}

proc ::desktop::sheet::SortDialog {} {
    variable header
    variable currentColumn
    Require
    set answer [::desktop::forms::SortForm $header [lindex $header [expr {min($currentColumn, [llength $header] - 1)}]]]
    if {$answer ne ""} {
        lassign $answer name decreasing
        Sort [lsearch -exact $header $name] $decreasing
    }
}

# --- saving ---------------------------------------------------------------------------------

proc ::desktop::sheet::Save {} {
    variable path
    Require
    if {$path eq ""} {
        SaveAs
        return
    }
    SaveTo $path
}

proc ::desktop::sheet::SaveAs {} {
    variable path
    Require
    set chosen [tk_getSaveFile -parent . -title "Save data as" -defaultextension .csv \
                    -initialfile [expr {$path eq "" ? "data.csv" : [file tail $path]}] \
                    -filetypes {{"CSV files" .csv} {"All files" *}}]
    if {$chosen ne ""} {
        SaveTo $chosen
    }
}

# Writes the sheet to `target` as CSV, all or nothing.
proc ::desktop::sheet::SaveTo {target} {
    variable path
    variable modified
    setcalc::client::writeCsv $target [Sheet]
    set path [file normalize $target]
    set modified 0
    # The file holds them now.
    set ::desktop::sheet::calibrations {}
    set ::desktop::sheet::edited 0
    ::desktop::UpdateTitle
    ::desktop::SetStatus "Saved [file tail $target]"
}

# Whether the sheet may be replaced: unsaved changes are offered for saving
# first. 0 when the user chose to stay.
proc ::desktop::sheet::ConfirmDiscard {} {
    variable modified
    if {!$modified} {
        return 1
    }
    set answer [tk_messageBox -parent . -icon warning -type yesnocancel -title setcalc \
                    -message "Save the changes to the data first?" \
                    -detail "The sheet holds changes that are not saved."]
    switch -- $answer {
        yes {
            Save
            return [expr {!$modified}]
        }
        no {return 1}
        default {return 0}
    }
}
