# Sourced by the test scripts: doc_block FILE NAME prints the code block of
# FILE that the line <!-- test: NAME --> stands right before, without the
# indent that a list gives it, so that a test runs the command that the
# document gives and not a copy of it. It fails where there is none.
doc_block() {
    local text
    text=$(awk -v marker="<!-- test: $2 -->" '
        { line = $0; sub(/^ */, "", line) }
        line == marker { armed = 1; next }
        armed && /^ *```/ { armed = 0; inside = 1; match($0, /^ */); indent = RLENGTH; next }
        inside && /^ *```/ { exit }
        inside { print substr($0, indent + 1) }
        { armed = 0 }' "$1")
    [ -n "$text" ] || { echo "$1 has no code block marked <!-- test: $2 -->" >&2; return 1; }
    printf '%s\n' "$text"
}
