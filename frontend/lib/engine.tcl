# setcalc::client: a setcalc engine as a child process. Starts it, sends
# lines, reads replies up to their markers with a timeout, reads its
# standard error (progress and failures), ends it and starts it again.
# Every way out (a reply that never comes, an engine that ends early, a
# cancel) ends the process and waits for it: no engine is left behind.

namespace eval ::setcalc::client {
    # Per engine "ID,field": options, channel, pids, errors (the channel on
    # its standard error, a file already deleted), script (the dialog
    # script's file until the engine has read it), generation (counts
    # cancels and restarts), wake (what a wait waits on), seen (the size
    # of standard error the progress callback last saw).
    variable Engine
    variable engineCount 0
    # How the engine is started: through setpriv, when there is one, so
    # that it ends with the process that started it, however that ends.
    variable launcher
}

# A failure of the engine: ends the process, then raises an error with code
# {SETCALC ENGINE KIND LINES}, LINES the last lines it wrote on standard
# error. The message names the last of them, which tells the step it
# stalled in or why it ended; for a dialog it cancelled (KIND DIALOG), the
# message it showed there, when it showed one.
proc ::setcalc::client::EngineError {id kind message} {
    set tail [errors $id 20]
    Terminate $id
    set detail [lindex $tail end]
    if {$kind eq "DIALOG"} {
        set shown [lsearch -inline -glob $tail "message: *"]
        if {$shown ne ""} {
            set detail $shown
        }
    }
    if {$detail ne ""} {
        append message " ($detail)"
    }
    return -code error -errorcode [list SETCALC ENGINE $kind $tail] $message
}

# A reply that does not read as the protocol says: an error with code
# {SETCALC ENGINE REPLY}. The caller that knows the engine adds its
# standard error (engineReplyError).
proc ::setcalc::client::ReplyError {message} {
    return -code error -errorcode {SETCALC ENGINE REPLY} $message
}

# Runs `script` in the caller; an error raised by ReplyError in it comes
# out as an engine error of engine `id` (the engine ended, its standard
# error named).
proc ::setcalc::client::withEngine {id script} {
    set code [catch {uplevel 1 $script} result options]
    if {$code == 1 && [lrange [dict get $options -errorcode] 0 2] eq {SETCALC ENGINE REPLY}} {
        EngineError $id REPLY $result
    }
    dict incr options -level
    return -options $options $result
}

# The setcalc program: `path` when given, else the one beside `caller` (a
# program's file), else the one on the PATH. Raises {SETCALC ENGINE
# NOTFOUND} when there is none.
proc ::setcalc::client::findSetcalc {{path ""} {caller ""}} {
    if {$path ne ""} {
        return $path
    }
    if {$caller ne ""} {
        set beside [file join [file dirname [file normalize $caller]] setcalc]
        if {[file executable $beside] && ![file isdirectory $beside]} {
            return $beside
        }
    }
    set onPath [auto_execok setcalc]
    if {$onPath eq ""} {
        return -code error -errorcode {SETCALC ENGINE NOTFOUND} \
            "cannot find setcalc beside this program or on the PATH"
    }
    return [lindex $onPath 0]
}

# Starts setcalc; returns the engine's handle for the other commands.
#   -setcalc PATH    the program (default: findSetcalc with -caller)
#   -caller PATH     a program's file: setcalc is looked for beside it
#   -script TEXT     a dialog script that answers every dialog
#   -toolkit NAME    headless (default), qt or auto
#   -timeout MS      how long a reply may stay silent (default 600000; 0 no limit)
#   -progress CMD    called with the engine's latest progress line while a
#                    reply is awaited
#   -arguments LIST  more command-line arguments
#   -parent WINDOW   a Tk window: setcalc's dialogs open over its top-level
#                    window (--parent-window), when they are windows
# Raises {SETCALC ENGINE START} when it cannot be started.
proc ::setcalc::client::start {args} {
    variable Engine
    variable engineCount
    set options [dict create -setcalc "" -caller "" -script "" -toolkit headless -timeout 600000 \
                     -progress "" -arguments {} -parent ""]
    foreach {name value} $args {
        if {![dict exists $options $name]} {
            return -code error -errorcode {SETCALC USAGE start} \
                "unknown option \"$name\": must be [join [dict keys $options] {, }]"
        }
        dict set options $name $value
    }
    if {[llength $args] % 2} {
        return -code error -errorcode {SETCALC USAGE start} "option \"[lindex $args end]\" has no value"
    }
    if {[dict get $options -toolkit] ni {headless qt auto}} {
        return -code error -errorcode {SETCALC USAGE start} \
            "-toolkit takes headless, qt or auto, not \"[dict get $options -toolkit]\""
    }
    dict set options -setcalc [findSetcalc [dict get $options -setcalc] [dict get $options -caller]]
    set id engine[incr engineCount]
    set Engine($id,options) $options
    set Engine($id,generation) 0
    Launch $id
    return $id
}

# How the engine is started, before its own command line.
proc ::setcalc::client::Launcher {} {
    variable launcher
    if {![info exists launcher]} {
        set launcher {}
        set setpriv [auto_execok setpriv]
        if {$setpriv ne "" && ![catch {exec {*}$setpriv --pdeathsig TERM -- true}]} {
            set launcher [list {*}$setpriv --pdeathsig TERM --]
        }
    }
    return $launcher
}

proc ::setcalc::client::Launch {id} {
    variable Engine
    set options $Engine($id,options)
    set setcalc [dict get $options -setcalc]
    if {[file isdirectory $setcalc] || ![file executable [lindex [auto_execok $setcalc] 0]]} {
        return -code error -errorcode {SETCALC ENGINE START} \
            "cannot start $setcalc: [expr {[file isdirectory $setcalc] ? "it is a folder" : [file exists $setcalc] ? "not executable" : "no such file"}]"
    }
    set Engine($id,script) ""
    set Engine($id,seen) 0
    set Engine($id,status) ""
    set arguments [list --toolkit=[dict get $options -toolkit]]
    # The dialogs over the front end's window: an X id of its top-level
    # window (setcalc finds the window manager's client window from any of
    # them; winfo id makes the window exist), taken at each start.
    set parent [dict get $options -parent]
    if {$parent ne "" && [dict get $options -toolkit] ne "headless" && [info commands ::winfo] ne ""
        && [winfo exists $parent] && [tk windowingsystem] eq "x11"} {
        lappend arguments --parent-window [winfo id [winfo toplevel $parent]]
    }
    # Standard error goes to a file read back at the end, deleted at once;
    # a full disk stops this with one line, no stack trace.
    if {[catch {
        if {[dict get $options -script] ne ""} {
            set out [file tempfile path setcalc-client.script]
            set Engine($id,script) $path
            fconfigure $out -encoding utf-8 -translation lf
            puts -nonewline $out [dict get $options -script]
            close $out
            lappend arguments --script $path
        }
        set Engine($id,errors) [file tempfile errorPath setcalc-client.err]
        fconfigure $Engine($id,errors) -encoding utf-8 -translation auto
    } message]} {
        Cleanup $id
        return -code error -errorcode {SETCALC ENGINE START} "cannot write a temporary file: $message"
    }
    set commandLine [list {*}[Launcher] $setcalc {*}$arguments {*}[dict get $options -arguments] 2> $errorPath]
    set failed [catch {open |$commandLine r+} channel]
    file delete $errorPath
    if {$failed} {
        Cleanup $id
        return -code error -errorcode {SETCALC ENGINE START} "cannot start $setcalc: $channel"
    }
    set Engine($id,channel) $channel
    set Engine($id,pids) [pid $channel]
    # Writes queue without blocking: a large data block goes out while the
    # engine reads it.
    fconfigure $channel -translation lf -encoding utf-8 -blocking 0 -buffering full -buffersize 65536
}

# Whether engine `id` is running (started and not yet ended).
proc ::setcalc::client::running {id} {
    variable Engine
    return [expr {[info exists Engine($id,channel)] && ![Exited $Engine($id,pids)]}]
}

# Whether every process of `pids` has ended (a zombie has).
proc ::setcalc::client::Exited {pids} {
    foreach pid $pids {
        if {[catch {open /proc/$pid/stat} in]} {
            continue
        }
        set stat [read $in]
        close $in
        if {[lindex [string range $stat [string last ) $stat]+2 end] 0] ni {Z X}} {
            return 0
        }
    }
    return 1
}

# Waits `ms` milliseconds while the event loop runs (a window stays alive).
proc ::setcalc::client::Pause {ms} {
    set done [namespace current]::Paused[incr [namespace current]::pauses]
    set $done 0
    after $ms [list set $done 1]
    vwait $done
    unset $done
}

# Sends `lines` (each may hold several, as a block does) in one write.
proc ::setcalc::client::send {id lines} {
    set channel [Channel $id]
    # A pipe to an engine that has ended refuses the lines ("broken pipe").
    if {[catch {
        puts $channel [join $lines \n]
        flush $channel
    }]} {
        EngineError $id ENDED "setcalc ended before it read all of its input"
    }
}

proc ::setcalc::client::Channel {id} {
    variable Engine
    if {![info exists Engine($id,channel)]} {
        if {![info exists Engine($id,options)]} {
            return -code error -errorcode {SETCALC USAGE engine} "no engine \"$id\""
        }
        return -code error -errorcode {SETCALC ENGINE STOPPED} "setcalc is not running"
    }
    return $Engine($id,channel)
}

# Reads reply lines up to one of `markers`; returns a dict: lines (those
# before the marker) and marker. Raises an engine error when setcalc ends,
# or writes no line for the timeout (-timeout MS; 0 waits for ever, as for
# a dialog a user answers), before the marker comes, and
# {SETCALC ENGINE CANCELLED} when cancel ends the wait.
proc ::setcalc::client::readUntil {id markers args} {
    variable Engine
    set channel [Channel $id]
    set timeout [dict get $Engine($id,options) -timeout]
    if {[dict exists $args -timeout]} {
        set timeout [dict get $args -timeout]
    }
    set generation $Engine($id,generation)
    set lines {}
    set deadline [expr {[clock milliseconds] + $timeout}]
    set wake [namespace current]::Engine($id,wake)
    while {1} {
        # A write that failed in the background is reported by the next read.
        if {[catch {gets $channel line} count]} {
            EngineError $id ENDED "setcalc ended before it read all of its input"
        }
        if {$count >= 0} {
            if {$Engine($id,script) ne ""} {
                # It read its dialog script before its first line of input.
                file delete $Engine($id,script)
                set Engine($id,script) ""
            }
            if {$line in $markers} {
                return [dict create lines $lines marker $line]
            }
            lappend lines $line
            set deadline [expr {[clock milliseconds] + $timeout}]
            continue
        }
        if {[catch {eof $channel} ended] || $ended} {
            EngineError $id ENDED "setcalc ended before it wrote [join $markers { or }]"
        }
        set left [expr {$deadline - [clock milliseconds]}]
        if {$timeout > 0 && $left <= 0} {
            EngineError $id TIMEOUT "setcalc wrote no [join $markers { or }] within [expr {$timeout / 1000}] s"
        }
        Progress $id
        # No whole line yet: wait until there is more to read, a cancel, or
        # a while (for the progress and the timeout).
        set $wake 0
        set timer [after [expr {$timeout > 0 ? max(1, min(200, $left)) : 200}] [list set $wake 1]]
        fileevent $channel readable [list set $wake 1]
        vwait $wake
        after cancel $timer
        if {$Engine($id,generation) != $generation} {
            return -code error -errorcode {SETCALC ENGINE CANCELLED} "cancelled"
        }
        fileevent $channel readable {}
    }
}

# Sends `lines` and reads the reply up to one of `markers` (readUntil).
proc ::setcalc::client::request {id lines markers args} {
    send $id $lines
    return [readUntil $id $markers {*}$args]
}

# The -progress callback, called when the engine has written to standard
# error since it last was.
proc ::setcalc::client::Progress {id} {
    variable Engine
    set callback [dict get $Engine($id,options) -progress]
    if {$callback eq "" || [catch {chan seek $Engine($id,errors) 0 end; chan tell $Engine($id,errors)} size]
        || $size == $Engine($id,seen)} {
        return
    }
    set Engine($id,seen) $size
    set last [lindex [errors $id 1] 0]
    if {$last ne ""} {
        uplevel #0 [list {*}$callback $last]
    }
}

# The last `count` lines, not empty, that engine `id` wrote on standard
# error (the last 64 KiB of it are read).
proc ::setcalc::client::errors {id {count 10}} {
    variable Engine
    if {![info exists Engine($id,errors)]} {
        return {}
    }
    set in $Engine($id,errors)
    if {[catch {
        chan seek $in 0 end
        set size [chan tell $in]
        set from [expr {max(0, $size - 65536)}]
        chan seek $in $from
        set text [read $in]
    }]} {
        return {}
    }
    set lines [split $text \n]
    if {$from > 0} {
        # Part of a line.
        set lines [lrange $lines 1 end]
    }
    set lines [lsearch -all -inline -not -regexp $lines {^\s*$}]
    return [lrange $lines end-[expr {$count - 1}] end]
}

# Where standard error of engine `id` ends now (for errorsSince).
proc ::setcalc::client::errorMark {id} {
    variable Engine
    if {![info exists Engine($id,errors)] || $Engine($id,errors) eq ""
        || [catch {chan seek $Engine($id,errors) 0 end; chan tell $Engine($id,errors)} size]} {
        return 0
    }
    return $size
}

# The lines, not empty, that engine `id` wrote on standard error after
# `mark` (errorMark), at most the last 64 KiB of them: what one command
# said there.
proc ::setcalc::client::errorsSince {id mark} {
    variable Engine
    set size [errorMark $id]
    if {$size <= $mark} {
        return {}
    }
    set from [expr {max($mark, $size - 65536)}]
    set in $Engine($id,errors)
    if {[catch {
        chan seek $in $from
        set text [read $in]
    }]} {
        return {}
    }
    set lines [split $text \n]
    if {$from > $mark} {
        set lines [lrange $lines 1 end]
    }
    return [lsearch -all -inline -not -regexp $lines {^\s*$}]
}

# The engine's latest progress line (the last it wrote on standard error).
proc ::setcalc::client::progress {id} {
    return [lindex [errors $id 1] 0]
}

# Ends engine `id` cleanly: "quit", its input closed, up to `grace` ms to
# end, else it is terminated. Waits for it; removes its files. Returns its
# exit status (a number, or the signal that ended it).
proc ::setcalc::client::stop {id {grace 5000}} {
    variable Engine
    variable command
    if {![info exists Engine($id,channel)]} {
        Cleanup $id
        return $Engine($id,status)
    }
    set channel $Engine($id,channel)
    catch {
        puts $channel $command(quit)
        flush $channel
    }
    catch {chan close $channel write}
    # What it still writes is read and dropped, so that it never waits on
    # a full pipe.
    set deadline [expr {[clock milliseconds] + $grace}]
    while {![Exited $Engine($id,pids)] && [clock milliseconds] < $deadline} {
        catch {read $channel}
        Pause 20
    }
    return [Terminate $id]
}

# Ends the process of engine `id` at once (TERM, then KILL), waits for it
# and removes its files; returns its exit status as stop does.
proc ::setcalc::client::Terminate {id} {
    variable Engine
    if {[info exists Engine($id,channel)]} {
        set channel $Engine($id,channel)
        set pids $Engine($id,pids)
        foreach signal {TERM KILL} {
            if {[Exited $pids]} {
                break
            }
            catch {exec kill -$signal {*}$pids}
            for {set i 0} {$i < 50 && ![Exited $pids]} {incr i} {
                Pause 20
            }
        }
        # Closing a blocking pipe waits for its process; output no one
        # will read is dropped.
        catch {fconfigure $channel -blocking 1}
        set status 0
        if {[catch {close $channel} message options]} {
            set code [dict get $options -errorcode]
            switch -- [lindex $code 0] {
                CHILDSTATUS {set status [lindex $code 2]}
                CHILDKILLED {set status [lindex $code 2]}
                default {set status 0}
            }
        }
        set Engine($id,status) $status
        unset Engine($id,channel)
    }
    Cleanup $id
    return $Engine($id,status)
}

proc ::setcalc::client::Cleanup {id} {
    variable Engine
    if {[info exists Engine($id,script)] && $Engine($id,script) ne ""} {
        file delete $Engine($id,script)
        set Engine($id,script) ""
    }
    if {[info exists Engine($id,errors)] && $Engine($id,errors) ne ""} {
        catch {close $Engine($id,errors)}
        set Engine($id,errors) ""
    }
}

# Ends engine `id` at once, whatever it is doing (a wait for its reply ends
# with {SETCALC ENGINE CANCELLED}), and starts it again as it was started:
# a cancel button's action. Returns `id`, still the handle.
proc ::setcalc::client::cancel {id} {
    variable Engine
    Channel $id
    incr Engine($id,generation)
    Terminate $id
    set Engine($id,wake) 1
    Launch $id
    return $id
}

# Ends engine `id` cleanly (stop) and starts it again as it was started.
proc ::setcalc::client::restart {id} {
    variable Engine
    if {![info exists Engine($id,options)]} {
        return -code error -errorcode {SETCALC USAGE engine} "no engine \"$id\""
    }
    incr Engine($id,generation)
    stop $id
    Launch $id
    return $id
}

# Forgets engine `id` after ending it (stop).
proc ::setcalc::client::release {id} {
    variable Engine
    if {![info exists Engine($id,options)]} {
        return
    }
    stop $id
    array unset Engine $id,*
}
