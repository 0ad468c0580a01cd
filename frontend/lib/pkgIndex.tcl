# setcalc::client, the Tcl client of setcalc (client.tcl).
package ifneeded setcalc::client 1.0 [list source -encoding utf-8 [file join $dir client.tcl]]
