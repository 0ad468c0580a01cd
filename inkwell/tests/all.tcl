# Runs the Inkwell tcltest files against the package on TCLLIBPATH:
#   tclsh all.tcl ?-file NAME.test? ?tcltest options?
# Without a display (Tk cannot start) the run is reported skipped (exit 77).
package require tcltest 2.5
namespace import tcltest::*
configure -testdir [file dirname [file normalize [info script]]] -singleproc 1 {*}$argv
if {[catch {package require Tk} message]} {
    puts "SKIPPED: Tk cannot start: $message"
    exit 77
}
wm withdraw .
exit [runAllTests]
