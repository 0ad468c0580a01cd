# Pictures for the canvas and metafile tests: PDF pages and image files read
# as RGB pixels, and where a colour lies on them.

# An RGB picture {width height bytes} from a binary PPM (P6) file.
proc readPpm {file} {
    set f [open $file rb]
    set data [read $f]
    close $f
    regexp {^P6\s+(\d+)\s+(\d+)\s+(\d+)\s} $data header width height max
    return [list $width $height [string range $data [string length $header] end]]
}

# Page `page` of a PDF rendered in colour at `dpi`.
proc pdfColourPage {file page dpi} {
    set stem [file rootname $file]-rgb$page
    exec pdftoppm -r $dpi -f $page -l $page -singlefile $file $stem
    set picture [readPpm $stem.ppm]
    file delete $stem.ppm
    return $picture
}

# Any picture file ImageMagick reads (PNG, WMF) as RGB on white.
proc imageColours {file} {
    set ppm [file rootname $file]-[incr ::ppmCount].ppm
    exec convert $file -background white -flatten -depth 8 $ppm
    set picture [readPpm $ppm]
    file delete $ppm
    return $picture
}

proc rgbAt {picture x y} {
    lassign $picture width height bytes
    binary scan [string range $bytes [expr {3 * ($y * $width + $x)}] [expr {3 * ($y * $width + $x) + 2}]] cu3 rgb
    return $rgb
}

# The bounding box {x0 y0 x1 y1} of the pixels within `tolerance` of the
# colour {r g b}, or {} when there are none.
proc findColour {picture rgb {tolerance 40}} {
    lassign $picture width height bytes
    lassign $rgb r g b
    binary scan $bytes cu* values
    set x0 $width; set y0 $height; set x1 -1; set y1 -1
    set i 0
    foreach {pr pg pb} $values {
        if {abs($pr - $r) <= $tolerance && abs($pg - $g) <= $tolerance && abs($pb - $b) <= $tolerance} {
            set x [expr {$i % $width}]
            set y [expr {$i / $width}]
            if {$x < $x0} {set x0 $x}
            if {$x > $x1} {set x1 $x}
            if {$y < $y0} {set y0 $y}
            if {$y > $y1} {set y1 $y}
        }
        incr i
    }
    if {$x1 < 0} {return {}}
    return [list $x0 $y0 $x1 $y1]
}

# Rows `y0` to `y1` of a picture, as a picture of their own (its y from 0).
proc regionOf {picture y0 y1} {
    lassign $picture width height bytes
    return [list $width [expr {$y1 - $y0 + 1}] [string range $bytes [expr {3 * $y0 * $width}] [expr {3 * ($y1 + 1) * $width - 1}]]]
}

# The w × h pixels from (x, y) of a page rendered in colour at `dpi`.
proc pdfColourCrop {file page dpi x y w h} {
    set stem [file rootname $file]-crop$page
    exec pdftoppm -r $dpi -f $page -l $page -x $x -y $y -W $w -H $h -singlefile $file $stem
    set picture [readPpm $stem.ppm]
    file delete $stem.ppm
    return $picture
}

# Canvas pixel (x, y) of a print at -scale 4,4 without header, from a crop
# at 300 dpi that starts at the margins: the middle of its 4 × 4 pixels.
proc canvasPixel {crop x y} {
    rgbAt $crop [expr {4 * $x + 2}] [expr {4 * $y + 2}]
}

# The share of pure red canvas pixels in the w × h rectangle from (x, y) of such a crop.
proc redShare {crop x y w h} {
    set red 0
    for {set j 0} {$j < $h} {incr j} {
        for {set i 0} {$i < $w} {incr i} {
            if {[canvasPixel $crop [expr {$x + $i}] [expr {$y + $j}]] eq {255 0 0}} {incr red}
        }
    }
    return [expr {double($red) / ($w * $h)}]
}

# True when every number of `actual` is within `slack` of the one in `expected`.
proc near {actual expected {slack 2}} {
    if {[llength $actual] != [llength $expected]} {return 0}
    foreach a $actual e $expected {
        if {abs($a - $e) > $slack} {return 0}
    }
    return 1
}

# Moves canvas item `id` so that its bounding box starts at (x, y).
proc placeItem {canvas id x y} {
    lassign [$canvas bbox $id] bx by
    $canvas move $id [expr {$x - $bx}] [expr {$y - $by}]
}

# Runs `script` with INKWELL_PRINT_TO naming a new PDF file; returns the file.
proc printedPdf {script} {
    set file [makeFile {} printed-[incr ::pdfCount].pdf]
    file delete $file
    set ::env(INKWELL_PRINT_TO) pdf:$file
    try {
        set ::printResult [uplevel 1 $script]
    } finally {
        unset ::env(INKWELL_PRINT_TO)
    }
    return $file
}

foreach {constraint tool} {emf2svg emf2svg-conv rsvg rsvg-convert imagemagick convert pstoedit pstoedit xclip xclip} {
    testConstraint $constraint [expr {[auto_execok $tool] ne ""}]
}

set red {255 0 0}
set blue {0 0 255}
set cyan {0 255 255}
set green {0 255 0}
