# Sourced by the scripts that end a Wine server (sh or bash):
#   forget_wine_server PREFIX   once the prefix's server has ended, takes
#                               out the folder under TMPDIR that Wine made
#                               for it (wine-XXXXXX/server-DEV-INODE),
#                               which Wine leaves there
forget_wine_server() {
    wine_server_folder="server-$(stat -c %D "$1")-$(printf %x "$(stat -c %i "$1")")"
    for wine_folder in "${TMPDIR:-/tmp}"/wine-*/"$wine_server_folder"; do
        [ -d "$wine_folder" ] || continue
        rm -rf "$wine_folder"
        rmdir "${wine_folder%/*}" 2>/dev/null || true
    done
}
