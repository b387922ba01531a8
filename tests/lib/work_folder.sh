# Sourced by the test scripts: fresh_work_folder DIR empties DIR for a new run
# or makes it, and refuses to empty a folder that no test script made.
fresh_work_folder() {
    local marker="$1/.made-by-posneg-tests"
    if [ -e "$1" ]; then
        if [ ! -e "$marker" ] && [ -n "$(ls -A "$1")" ]; then
            echo "refusing to empty $1: no test script made it"
            exit 2
        fi
        rm -rf "$1"
    fi
    mkdir -p "$1"
    touch "$marker"
}
