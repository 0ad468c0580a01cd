# setcalc-desktop: the output window. Every report setcalc writes is
# appended as text in a fixed-width font, under a heading naming the
# analysis; the text is printed with Inkwell's Print, saved as a text file
# or cleared.

namespace eval ::desktop::output {
    variable window .output
    variable text .output.body.text
}

# Inkwell asks the application for the text of the widget it prints.
proc ::GetTextToPrint {path} {
    return [$path get 1.0 end-1c]
}

# Inkwell lets the application prepare a window before it takes its
# picture: the title asked for shows in the title bar.
proc ::ConfigureCaptureWindow {path title} {
    if {$title ne "" && [winfo exists $path]} {
        wm title [winfo toplevel $path] $title
        update idletasks
    }
}

# Inkwell, loaded when first needed; a message when it cannot be.
proc ::desktop::output::RequireInkwell {} {
    if {[catch {package require Inkwell 1.1} message]} {
        ::desktop::Refuse "Printing and exporting need the Inkwell package, which cannot be loaded: $message"
    }
}

proc ::desktop::output::Build {} {
    variable window
    variable text
    if {[winfo exists $window]} {
        return
    }
    set m [::desktop::SecondWindow $window Output]
    $m add command -label "Print…" -accelerator Ctrl+P -underline 0 -command {::desktop::Guarded ::desktop::output::Print}
    $m add command -label "Save as Text…" -accelerator Ctrl+S -underline 0 -command {::desktop::Guarded ::desktop::output::SaveDialog}
    $m add command -label "Clear" -underline 1 -command {::desktop::Guarded ::desktop::output::Clear}
    $m add separator
    $m add command -label "Close" -accelerator Ctrl+W -underline 0 -command [list wm withdraw $window]
    set m [menu $window.menubar.edit]
    $window.menubar add cascade -label Edit -underline 0 -menu $m
    $m add command -label "Copy" -accelerator Ctrl+C -underline 0 -command [list tk_textCopy $text]
    $m add command -label "Select All" -accelerator Ctrl+A -underline 7 -command [list $text tag add sel 1.0 end]

    ttk::frame $window.buttons -padding {6 4}
    ttk::button $window.buttons.print -text "Print…" -command {::desktop::Guarded ::desktop::output::Print}
    ttk::button $window.buttons.save -text "Save as Text…" -command {::desktop::Guarded ::desktop::output::SaveDialog}
    ttk::button $window.buttons.clear -text "Clear" -command {::desktop::Guarded ::desktop::output::Clear}
    pack $window.buttons.print $window.buttons.save $window.buttons.clear -side left -padx {0 6}
    pack $window.buttons -side top -fill x

    ttk::frame $window.body
    text $text -font TkFixedFont -wrap none -width 100 -height 32 -state disabled -undo 0 \
        -yscrollcommand [list $window.body.vbar set] -xscrollcommand [list $window.body.hbar set] \
        -background white -relief flat -padx 6 -pady 4 -highlightthickness 0
    ttk::scrollbar $window.body.vbar -orient vertical -command [list $text yview]
    ttk::scrollbar $window.body.hbar -orient horizontal -command [list $text xview]
    grid $text $window.body.vbar -sticky nsew
    grid $window.body.hbar -sticky ew
    grid columnconfigure $window.body 0 -weight 1
    grid rowconfigure $window.body 0 -weight 1
    pack $window.body -side top -fill both -expand 1
    $text tag configure heading -font [list {*}[font actual TkFixedFont] -weight bold] -foreground #1f3f7a
    $text tag configure note -foreground #7a4a00
    # The text is read-only, but a click gives it the focus for selecting
    # and copying.
    bind $text <Button-1> [list focus $text]
    bind $text <Control-a> "[list $text tag add sel 1.0 end]; break"
    bind $text <Control-c> "[list tk_textCopy $text]; break"
    ::desktop::BindKeys $window
    bind $window <Control-s> {::desktop::Guarded ::desktop::output::SaveDialog; break}
    bind $window <Control-w> [list wm withdraw $window]
}

# Shows the output window.
proc ::desktop::output::Show {} {
    variable window
    Build
    wm deiconify $window
    raise $window
}

proc ::desktop::output::Insert {content tags} {
    variable window
    variable text
    Build
    if {[wm state $window] eq "withdrawn"} {
        Show
    }
    $text configure -state normal
    $text insert end $content $tags
    $text configure -state disabled
    $text see end
}

# Starts a report: a heading with the analysis, the data and the time.
proc ::desktop::output::Begin {title subject} {
    variable text
    Build
    set lead [expr {[$text count -chars 1.0 end-1c] > 0 ? "\n" : ""}]
    Insert "$lead=== $title: $subject ([clock format [clock seconds] -format {%Y-%m-%d %H:%M}]) ===\n" heading
    Show
}

# Appends `lines` of a report.
proc ::desktop::output::Append {lines} {
    if {[llength $lines] > 0} {
        Insert "[join $lines \n]\n" {}
    }
}

# Appends a remark of the front end's own (not setcalc's).
proc ::desktop::output::Note {message} {
    Insert "Note: $message\n" note
}

# The whole text of the output window.
proc ::desktop::output::Text {} {
    variable text
    Build
    return [$text get 1.0 end-1c]
}

# Replaces the text of the output window by `content`.
proc ::desktop::output::SetText {content} {
    variable text
    Build
    if {$content ne "" && [string index $content end] ne "\n"} {
        append content \n
    }
    $text configure -state normal
    $text delete 1.0 end
    $text insert end $content
    $text configure -state disabled
    $text see end
}

proc ::desktop::output::Clear {} {
    SetText ""
    ::desktop::SetStatus "Output cleared"
}

# Prints the output text with Inkwell (its print dialog chooses the
# printer, or a PDF file).
proc ::desktop::output::Print {} {
    variable text
    Build
    if {[Text] eq ""} {
        ::desktop::Refuse "The output is empty: there is nothing to print yet."
    }
    RequireInkwell
    set data [::desktop::sheet::Path]
    # Nine points and narrower side margins fit the reports' widest lines
    # (about 90 characters) on A4 and Letter.
    set result [::Print $text -title "setcalc output[expr {$data eq "" ? "" : " \u2014 [file tail $data]"}]" \
                    -font [list [font actual TkFixedFont -family] 9] -margins 1,0.75,0.75,0.5]
    if {[string match "Printing of*canceled~" $result]} {
        ::desktop::SetStatus "Printing cancelled"
    } else {
        ::desktop::SetStatus "Output printed"
    }
}

proc ::desktop::output::SaveDialog {} {
    variable window
    Build
    set path [tk_getSaveFile -parent $window -title "Save output as text" -defaultextension .txt \
                  -initialfile output.txt -filetypes {{"Text files" .txt} {"All files" *}}]
    if {$path ne ""} {
        Save $path
    }
}

# Writes the output text to `path` (UTF-8), all or nothing.
proc ::desktop::output::Save {path} {
    set content [Text]
    if {$content ne "" && [string index $content end] ne "\n"} {
        append content \n
    }
    setcalc::client::writeFileAtomically $path $content
    ::desktop::SetStatus "Output saved to [file tail $path]"
}
