# setcalc-desktop: session files. A session records the data file, the
# calibrations done on it since it was read or saved, the case names'
# column, the last truth table analysis (outcome, conditions,
# the thresholds that code its table, the expectations) and the output
# text, in a small text format (setcalc-desktop(1)):
#
#   # setcalc-desktop session
#   format 1
#   data PATH
#   calibrate DEGREE RULE     (one line each, in the order done: RULE as
#                             NAME=E,C,I or NAME=T, then :NEWNAME to add
#                             a column; DEGREE the membership at the outer
#                             anchors, - for a threshold)
#   cases COLUMN
#   outcome NAME
#   condition NAME            (one line each, in the order chosen)
#   frequency N
#   consistency C
#   chart 1|0
#   expect NAME present|absent
#   output
#   ... the output text, to the end of the file
#
# Opening a session opens its data, calibrates it again and runs the
# analysis again, setcalc's dialogs answered from the recorded choices.

namespace eval ::desktop::session {
    variable firstLine "# setcalc-desktop session"
    variable format 1
    variable extension .setcalc-session
}

# Whether the file at `path` is a session (by its first line).
proc ::desktop::session::IsSession {path} {
    variable firstLine
    if {![file isfile $path] || [catch {open $path r} in]} {
        return 0
    }
    fconfigure $in -encoding utf-8
    set line [string trimright [gets $in] \r]
    close $in
    return [expr {$line eq $firstLine}]
}

proc ::desktop::session::SaveDialog {} {
    variable extension
    ::desktop::sheet::Require
    # Calibrations are recorded in the session; other changes must be in
    # the file.
    if {$::desktop::sheet::edited || [::desktop::sheet::Path] eq ""} {
        set answer [tk_messageBox -parent . -icon question -type okcancel -title setcalc \
                        -message "Save the data first?" \
                        -detail "A session refers to the data file; the sheet's changes must be saved in it."]
        if {$answer ne "ok"} {
            return
        }
        ::desktop::sheet::Save
        if {$::desktop::sheet::edited || [::desktop::sheet::Path] eq ""} {
            return
        }
    }
    set data [::desktop::sheet::Path]
    set path [tk_getSaveFile -parent . -title "Save session" -defaultextension $extension \
                  -initialfile [file rootname [file tail $data]]$extension \
                  -filetypes [list [list Sessions $extension] {"All files" *}]]
    if {$path ne ""} {
        Save $path
    }
}

# The session's text: the data, the last analysis and the output.
proc ::desktop::session::Text {} {
    variable firstLine
    variable format
    set lines [list $firstLine "format $format" "data [::desktop::sheet::Path]"]
    foreach item $::desktop::sheet::calibrations {
        lassign $item text degree
        lappend lines "calibrate [expr {$degree eq "" ? "-" : $degree}] $text"
    }
    lappend lines "cases [::desktop::sheet::CaseColumnName]"
    set last [::desktop::runs::Last]
    if {[dict exists $last outcome]} {
        lappend lines "outcome [dict get $last outcome]"
        foreach name [dict get $last conditions] {
            lappend lines "condition $name"
        }
        lappend lines "frequency [dict get $last frequency]" "consistency [dict get $last consistency]" \
            "chart [dict get $last chart]"
        dict for {name state} [dict get $last expect] {
            lappend lines "expect $name $state"
        }
    }
    lappend lines output
    set output [::desktop::output::Text]
    return "[join $lines \n]\n$output[expr {$output eq "" || [string index $output end] eq "\n" ? "" : "\n"}]"
}

# Writes the session to `path`, all or nothing.
proc ::desktop::session::Save {path} {
    setcalc::client::writeFileAtomically $path [Text]
    ::desktop::SetStatus "Session saved to [file tail $path]"
}

# Reads the session file at `path`: a dict with data, calibrations (each
# {RULE DEGREE LINE}, DEGREE "" for a threshold), cases, outcome,
# conditions, frequency, consistency, chart, expect (a dict) and output.
# A line it does not know is refused, naming the line.
proc ::desktop::session::Read {path} {
    variable firstLine
    variable format
    if {[catch {open $path r} in]} {
        ::desktop::Refuse "Cannot read $path: [lindex [split $in :] end]"
    }
    fconfigure $in -encoding utf-8
    set text [read $in]
    close $in
    set lines [split [string map {\r\n \n} $text] \n]
    if {[lindex $lines 0] ne $firstLine} {
        ::desktop::Refuse "$path is not a setcalc-desktop session (its first line is not \"$firstLine\")."
    }
    set session [dict create data "" calibrations {} cases "" outcome "" conditions {} frequency 1 consistency 0.8 \
                     chart 0 expect {} output ""]
    set number 1
    foreach line [lrange $lines 1 end] {
        incr number
        if {[string trim $line] eq "" || [string index $line 0] eq "#"} {
            continue
        }
        regexp {^(\S+) ?(.*)$} $line -> key value
        switch -- $key {
            format {
                if {$value ne $format} {
                    ::desktop::Refuse "$path line $number: format $value is not known here (this program reads format $format)."
                }
            }
            data - cases - outcome {
                dict set session $key $value
            }
            condition {
                dict lappend session conditions $value
            }
            calibrate {
                if {![regexp {^(\S+) (.+)$} $value -> degree rule]} {
                    ::desktop::Refuse "$path line $number: calibrate takes the membership at the outer anchors (or -) and NAME=ANCHORS."
                }
                dict lappend session calibrations [list $rule [expr {$degree eq "-" ? "" : $degree}] $number]
            }
            frequency - consistency {
                if {![string is double -strict $value] || $value < 0} {
                    ::desktop::Refuse "$path line $number: $key takes a number, not \"$value\"."
                }
                dict set session $key $value
            }
            chart {
                if {$value ni {0 1}} {
                    ::desktop::Refuse "$path line $number: chart takes 1 or 0, not \"$value\"."
                }
                dict set session chart $value
            }
            expect {
                if {![regexp {^(.*) (present|absent|either)$} $value -> name state]} {
                    ::desktop::Refuse "$path line $number: expect takes a condition and present, absent or either."
                }
                dict set session expect $name $state
            }
            output {
                dict set session output [join [lrange $lines $number end] \n]
                break
            }
            default {
                ::desktop::Refuse "$path line $number: unknown line \"[setcalc::client::shortened $line]\"."
            }
        }
    }
    if {[dict get $session data] eq ""} {
        ::desktop::Refuse "$path names no data file (a line \"data PATH\")."
    }
    return $session
}

# Opens the session at `path`: its data, its output, and its analysis run
# again.
proc ::desktop::session::Open {path} {
    set session [Read $path]
    set data [dict get $session data]
    if {[file pathtype $data] eq "relative"} {
        set data [file join [file dirname [file normalize $path]] $data]
    }
    ::desktop::sheet::Open $data
    foreach item [dict get $session calibrations] {
        lassign $item rule degree number
        if {[catch {::desktop::study::Calibrate $rule $degree} message options]} {
            return -options $options "$path line $number: $message"
        }
    }
    ::desktop::sheet::SetCaseColumn [dict get $session cases]
    ::desktop::output::SetText [string trimright [dict get $session output] \n]
    if {[dict get $session outcome] eq "" || [dict get $session conditions] eq {}} {
        ::desktop::SetStatus "Opened the session [file tail $path]"
        return
    }
    Rerun $path $session
}

# Runs the session's truth table analysis again, on an engine of its own
# whose dialogs a script answers with the session's choices.
proc ::desktop::session::Rerun {path session} {
    set blocks [::desktop::runs::DataBlocks]
    set answers [dict create conditions [dict get $session conditions] outcome [dict get $session outcome] \
                     labels [::desktop::runs::LabelName] frequency [dict get $session frequency] \
                     consistency [dict get $session consistency] expect [dict get $session expect] intermediate 1]
    set options $::desktop::options
    ::desktop::Busy "Running the session again" {
        set engine [setcalc::client::start -setcalc [dict get $options setcalc] -caller $::desktop::launcher \
                        -toolkit headless -timeout 0 -progress ::desktop::EngineProgress \
                        -script [setcalc::client::tableScript $answers]]
        set ::desktop::sessionEngine $engine
        try {
            ::desktop::output::Note "The analysis of the session [file tail $path], run again with its recorded choices:"
            ::desktop::runs::RunTruthTable $engine $blocks [dict get $session chart] 1
        } finally {
            set ::desktop::sessionEngine ""
            setcalc::client::release $engine
        }
    }
}
