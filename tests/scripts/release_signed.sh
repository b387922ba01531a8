#!/usr/bin/env bash
# The release made at its tag with throwaway keys in its environment, their
# public halves and fingerprints committed there, in a clone of its own
# (tests/lib/release_clone.sh), and what the tests read of it:
#   make         it is signed: gpgv and minisign verify its SHA256SUMS, as
#                the guide checks a download, and its guide says it is
#                signed; the zip's posneg.exe and the MSI, where the release
#                has one, verify with osslsigncode against the throwaway
#                certificate, posneg.exe without its signature is the
#                unsigned build's, and signed again it is the same bytes.
#                Given POSNEG_DOWNLOAD_URL, its manifests pass manifests.py
#                (where PYTHON is given) with the signed files' hashes. Its
#                one time, the changelog's, is every date in every file.
#                The signed zip is unpacked into SIGNED, where the table
#                runs its posneg.exe under Wine. Signed then with one key
#                alone, OpenPGP's or minisign's, its guide is true of it
#                and the guide's check verifies it.
#   maintainer   it names the maintainer it was made by in each changelog
#                and in the packages' own fields
#   epoch        a SOURCE_DATE_EPOCH given to its configure alone makes
#                every file anew (ninja's dry run)
# The files are found by their records (tests/lib/records.sh). make leaves
# the release in WORK, which the others read; epoch configures it anew.
# usage: release_signed.sh make CMAKE SOURCE VERSION DEBIAN11_CACHE WORK SIGNED [PYTHON]
#        release_signed.sh maintainer|epoch CMAKE SOURCE VERSION DEBIAN11_CACHE WORK
set -euo pipefail
concern=$1 cmake=$2 source=$(realpath "$3") version=$4 cache=$5 work=$(realpath -m "$6")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/release_clone.sh"
source "$here/../lib/records.sh"
records=$work/src/build/release/release-records.txt
dist=$work/src/build/release/dist
[ -e "$source/.git" ] || { echo "the source is no git checkout"; exit 77; }

case $concern in
make)
    signed=$7 python=${8:-}
    source "$here/../lib/throwaway_keys.sh"
    source "$here/../lib/doc_blocks.sh"
    source "$here/../lib/release_guide.sh"
    trap forget_throwaway_keys EXIT
    release_clone "$source" "$work"
    tag_release
    throwaway_keys
    commit_throwaway_keys
    env "${throwaway_key_settings[@]}" "$cmake" --preset release -DPOSNEG_DEBIAN11_CACHE="$cache" \
        -DPOSNEG_MAINTAINER="$maintainer" >"$log" 2>&1 || { cat "$log"; exit 1; }
    download_url='https://downloads.example.org/posneg/{version}/'
    sign() { env "${throwaway_key_settings[@]}" POSNEG_DOWNLOAD_URL="$download_url" "$cmake" --build --preset release; }
    sign >"$log" 2>&1 || { tail -n 40 "$log"; echo "the signed release failed"; exit 1; }
    ! grep -q "doc/keys has no" "$log" || { grep "doc/keys has no" "$log"; echo "the signed release found no committed key"; exit 1; }
    if grep -q -F -e "PRIVATE KEY" -e "$(sed -n 2p "$GNUPGHOME/authenticode.key")" "$log"; then
        echo "the release's log shows the Authenticode key"
        exit 1
    fi
    read_records "$records"
    zip=$(record_where MANIFEST zip)
    zip_path=$(record "$zip" PATH) program=$(record "$zip" PROGRAM)
    msis=()
    for msi in $(records_where MANIFEST msi); do
        msis+=("$(record "$msi" PATH)")
    done
    unzip -p "$zip_path" "$program" >"$work/signed.exe"
    for signed_program in "$work/signed.exe" "${msis[@]}"; do
        osslsigncode verify -CAfile "$throwaway_authenticode_cert" -in "$signed_program" >"$work/verified" 2>&1 ||
            { cat "$work/verified"; echo "$(basename "$signed_program") of the signed release does not verify"; exit 1; }
    done
    # The program as the zip's build made it, in the folder its map names.
    unsigned=$(record "$zip" BUILD_DIR)/${program##*/}
    osslsigncode remove-signature -in "$work/signed.exe" -out "$work/removed.exe" >/dev/null
    cmp "$work/removed.exe" "$unsigned" ||
        { echo "the release's posneg.exe without its signature is not the unsigned build"; exit 1; }
    echo "ok: the release's Windows programs are signed and verify (${#msis[@]} MSI); without it, posneg.exe is the unsigned build's"
    if [ -n "$python" ]; then
        msi_option=()
        [ ${#msis[@]} = 0 ] || msi_option=(--msi "${msis[0]}")
        "$python" "$here/manifests.py" build/release "$records" "$download_url" "${msi_option[@]}" \
            --homepage "$homepage" ||
            { echo "the signed release's manifests"; exit 1; }
    fi
    # Signed anew with the same pair: the same bytes, as SHA256SUMS lists them
    # (the OpenPGP signature carries its own time). The unsigned program made
    # newer than the signed one makes every step after it run again.
    before=$(cat "$dist/SHA256SUMS")
    touch "$unsigned"
    sign >"$log" 2>&1 || { tail -n 40 "$log"; echo "the release signed again failed"; exit 1; }
    [ "$zip_path" -nt "$unsigned" ] || { cat "$log"; echo "the release was not signed again"; exit 1; }
    [ "$(cat "$dist/SHA256SUMS")" = "$before" ] || { echo "signed again with the same pair, the release differs"; exit 1; }
    echo "ok: signed again with the same pair, the release's files are the same bytes"
    rm -rf "$signed"
    mkdir -p "$signed"
    unzip -q "$zip_path" -d "$signed"
    guide=$source/doc/guide.md
    guide_checks_download "$dist" "$guide" "$throwaway_gpg_key" "$throwaway_minisign_public" ||
        { echo "the signed release does not verify as the guide checks it"; exit 1; }
    echo "ok: the release made with keys is signed, and verifies with gpgv and minisign"
    # Its guide says so, and that it has the manifests (guide_of_release.cmake).
    release_guide_true "$cmake" "$source" "$PWD/build/release" "$work/guide" ||
        { echo "the signed release's guide does not say what it is"; exit 1; }
    echo "ok: the signed release's guide says that it is signed"
    bash "$here/release_dates.sh" "$cmake" "$dist" "$(dpkg-parsechangelog -l debian/changelog -S Timestamp)" "$records" \
        "$work/dates"
    # Signed with one key alone, OpenPGP's or minisign's: its guide is true of
    # it, and the guide's check verifies it.
    for one_key in "${throwaway_key_settings[0]}" "${throwaway_key_settings[1]}"; do
        env "$one_key" "${throwaway_key_settings[@]:2}" POSNEG_DOWNLOAD_URL="$download_url" \
            "$cmake" --build --preset release >"$log" 2>&1 ||
            { tail -n 40 "$log"; echo "the release signed with ${one_key%%=*} alone failed"; exit 1; }
        guide_checks_download "$dist" "$guide" "$throwaway_gpg_key" "$throwaway_minisign_public" ||
            { echo "the release signed with ${one_key%%=*} alone does not verify as the guide checks it"; exit 1; }
        release_guide_true "$cmake" "$source" "$PWD/build/release" "$work/guide" ||
            { echo "the guide of the release signed with ${one_key%%=*} alone does not say what it is"; exit 1; }
        echo "ok: signed with ${one_key%%=*} alone, the release's guide says so, and its check verifies it"
    done
    ;;
maintainer)
    # Each changelog's newest trailer, where a file's record names its
    # changelog, and the packages' own fields, the Debian package's
    # Maintainer and the RPMs' Packager and %changelog.
    read_records "$records"
    own=$work/maintainer
    fresh_work_folder "$own"
    "$cmake" -Dunpacked="$own/files" -Drecords="$records" -P "$here/unpack.cmake" >"$own/log" 2>&1 ||
        { cat "$own/log"; exit 1; }
    names=()
    for file in "${record_files[@]}"; do
        path=$(record "$file" PATH) changelog=$(record "$file" CHANGELOG)
        if [ -n "$changelog" ]; then
            changelog=$own/files/$(record "$file" FOLDER)/$changelog
            case $changelog in *.gz) trailer=$(gzip -dc "$changelog") ;; *) trailer=$(cat "$changelog") ;; esac
            names+=("$file's changelog: $(grep -m 1 '^ -- ' <<<"$trailer")")
        fi
        # Where else its format names the maintainer, as its record says:
        # PLACE=COMMAND, {path} the file's, {dir} and {name} its folder and
        # name. rpm keeps its database under HOME.
        IFS=';' read -r -a places <<<"$(record "$file" MAINTAINER)"
        for place in "${places[@]}"; do
            read -r -a words <<<"${place#*=}"
            words=("${words[@]//\{path\}/$path}")
            words=("${words[@]//\{dir\}/${path%/*}}")
            words=("${words[@]//\{name\}/${path##*/}}")
            names+=("$file's ${place%%=*}: $(HOME=$own "${words[@]}")")
        done
    done
    for name in "${names[@]}"; do
        [[ $name == *": $maintainer" || $name == *": $maintainer - "* || $name == *" -- $maintainer  "* ]] ||
            { echo "the release made by $maintainer names another in $name"; exit 1; }
    done
    echo "ok: the release names its maintainer in ${#names[@]} places"
    rm -rf "$own"
    ;;
epoch)
    # A maintainer's SOURCE_DATE_EPOCH, given to the configure alone, makes
    # every file anew with its time, the builds in the Debian 11 root too:
    # the build that would follow (ninja's dry run) makes each file of the
    # release with it. That they carry it, release.snapshot shows, made
    # with one.
    export GIT_CONFIG_GLOBAL=$work/gitconfig GIT_CONFIG_NOSYSTEM=1
    cd "$work/src"
    log=$work/epoch.log
    maintainers_time=$(($(dpkg-parsechangelog -l debian/changelog -S Timestamp) - 3 * 86400 - 3601))
    SOURCE_DATE_EPOCH=$maintainers_time "$cmake" --preset release -DPOSNEG_DEBIAN11_CACHE="$cache" >"$log" 2>&1 ||
        { cat "$log"; echo "the release with a SOURCE_DATE_EPOCH was not configured"; exit 1; }
    "$cmake" --build --preset release -- -n -v >"$work/dry-run" 2>&1 || { cat "$work/dry-run"; exit 1; }
    read_records "$records"
    # Every step reads the time from what the steps share, written once.
    settings=$PWD/build/release/release-work/settings.cmake
    grep -q -F -x -e "set(release_epoch [==[$maintainers_time]==])" "$settings" ||
        { cat "$settings"; echo "with another SOURCE_DATE_EPOCH, the steps would not be given it"; exit 1; }
    for file in "${record_files[@]}"; do
        path=$(record "$file" PATH)
        # The step that makes it: the one whose OUT it is, or its kind's step,
        # which writes into the release's folder; with the new time.
        # ninja quotes an argument that holds a blank, as a path may.
        made_by=$(grep -F -e "-DOUT=$path " -e "-DOUT=$path\"" "$work/dry-run" ||
            grep -F -e "-DSTEP=$(record "$file" KIND) " "$work/dry-run" || true)
        [ -n "$made_by" ] || { echo "with another SOURCE_DATE_EPOCH, $file would not be made anew"; exit 1; }
        grep -q -F -e "-DRELEASE_SETTINGS=$settings " -e "-DRELEASE_SETTINGS=$settings\"" <<<"$made_by" ||
            { echo "with another SOURCE_DATE_EPOCH, $file would not be made anew with it"; exit 1; }
    done
    # grep -q would stop reading at its first match, which fails the pipe under pipefail.
    grep -F in_debian11.sh "$work/dry-run" | grep -F "SOURCE_DATE_EPOCH=$maintainers_time " >/dev/null ||
        { echo "with another SOURCE_DATE_EPOCH, the Debian 11 root's builds would not take it"; exit 1; }
    echo "ok: a SOURCE_DATE_EPOCH given to the configure makes every file anew with it"
    ;;
*)
    echo "release_signed.sh knows no concern '$concern'"
    exit 2
    ;;
esac
