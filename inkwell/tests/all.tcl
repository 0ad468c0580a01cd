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
# In one process each file's cleanupTests resets the count of failures, and
# with Tk loaded runAllTests ends in a plain [exit]: note failures as they
# happen and make every exit report them.
set ::inkwellFailures 0
rename ::tcltest::cleanupTests ::tcltest::CountedCleanupTests
proc ::tcltest::cleanupTests {{calledFromAllFile 0}} {
    if {$::tcltest::numTests(Failed) > 0} {set ::inkwellFailures 1}
    uplevel 1 [list ::tcltest::CountedCleanupTests $calledFromAllFile]
}
rename ::exit ::InkwellExit
proc ::exit {{status 0}} {
    ::InkwellExit [expr {$status != 0 ? $status : $::inkwellFailures}]
}
exit [runAllTests]
