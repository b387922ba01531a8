# Sourced by the test scripts: the records of a release's files, as the
# release writes them into its build folder (release-records.txt): a line
# a field, FILE, FIELD and VALUE parted by tabs.
#   read_records RECORDS   fills record_files, the files in their order
#   record FILE FIELD      prints the field's value
declare -A release_records=()
record_files=()
read_records() {
    local file field value
    [ -f "$1" ] || { echo "no records of the release's files: $1"; exit 2; }
    while IFS=$'\t' read -r file field value; do
        [ "$field" != KIND ] || record_files+=("$file")
        release_records[$file/$field]=$value
    done <"$1"
}
record() { printf '%s' "${release_records[$1/$2]-}"; }
