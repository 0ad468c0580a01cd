#!/bin/sh
# A --setcalc stand-in for the failure tests: runs the real setcalc
# ($RELAY_SETCALC, with this program's arguments) as its child, passes its
# input and replies through, and brings in one fault, $RELAY_FAULT:
#   stall   after an input line matching $RELAY_MATCH (a glob pattern) is
#           passed on, no reply comes back (a note goes to standard error)
#           and no input is read: an engine busy for ever, which only a
#           signal ends
#   die     at a reply line matching $RELAY_MATCH, the engine is killed
#           (SIGKILL) and this program ends: the reply stops half-way
#   alter   a reply line matching $RELAY_MATCH comes back as $RELAY_TEXT
#   insert  $RELAY_TEXT (\n separates lines) comes back before a reply
#           line matching $RELAY_MATCH
# With $RELAY_ONCE (a file) the fault happens once: while that file does not
# exist, which it then does. With $RELAY_PIDS (a file) "RELAY-PID ENGINE-PID"
# is appended to it at the start. The engine's standard error is this
# program's. \
exec tclsh "$0" "$@"

set fault [expr {[info exists env(RELAY_FAULT)] ? $env(RELAY_FAULT) : ""}]
set match [expr {[info exists env(RELAY_MATCH)] ? $env(RELAY_MATCH) : ""}]
set text [expr {[info exists env(RELAY_TEXT)] ? $env(RELAY_TEXT) : ""}]
set once [expr {[info exists env(RELAY_ONCE)] ? $env(RELAY_ONCE) : ""}]

set engine [open |[list $env(RELAY_SETCALC) {*}$argv 2>@stderr] r+]
foreach channel [list stdin stdout $engine] {
    fconfigure $channel -translation binary -buffering line
}
fconfigure stdin -blocking 0
fconfigure $engine -blocking 0
if {[info exists env(RELAY_PIDS)]} {
    set out [open $env(RELAY_PIDS) a]
    puts $out "[pid] [pid $engine]"
    close $out
}
set stalled 0

# Whether the fault is due at `line`.
proc due {line} {
    if {$::fault eq "" || ![string match $::match $line]} {
        return 0
    }
    if {$::once ne ""} {
        if {[file exists $::once]} {
            return 0
        }
        close [open $::once w]
    }
    return 1
}

proc fromClient {} {
    if {[gets stdin line] < 0} {
        if {[eof stdin]} {
            # The client closed its side: so does the engine's input.
            fileevent stdin readable {}
            catch {chan close $::engine write}
        }
        return
    }
    catch {puts $::engine $line}
    if {$::fault eq "stall" && [due $line]} {
        puts stderr "setcalc-relay: holding back the reply to \"$line\""
        set ::stalled 1
        fileevent stdin readable {}
    }
}

proc fromEngine {} {
    if {[gets $::engine line] < 0} {
        if {[eof $::engine]} {
            fconfigure $::engine -blocking 1
            set status [catch {close $::engine}]
            exit $status
        }
        return
    }
    if {$::stalled} {
        return
    }
    switch -- $::fault {
        die {
            if {[due $line]} {
                catch {exec kill -KILL [pid $::engine]}
                exit 1
            }
        }
        alter {
            if {[due $line]} {
                set line $::text
            }
        }
        insert {
            if {[due $line]} {
                puts stdout [string map {\\n \n} $::text]
            }
        }
    }
    puts stdout $line
}

fileevent stdin readable fromClient
fileevent $engine readable fromEngine
vwait forever
