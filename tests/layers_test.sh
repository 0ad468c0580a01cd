#!/usr/bin/env bash
# The folders of setcalc/ are layers: a file may include headers of the
# folders its own folder's line below names, and of no other (README, Layout).
# In analysis/ and relations/ only dialogs and commands include ui/.
# Usage: layers_test.sh SOURCE_DIR; prints each include that breaks the rule.
set -uo pipefail
root=${1:?usage: layers_test.sh SOURCE_DIR}

# Folder: the folders it may include. A subfolder with a line of its own is a
# layer of its own (the Qt plugin); any other belongs to its parent's layer.
layers='
core: core
ui: core ui
ui/qt: core ui ui/qt
selection: core ui selection
analysis: core ui selection analysis
relations: core ui selection analysis relations
minimise: core minimise
classic: core minimise classic
engine: core ui selection analysis relations minimise classic engine
app: core ui engine app
'

cd "$root/setcalc" || exit 2
files=$(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)
# A tree where nothing was read would pass whatever its includes.
count=$(printf '%s\n' "$files" | grep -c .)
if [ "$count" -lt 50 ]; then
    echo "only $count sources found below $root/setcalc"
    exit 1
fi

# One line per file ("F file") and per quoted include ("I file line header").
{
    printf 'F %s\n' $files
    printf '%s\n' $files | xargs grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
        sed 's/^\([^:]*\):\([0-9]*\):[^"]*"\([^"]*\)".*/I \1 \2 \3/'
} | awk -v layers="$layers" -v count="$count" '
    BEGIN {
        n = split(layers, lines, "\n")
        for (i = 1; i <= n; i++) {
            if (split(lines[i], words, " ") < 1) continue
            folder = words[1]; sub(/:$/, "", folder)
            known[folder] = 1
            for (j = 2; j in words; j++) may[folder, words[j]] = 1
            delete words
        }
    }
    # The longest folder of the table that `path` lies in, or "".
    function layerOf(path,    best, folder) {
        best = ""
        for (folder in known)
            if (index(path, folder "/") == 1 && length(folder) > length(best)) best = folder
        return best
    }
    $1 == "F" && layerOf($2) == "" {
        print "setcalc/" $2 ": its folder has no layer (add it to tests/layers_test.sh and the README)"
        bad = 1
    }
    $1 == "I" {
        from = layerOf($2); to = layerOf($4)
        if (from == "") next
        if (to == "") {
            print "setcalc/" $2 ":" $3 ": includes \"" $4 "\", which is in no layer"
            bad = 1
        } else if (!((from, to) in may)) {
            print "setcalc/" $2 ":" $3 ": " from " includes " $4 " (" to " is not below it)"
            bad = 1
        } else if ((from == "analysis" || from == "relations") && (to == "ui" || to == "selection") &&
                   $2 !~ /_(dialog|command)\.(h|cpp)$/) {
            # An analysis computes; its dialog and its command talk to the user.
            print "setcalc/" $2 ":" $3 ": a computation includes " $4 " (only *_dialog and *_command files may)"
            bad = 1
        }
    }
    END {
        if (!bad) print count " files: every include stays within its layer or below"
        exit bad
    }'
