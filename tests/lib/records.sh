# Sourced by the test scripts: the records of a release's files, as the
# release writes them into its build folder (release-records.txt): a line
# a field, FILE, FIELD and VALUE parted by tabs.
#   read_records RECORDS   fills record_files, the files in their order
#   record FILE FIELD      prints the field's value
#   records_where FIELD VALUE [FIELD VALUE...]
#                          prints the files whose fields hold those values,
#                          a line each, in their order
#   record_where FIELD VALUE [FIELD VALUE...]
#                          prints the one file whose fields hold them, and
#                          stops the script where there is none or more
declare -A release_records=()
record_files=()
read_records() {
    local file field value
    [ -f "$1" ] || { echo "no records of the release's files: $1"; exit 2; }
    release_records=()
    record_files=()
    while IFS=$'\t' read -r file field value; do
        [ "$field" != KIND ] || record_files+=("$file")
        release_records[$file/$field]=$value
    done <"$1"
}
# A file of no name is one that record_where did not find, in $(...).
record() { [ -n "$1" ] || return 2; printf '%s' "${release_records[$1/$2]-}"; }
records_where() {
    local file pair values
    for file in "${record_files[@]}"; do
        values=("$@")
        for ((pair = 0; pair < ${#values[@]}; pair += 2)); do
            [ "$(record "$file" "${values[pair]}")" = "${values[pair + 1]}" ] || continue 2
        done
        printf '%s\n' "$file"
    done
}
record_where() {
    local found
    found=$(records_where "$@")
    [ -n "$found" ] || { echo "the records name no file of $*" >&2; exit 2; }
    [ "$(wc -l <<<"$found")" = 1 ] || { echo "the records name more than one file of $*:" $found >&2; exit 2; }
    printf '%s' "$found"
}
