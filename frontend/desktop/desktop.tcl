# setcalc-desktop: the application's frame. The command line, the main
# window with its menus and status bar, the busy state while setcalc works
# (the event loop keeps running, so every window repaints), messages and
# the handler that keeps Tcl errors away from the user.

namespace eval ::desktop {
    variable usage {usage: setcalc-desktop [options] [DATA.csv | SESSION]

The graphical front end of setcalc: a data sheet to edit, the analyses with
setcalc's own dialogs, an output window to print or save, prime implicant
charts and XY plots. A CSV file or a saved session named on the command line
is opened at the start.

  --setcalc PATH   the setcalc program (default: the one installed beside
                   this program, else setcalc on the PATH)
  --toolkit NAME   how setcalc shows its dialogs: auto (default: as windows
                   when there is a display), qt or headless
  --script FILE    answer setcalc's dialogs from FILE, one user action per
                   line as setcalc(1) describes, instead of at the screen
  --help           show this text
  --version        show the version

Keys: Ctrl+O open, Ctrl+S save the data, Ctrl+P print the output, Ctrl+Q quit.
More in setcalc-desktop(1).

Examples:
  setcalc-desktop examples/regions.csv
  setcalc-desktop study.setcalc-session
  setcalc-desktop --setcalc ./setcalc --toolkit headless --script answers.script regions.csv
}
    # The command line's settings.
    variable options [dict create setcalc "" toolkit auto script "" file ""]
    # The engine's handle, once started, the one a session runs on, and
    # the one the client library runs a robustness or assumptions analysis on.
    variable engine ""
    variable sessionEngine ""
    variable studyEngine ""
    # Whether setcalc is at work for the user (the analyses wait).
    variable busy 0
    # What the status bar says.
    variable status ""
    variable progressText ""
    # How many of the user's tasks with setcalc have ended (tests wait on it).
    variable finished 0
    # Set when Quit was asked for while setcalc was at work.
    variable quitPending 0
    # Set when the application ends; the launcher exits with it.
    variable exitStatus
}

foreach file {sheet runs output chart plot session forms study} {
    source -encoding utf-8 [file join $::desktop::library $file.tcl]
}

# A bad command line: one line on standard error, status 2.
proc ::desktop::UsageError {message} {
    puts stderr "setcalc-desktop: $message (see setcalc-desktop --help)"
    exit 2
}

proc ::desktop::ParseCommandLine {argv} {
    variable options
    variable usage
    variable version
    for {set i 0} {$i < [llength $argv]} {incr i} {
        set arg [lindex $argv $i]
        switch -glob -- $arg {
            --help - -h {
                puts -nonewline $usage
                exit 0
            }
            --version {
                puts "setcalc-desktop $version"
                exit 0
            }
            --setcalc - --toolkit - --script {
                if {$i + 1 >= [llength $argv]} {
                    UsageError "$arg needs a value"
                }
                dict set options [string range $arg 2 end] [lindex $argv [incr i]]
            }
            --toolkit=* - --setcalc=* - --script=* {
                regexp {^--([a-z]+)=(.*)$} $arg -> name value
                dict set options $name $value
            }
            -* {
                UsageError "unknown option \"$arg\""
            }
            default {
                if {[dict get $options file] ne ""} {
                    UsageError "one file only (\"$arg\" is a second)"
                }
                dict set options file $arg
            }
        }
    }
    if {[dict get $options toolkit] ni {auto qt headless}} {
        UsageError "--toolkit takes auto, qt or headless, not \"[dict get $options toolkit]\""
    }
    if {[dict get $options script] ne ""} {
        set script [dict get $options script]
        if {[catch {
            set in [open $script r]
            fconfigure $in -encoding utf-8
            dict set options scriptText [read $in]
            close $in
        } message]} {
            puts stderr "setcalc-desktop: cannot read the dialog script $script: [lindex [split $message :] end]"
            exit 2
        }
    }
}

# Starts the application: reads the command line, builds the main window
# and opens the file named there. Returns once the window is up.
proc ::desktop::main {argv} {
    variable options
    ParseCommandLine $argv
    if {[catch {package require Tk 8.6} message]} {
        puts stderr "setcalc-desktop: cannot open a window: $message"
        exit 1
    }
    interp bgerror {} ::desktop::BackgroundError
    SetUpLook
    BuildMainWindow
    if {[dict get $options file] ne ""} {
        after idle [list ::desktop::Guarded [list ::desktop::OpenPath [dict get $options file]]]
    }
}

# Styles and fonts shared by the windows.
proc ::desktop::SetUpLook {} {
    if {"clam" in [ttk::style theme names]} {
        ttk::style theme use clam
    }
    option add *tearOff 0
    ttk::style configure Treeview -rowheight [expr {[font metrics TkDefaultFont -linespace] + 6}]
    ttk::style configure Status.TLabel -padding {6 2}
    ttk::style configure Heading.TLabel -font TkHeadingFont
    ApplicationIcon .
}

# The window icon of `window`.
proc ::desktop::ApplicationIcon {window} {
    variable icon
    if {![info exists icon]} {
        set icon ""
        set path [file join $::desktop::library setcalc-desktop.png]
        if {[file exists $path]} {
            catch {set icon [image create photo -file $path]}
        }
    }
    if {$icon ne ""} {
        wm iconphoto $window $icon
    }
}

# A window beside the main one, `window`, titled "setcalc — TITLE",
# hidden until shown and hidden again when closed, with a menu bar; returns
# its File menu, still empty.
proc ::desktop::SecondWindow {window title} {
    toplevel $window
    wm withdraw $window
    wm title $window "setcalc \u2014 $title"
    ApplicationIcon $window
    wm protocol $window WM_DELETE_WINDOW [list wm withdraw $window]
    menu $window.menubar
    $window configure -menu $window.menubar
    set m [menu $window.menubar.file]
    $window.menubar add cascade -label File -underline 0 -menu $m
    return $m
}

proc ::desktop::BuildMainWindow {} {
    wm title . setcalc
    wm minsize . 480 300
    wm protocol . WM_DELETE_WINDOW ::desktop::Quit
    BuildMenus
    ttk::frame .toolbar -padding {6 4}
    ttk::label .toolbar.casesLabel -text "Case names:"
    ttk::combobox .toolbar.cases -state readonly -width 18 -textvariable ::desktop::sheet::caseChoice
    bind .toolbar.cases <<ComboboxSelected>> {::desktop::Guarded ::desktop::sheet::CaseColumnChosen}
    ttk::label .toolbar.size -textvariable ::desktop::sheet::sizeText
    pack .toolbar.casesLabel .toolbar.cases -side left -padx {0 6}
    pack .toolbar.size -side right
    pack .toolbar -side top -fill x
    BuildStatusBar .status
    pack .status -side bottom -fill x
    sheet::Build .sheet
    pack .sheet -side top -fill both -expand 1
    wm geometry . 760x480
    BindKeys .
    UpdateTitle
}

# The menus of the main window.
proc ::desktop::BuildMenus {} {
    menu .menubar
    . configure -menu .menubar
    set m [menu .menubar.file]
    .menubar add cascade -label File -underline 0 -menu $m
    $m add command -label "Open…" -accelerator Ctrl+O -underline 0 -command {::desktop::Guarded ::desktop::OpenDialog}
    $m add command -label "Save Data" -accelerator Ctrl+S -underline 0 -command {::desktop::Guarded ::desktop::sheet::Save}
    $m add command -label "Save Data As…" -underline 10 -command {::desktop::Guarded ::desktop::sheet::SaveAs}
    $m add separator
    $m add command -label "Save Session…" -underline 5 -command {::desktop::Guarded ::desktop::session::SaveDialog}
    $m add separator
    $m add command -label "Print Output…" -accelerator Ctrl+P -underline 0 -command {::desktop::Guarded ::desktop::output::Print}
    $m add separator
    $m add command -label Quit -accelerator Ctrl+Q -underline 0 -command ::desktop::Quit

    set m [menu .menubar.edit]
    .menubar add cascade -label Edit -underline 0 -menu $m
    $m add command -label "Edit Cell" -accelerator F2 -underline 0 -command {::desktop::Guarded ::desktop::sheet::EditCurrent}
    $m add separator
    $m add command -label "Add Variable…" -underline 4 -command {::desktop::Guarded ::desktop::sheet::AddVariableDialog}
    $m add command -label "Delete Variable…" -underline 7 -command {::desktop::Guarded ::desktop::sheet::DeleteVariableDialog}
    $m add command -label "Compute Variable…" -underline 0 -command {::desktop::Guarded ::desktop::forms::ComputeDialog}
    $m add command -label "Calibrate Variable…" -underline 1 -command {::desktop::Guarded ::desktop::study::CalibrateDialog}
    $m add separator
    $m add command -label "Add Case" -underline 4 -command {::desktop::Guarded ::desktop::sheet::AddCase}
    $m add command -label "Delete Cases" -accelerator Delete -underline 0 -command {::desktop::Guarded ::desktop::sheet::DeleteCases}
    $m add separator
    $m add command -label "Sort by Variable…" -underline 0 -command {::desktop::Guarded ::desktop::sheet::SortDialog}

    set m [menu .menubar.analyse]
    .menubar add cascade -label Analyse -underline 0 -menu $m
    $m add command -label "Necessary Conditions…" -underline 0 -command {::desktop::Guarded ::desktop::runs::Necessity}
    $m add command -label "Truth Table Algorithm…" -accelerator Ctrl+T -underline 0 -command {::desktop::Guarded ::desktop::runs::TruthTable}
    $m add command -label "Subset/Superset…" -underline 0 -command {::desktop::Guarded ::desktop::runs::SubSuper}
    $m add command -label "Set Coincidence…" -underline 4 -command {::desktop::Guarded ::desktop::runs::Coincidence}
    $m add command -label "Necessity and Sufficiency Tests…" -underline 14 -command {::desktop::Guarded ::desktop::forms::TestsDialog}
    $m add separator
    $m add command -label "Robustness…" -underline 0 -command {::desktop::Guarded {::desktop::study::Dialog robustness}}
    $m add command -label "Assumptions…" -underline 0 -command {::desktop::Guarded {::desktop::study::Dialog assumptions}}
    $m add separator
    $m add checkbutton -label "Choose Prime Implicants in a Chart" -underline 7 -variable ::desktop::runs::useChart
    $m add separator
    $m add command -label "Cancel" -underline 0 -command ::desktop::Cancel -state disabled

    set m [menu .menubar.window]
    .menubar add cascade -label Window -underline 0 -menu $m
    $m add command -label "Data" -underline 0 -command {raise .}
    $m add command -label "Output" -underline 0 -command {::desktop::Guarded ::desktop::output::Show}
    $m add command -label "XY Plot" -underline 0 -command {::desktop::Guarded ::desktop::plot::Show}

    set m [menu .menubar.help]
    .menubar add cascade -label Help -underline 0 -menu $m
    $m add command -label "About setcalc-desktop" -underline 0 -command ::desktop::About
}

# The keys of every window of the application.
proc ::desktop::BindKeys {window} {
    bind $window <Control-o> {::desktop::Guarded ::desktop::OpenDialog; break}
    bind $window <Control-p> {::desktop::Guarded ::desktop::output::Print; break}
    bind $window <Control-q> {::desktop::Quit; break}
    if {$window eq "."} {
        bind $window <Control-s> {::desktop::Guarded ::desktop::sheet::Save; break}
        bind $window <Control-t> {::desktop::Guarded ::desktop::runs::TruthTable; break}
    }
}

# The status bar: a message, the engine's progress and Cancel.
proc ::desktop::BuildStatusBar {w} {
    ttk::frame $w
    ttk::separator $w.rule -orient horizontal
    ttk::label $w.message -textvariable ::desktop::status -style Status.TLabel -anchor w
    ttk::label $w.progressText -textvariable ::desktop::progressText -style Status.TLabel -anchor e
    ttk::progressbar $w.progress -mode indeterminate -length 120
    ttk::button $w.cancel -text Cancel -command ::desktop::Cancel -state disabled
    pack $w.rule -side top -fill x
    pack $w.cancel -side right -padx 4 -pady 2
    pack $w.progressText -side right
    pack $w.message -side left -fill x -expand 1
}

proc ::desktop::SetStatus {text} {
    variable status
    set status $text
}

proc ::desktop::UpdateTitle {} {
    set path [sheet::Path]
    wm title . [expr {$path eq "" ? "setcalc" : "setcalc \u2014 [file tail $path]"}]
}

# --- the engine --------------------------------------------------------------------

# The engine, started when first needed and again when it has ended.
proc ::desktop::Engine {} {
    variable engine
    variable options
    if {$engine eq ""} {
        set engine [setcalc::client::start -setcalc [dict get $options setcalc] -caller $::desktop::launcher \
                        -toolkit [dict get $options toolkit] -timeout 0 -progress ::desktop::EngineProgress -parent . \
                        -script [expr {[dict exists $options scriptText] ? [dict get $options scriptText] : ""}]]
    } elseif {![setcalc::client::running $engine]} {
        setcalc::client::restart $engine
    }
    return $engine
}

# The engine's latest line on standard error, while a reply is awaited.
proc ::desktop::EngineProgress {line} {
    variable progressText
    set progressText [string range [regsub {^setcalc: } $line ""] 0 80]
}

# Runs `script` in the caller with setcalc at work: the analyses are
# disabled, the progress bar runs and Cancel ends the engine's work. An
# error shows in a message box; a cancel says so in the status bar.
# Returns 1 when the script ran to its end.
proc ::desktop::Busy {title script} {
    variable busy
    if {$busy} {
        Message info "setcalc is still at work on the last analysis; wait for it or cancel it."
        return 0
    }
    set busy 1
    SetBusyLook 1
    SetStatus "$title…"
    set code [catch {uplevel 1 $script} result options]
    set busy 0
    incr ::desktop::finished
    if {$::desktop::quitPending} {
        after idle ::desktop::Quit
        return 0
    }
    SetBusyLook 0
    if {$code == 1} {
        set errorCode [dict get $options -errorcode]
        if {[lrange $errorCode 0 2] eq {SETCALC ENGINE CANCELLED}} {
            if {[winfo exists $::desktop::output::window]} {
                output::Note "Cancelled: setcalc was ended and started again."
            }
            SetStatus "$title: cancelled; setcalc was started again"
            return 0
        }
        SetStatus "$title: failed"
        ShowError $result $options
        return 0
    }
    if {$code == 3 || $code == 4 || $code == 2} {
        return 0
    }
    SetStatus "$title: done"
    return 1
}

proc ::desktop::SetBusyLook {on} {
    variable progressText
    set progressText ""
    set state [expr {$on ? "disabled" : "normal"}]
    set m .menubar.analyse
    for {set i 0} {$i <= [$m index end]} {incr i} {
        if {[$m type $i] eq "command"} {
            $m entryconfigure $i -state [expr {[$m entrycget $i -label] eq "Cancel" ? ($on ? "normal" : "disabled") : $state}]
        }
    }
    .menubar.file entryconfigure "Open…" -state $state
    .status.cancel configure -state [expr {$on ? "normal" : "disabled"}]
    # The progress bar shows only while setcalc works.
    if {$on} {
        pack .status.progress -side right -padx 4 -after .status.cancel
        .status.progress start 15
        . configure -cursor watch
    } else {
        .status.progress stop
        pack forget .status.progress
        . configure -cursor ""
    }
}

# Ends setcalc's current work at once and starts it again.
proc ::desktop::Cancel {} {
    variable engine
    variable sessionEngine
    variable studyEngine
    variable busy
    if {!$busy} {
        return
    }
    chart::Abort
    if {$sessionEngine eq "" && $studyEngine ne ""} {
        # Between two of the library's setcalcs the next one would start:
        # the library stops at its next step instead.
        set ::desktop::study::cancelled 1
        SetStatus "Cancelling…"
        if {[setcalc::client::running $studyEngine]} {
            setcalc::client::cancel $studyEngine
        }
        return
    }
    set target [expr {$sessionEngine ne "" ? $sessionEngine : $engine}]
    if {$target ne ""} {
        SetStatus "Cancelling…"
        setcalc::client::cancel $target
    }
}

# --- messages and errors --------------------------------------------------------------

proc ::desktop::Message {icon text {detail ""}} {
    set parent [expr {[winfo exists [focus]] ? [winfo toplevel [focus]] : "."}]
    tk_messageBox -parent $parent -icon $icon -title setcalc -message $text -detail $detail
}

# An error for the user: the message in a box; a Tcl error (a fault of this
# program, not of the data) also goes to standard error with its trace.
proc ::desktop::ShowError {message options} {
    set errorCode [expr {[dict exists $options -errorcode] ? [dict get $options -errorcode] : ""}]
    if {[lindex $errorCode 0] ne "SETCALC" && [lindex $errorCode 0] ne "DESKTOP"} {
        catch {puts stderr "setcalc-desktop: [dict get $options -errorinfo]"}
        Message error "Something went wrong in setcalc-desktop." $message
        return
    }
    set detail ""
    if {[lrange $errorCode 0 1] eq {SETCALC ENGINE} && [llength [lindex $errorCode 3]] > 1} {
        set detail "setcalc's last lines on standard error:\n[join [lrange [lindex $errorCode 3] end-4 end] \n]"
    }
    catch {puts stderr "setcalc-desktop: $message"}
    Message error $message $detail
}

# Runs `command` (from a menu, a key or a button); an error shows as a
# message, never as a stack trace.
proc ::desktop::Guarded {command} {
    if {[catch {uplevel #0 $command} message options]} {
        ShowError $message $options
    }
}

# A user-facing error of this program: code {DESKTOP}.
proc ::desktop::Refuse {message} {
    return -code error -errorcode {DESKTOP} $message
}

# Errors in event handlers that nothing else caught.
proc ::desktop::BackgroundError {message options} {
    ShowError $message $options
}

proc ::desktop::About {} {
    variable version
    Message info "setcalc-desktop $version" \
        "The graphical front end of setcalc: set-theoretic configurational analysis of case data (truth tables, minimisation, necessity, subset/superset and coincidence analyses).\n\nsetcalc-desktop(1) describes it."
}

# --- opening and quitting ----------------------------------------------------------------

proc ::desktop::OpenDialog {} {
    variable busy
    if {$busy} {
        return
    }
    if {![sheet::ConfirmDiscard]} {
        return
    }
    set path [tk_getOpenFile -parent . -title "Open data or session" \
                  -filetypes {{"Data and sessions" {.csv .setcalc-session}} {"CSV files" .csv}
                      {"Sessions" .setcalc-session} {"All files" *}}]
    if {$path ne ""} {
        OpenPath $path
    }
}

# Opens `path`: a saved session (it is run again) or a CSV data file.
proc ::desktop::OpenPath {path} {
    if {[session::IsSession $path]} {
        session::Open $path
    } else {
        sheet::Open $path
    }
}

# Ends the application: unsaved data are offered for saving; setcalc is
# ended.
proc ::desktop::Quit {} {
    variable engine
    variable busy
    variable quitPending
    if {!$quitPending && ![sheet::ConfirmDiscard]} {
        return
    }
    if {$busy} {
        # The analysis at work unwinds first, then Quit comes back.
        set quitPending 1
        Cancel
        return
    }
    if {$engine ne ""} {
        catch {setcalc::client::release $engine}
        set engine ""
    }
    set ::desktop::exitStatus 0
    destroy .
}
