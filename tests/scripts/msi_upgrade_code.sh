#!/usr/bin/env bash
# The MSI carries the UpgradeCode of the MSIs already published (1.6.0 on),
# in its Property table and in every row of its Upgrade table: with another
# code, an upgrade from a published release would install beside it, with
# a second entry in Apps & features and a second PATH entry. The published
# code is a fixture of its own, apart from the template that a change of
# the code would change too.
# usage: msi_upgrade_code.sh MSI PUBLISHED
set -euo pipefail
msi=$1 published=$(tr -d '[:space:]' <"$2")
[[ $published =~ ^\{[0-9A-F-]{36}\}$ ]] || { echo "$2 holds no UpgradeCode: '$published'"; exit 1; }
table() { msiinfo export "$msi" "$1" | tr -d '\r'; }
property=$(table Property | awk -F'\t' '$1 == "UpgradeCode" { print $2 }')
# The Upgrade table's rows, past its three header lines.
rows=$(table Upgrade | tail -n +4 | cut -f 1)
failed=false
[ "$property" = "$published" ] || { echo "the UpgradeCode is '$property', not the published $published"; failed=true; }
[ -n "$rows" ] || { echo "the Upgrade table has no row"; failed=true; }
while IFS= read -r code; do
    [ -z "$code" ] || [ "$code" = "$published" ] ||
        { echo "a row of the Upgrade table has the UpgradeCode $code, not the published $published"; failed=true; }
done <<<"$rows"
$failed && exit 1
echo "ok: $(basename "$msi") carries the published UpgradeCode $published, in every row"
