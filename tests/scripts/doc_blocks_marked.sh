#!/usr/bin/env bash
# Every code block of a user's document says whether a test runs it: the
# line before it is <!-- test: NAME -->, NAME one that the tests run, or
# <!-- not run: REASON -->.
# usage: doc_blocks_marked.sh DOCUMENT NAME...
set -euo pipefail
document=$1
shift
awk -v names=" $* " '
    /^ *```/ && !inside {
        inside = 1
        if (previous ~ /^ *<!-- not run: .+ -->$/) next
        if (match(previous, /^ *<!-- test: [a-z-]+ -->$/)) {
            name = previous; sub(/^ *<!-- test: /, "", name); sub(/ -->$/, "", name)
            if (index(names, " " name " ")) next
            print FILENAME ":" NR ": no test runs the block named " name; bad = 1; next
        }
        print FILENAME ":" NR ": a code block without <!-- test: NAME --> or <!-- not run: REASON -->"; bad = 1
        next
    }
    /^ *```/ && inside { inside = 0 }
    { previous = $0 }
    END { exit bad }' "$document"
echo "every code block of $document is marked"
