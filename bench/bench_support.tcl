# What the timed scripts of setcalc-analyse share: medians, CPU times, and
# whole runs of the program timed. Sourced by each script.

proc median {values} {
    set sorted [lsort -real $values]
    return [lindex $sorted [expr {[llength $sorted] / 2}]]
}

# CPU seconds (user + system) of this process, and of the children it has
# waited for.
proc cpuTimes {} {
    set in [open /proc/self/stat]
    set fields [read $in]
    close $in
    set fields [string range $fields [string last ) $fields]+2 end]
    set tick 100
    catch {set tick [exec getconf CLK_TCK]}
    return [list [expr {([lindex $fields 11] + [lindex $fields 12]) / double($tick)}] \
                [expr {([lindex $fields 13] + [lindex $fields 14]) / double($tick)}]]
}

# Runs setcalc-analyse `analyse` on `file` with `arguments` `repeat` times,
# its report into `report` and standard error into `errors`; returns
# {walls cpus note}: the wall-clock and CPU seconds (both programs) of each
# run, and a note naming the failure when a run failed.
proc timeAnalyse {analyse setcalc file arguments report errors {repeat 1}} {
    set walls {}
    set cpus {}
    set note ""
    for {set r 0} {$r < $repeat} {incr r} {
        set cpu [lindex [cpuTimes] 1]
        set start [clock microseconds]
        if {[catch {exec [info nameofexecutable] $analyse $file {*}$arguments --setcalc $setcalc \
                        > $report 2> $errors}]} {
            set note "FAILED: [string trim [exec cat $errors]]"
        }
        lappend walls [expr {([clock microseconds] - $start) / 1e6}]
        lappend cpus [expr {[lindex [cpuTimes] 1] - $cpu}]
    }
    return [list $walls $cpus $note]
}

# One line of figures: the medians of `walls` and `cpus` in a column
# `width` wide, every wall-clock time, and `note`.
proc reportTimes {name walls cpus note width} {
    puts [format "  %-*s wall %7.3f  cpu %7.3f   (wall: %s) %s" $width $name [median $walls] [median $cpus] \
              [join [lmap t $walls {format %.3f $t}] " "] $note]
}
