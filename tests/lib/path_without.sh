# Sourced by the test scripts: path_without DIR PATTERN... makes DIR a folder
# of links to every program on PATH but those whose names match a pattern,
# and prints it as a PATH, so that a command runs as on a machine without them.
# CMake's find_program looks in the system's folders as well: configured
# with -DCMAKE_IGNORE_PATH="$system_program_folders" it takes PATH alone.
system_program_folders="/usr/local/sbin;/usr/local/bin;/usr/sbin;/usr/bin;/sbin;/bin"
path_without() {
    local folder=$1 entry program base pattern
    shift
    local patterns=("$@") entries
    mkdir -p "$folder"
    IFS=: read -r -a entries <<<"$PATH"
    for entry in "${entries[@]}"; do
        [ -d "$entry" ] || continue
        for program in "$entry"/*; do
            base=${program##*/}
            [ -x "$program" ] && [ ! -e "$folder/$base" ] || continue
            for pattern in "${patterns[@]}"; do
                # shellcheck disable=SC2053 # a pattern, on purpose
                [[ $base == $pattern ]] && continue 2
            done
            ln -s "$program" "$folder/$base"
        done
    done
    echo "$folder"
}
