# What the front end's tests share: a work folder of their own (also the
# temporary folder of the programs they run, which must be empty at the
# end), the failure count and check, and reading and writing files there.
# Sourced by each test; `testWorkFolder NAME` starts it.

# Makes $::work (NAME-PID in the temporary folder) and $::runTemp inside it,
# which becomes TMPDIR for everything run from here on.
proc testWorkFolder {name} {
    global env work runTemp failures
    set failures 0
    set work [file join [expr {[info exists env(TMPDIR)] ? $env(TMPDIR) : "/tmp"}] $name-[pid]]
    file mkdir $work
    set runTemp [file join $work tmp]
    file mkdir $runTemp
    set env(TMPDIR) $runTemp
}

proc check {what ok {detail ""}} {
    if {!$ok} {
        incr ::failures
        puts stderr "FAILED: $what $detail"
    }
}

# Writes `text` to NAME in the work folder, in `encoding`; returns its path.
proc writeFile {name text {encoding utf-8}} {
    set path [file join $::work $name]
    set out [open $path w]
    fconfigure $out -encoding $encoding -translation lf
    puts -nonewline $out $text
    close $out
    return $path
}

proc readFile {path} {
    set in [open $path r]
    fconfigure $in -encoding utf-8
    set text [read $in]
    close $in
    return $text
}
