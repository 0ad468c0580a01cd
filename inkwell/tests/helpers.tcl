# Shared set-up of the Inkwell tests: the package, a text widget to print,
# and readers of the PDF files printed (pdftotext, pdfinfo, pdftoppm).
package require tcltest 2.5
namespace import -force tcltest::*
package require Tk
package require Inkwell
wm withdraw .
# The sanitizer build preloads its runtime for this process only, not for
# the tools the tests run; a test that starts another tclsh gives it back.
set ::inkwellPreload [expr {[info exists env(LD_PRELOAD)] ? $env(LD_PRELOAD) : ""}]
unset -nocomplain env(LD_PRELOAD)

testConstraint display [expr {[info exists env(DISPLAY)] && $env(DISPLAY) ne ""}]
testConstraint cups [info exists env(INKWELL_TEST_QUEUE)]
foreach tool {pdftotext pdfinfo pdftoppm pdffonts} {
    testConstraint $tool [expr {[auto_execok $tool] ne ""}]
}
testConstraint pdftools [expr {[testConstraint pdftotext] && [testConstraint pdfinfo]
                               && [testConstraint pdftoppm] && [testConstraint pdffonts]}]

# The widget every test prints, unless it makes its own.
text .t

proc GetTextToPrint {w} {
    return $::printText
}

# Prints `text` from the text widget .t to a new PDF file with the options
# given; returns the file name. The command's result is in ::printResult.
proc printToPdf {text args} {
    set ::printText $text
    if {![winfo exists .t]} {text .t}
    set file [makeFile {} print-[incr ::printCount].pdf]
    file delete $file
    set ::env(INKWELL_PRINT_TO) pdf:$file
    try {
        set ::printResult [Print .t {*}$args]
    } finally {
        unset ::env(INKWELL_PRINT_TO)
    }
    return $file
}

proc pdfPages {file} {
    regexp -line {^Pages:\s+(\d+)} [exec pdfinfo $file] -> pages
    return $pages
}

proc pdfInfo {file field} {
    regexp -line "^${field}:\\s+(.*)\$" [exec pdfinfo $file] -> value
    return $value
}

# The text of one page (or all), in reading order with line breaks kept.
proc pdfText {file {page {}}} {
    set range {}
    if {$page ne ""} {set range [list -f $page -l $page]}
    return [exec pdftotext -raw -enc UTF-8 {*}$range $file -]
}

# Lines of one page's text, without empty ones.
proc pdfLines {file page} {
    set lines {}
    foreach line [split [pdfText $file $page] \n] {
        set line [string trimright $line \f]
        if {$line ne ""} {lappend lines $line}
    }
    return $lines
}

# Words of one page: {text xMin yMin xMax yMax} in points.
proc pdfWords {file {page 1}} {
    set words {}
    set xml [exec pdftotext -bbox -enc UTF-8 -f $page -l $page $file -]
    foreach {- x0 y0 x1 y1 word} [regexp -all -inline \
            {<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>} $xml] {
        lappend words [list [string map {&amp; & &lt; < &gt; > &quot; \"} $word] $x0 $y0 $x1 $y1]
    }
    return $words
}

proc pdfFonts {file} {
    set names {}
    foreach line [lrange [split [exec pdffonts $file] \n] 2 end] {
        lappend names [lindex $line 0]
    }
    return $names
}

# Page `page` rendered in grey at `dpi`: {width height bytes}.
proc pdfGreyPage {file page dpi} {
    set stem [file rootname $file]-grey
    exec pdftoppm -gray -r $dpi -f $page -l $page -singlefile $file $stem
    set f [open $stem.pgm rb]
    set data [read $f]
    close $f
    file delete $stem.pgm
    # P5 header: magic, width, height, maximum, each followed by white space.
    regexp {^P5\s+(\d+)\s+(\d+)\s+(\d+)\s} $data header width height max
    return [list $width $height [string range $data [string length $header] end]]
}

# Pixels (0 black .. 255 white) of row `y` from `x0` to `x1` of a grey page.
proc greyRow {page y x0 x1} {
    lassign $page width height bytes
    binary scan [string range $bytes [expr {$y * $width + $x0}] [expr {$y * $width + $x1}]] cu* pixels
    return $pixels
}

# Numbered lines "L1" .. "Ln", each ended by a newline.
proc numberedLines {n} {
    set text ""
    for {set i 1} {$i <= $n} {incr i} {append text L$i\n}
    return $text
}

# The device of every print: 300 dots per inch on A4.
set dpi 300
set pageHeightPixels [expr {int(297 / 25.4 * $dpi)}]
set pageWidthPixels [expr {int(210 / 25.4 * $dpi)}]

# Runs `script` in a child tclsh with the package loaded, in a new folder
# whose file `target` holds "old", with its files limited to `limit` bytes
# (prlimit; SIGXFSZ ignored, so a write fails there as on a full disk).
# Returns the child's exit status (3 when the script fails), what it wrote,
# the target's content and the folder's other files.
testConstraint prlimit [expr {[auto_execok prlimit] ne ""}]
proc writeUnderLimit {script target limit} {
    set dir [makeDirectory write-limit]
    set path [file join $dir $target]
    set f [open $path w]; puts -nonewline $f old; close $f
    set child [file join [temporaryDirectory] write-limit-child.tcl]
    set f [open $child w]
    puts $f [list cd $dir]
    puts $f {package require Tk; package require Inkwell; wm withdraw .}
    puts $f "if {\[catch {$script} message\]} {puts stderr \$message; exit 3}; exit 0"
    close $f
    set savedPreload [expr {[info exists ::env(LD_PRELOAD)] ? $::env(LD_PRELOAD) : ""}]
    if {$::inkwellPreload ne ""} {set ::env(LD_PRELOAD) $::inkwellPreload}
    set code 0
    if {[catch {exec sh -c {trap '' XFSZ; exec prlimit --fsize="$2" -- "$0" "$1"} \
                    [info nameofexecutable] $child $limit 2>@1} output options]} {
        set code [lindex [dict get $options -errorcode] end]
    }
    if {$savedPreload eq ""} {unset -nocomplain ::env(LD_PRELOAD)} else {set ::env(LD_PRELOAD) $savedPreload}
    set f [open $path rb]; set content [read $f]; close $f
    set others [lsort [glob -nocomplain -tails -directory $dir -types {f hidden} *]]
    lappend others {*}[lsearch -all -inline -not -exact [lsort [glob -nocomplain -tails -directory $dir *]] $target]
    removeDirectory write-limit
    file delete $child
    return [list $code $output $content $others]
}

# The same script at no limit, then failing at the first byte, at `middle`
# and at the last byte of the file it wrote: one {status, start of the
# file, others} for the first run, then {status, message as expected,
# content, others} for each failure.
proc failingWrites {script target middle message} {
    lassign [writeUnderLimit $script $target unlimited] code output content others
    set results [list [list $code [string range $content 0 1] $others]]
    foreach limit [list 0 $middle [expr {[string length $content] - 1}]] {
        lassign [writeUnderLimit $script $target $limit] code output content others
        lappend results [list $code [string match *$message* $output] $content $others]
    }
    return $results
}

# Write targets that are not plain files, in a new folder: a pipe, a folder,
# and a symbolic link (relative) to a file holding "old" with mode 0600.
# Returns a dict of their paths: dir, pipe, folder, link, file.
testConstraint mkfifo [expr {[auto_execok mkfifo] ne ""}]
proc nonFileTargets {extension} {
    set dir [makeDirectory targets-[incr ::targetsCount]]
    set targets [dict create dir $dir pipe [file join $dir pipe$extension] \
                     folder [file join $dir folder$extension] link [file join $dir link$extension] \
                     file [file join $dir file$extension]]
    exec mkfifo [dict get $targets pipe]
    file mkdir [dict get $targets folder]
    set f [open [dict get $targets file] w]
    puts -nonewline $f old
    close $f
    file attributes [dict get $targets file] -permissions 0600
    file link -symbolic [dict get $targets link] file$extension
    return $targets
}

# What became of them: the pipe's and the folder's types, the link's type
# and target, the first `length` bytes and the permissions of the file it
# names, and the folder's other files (none may be left beside them).
proc nonFileTargetsAfter {targets length} {
    dict with targets {}
    set f [open $file rb]
    set head [read $f $length]
    close $f
    set known [lmap path [list $pipe $folder $link $file] {file tail $path}]
    set others {}
    foreach name [concat [glob -nocomplain -tails -directory $dir -types hidden *] \
                      [glob -nocomplain -tails -directory $dir *]] {
        if {$name ni [list . .. {*}$known]} {lappend others $name}
    }
    return [list [file type $pipe] [file type $folder] [file type $link] [file readlink $link] \
                $head [file attributes $file -permissions] [lsort $others]]
}
