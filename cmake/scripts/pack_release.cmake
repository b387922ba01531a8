# Makes one file of the release, or checks that a release may be made; run
# by the target release (cmake/modules/release.cmake) once for each step:
#
#   cmake -DSTEP=checks -DKIND=k -DPROJECT_VERSION=v -DCOMMIT=c -DDIST=d -DFILES=f ... -P pack_release.cmake
#   cmake -DSTEP=zip|msi|tarball|deb|rpm|srpm|source|buildinfo|sums -DOUT=file ... -P pack_release.cmake
#   cmake -DSTEP=sign -DKIND=k -DDIST=d ... -P pack_release.cmake
#   cmake -DSTEP=authenticode_settings -DKIND=k -DOUT=settings ... -P pack_release.cmake
#   cmake -DSTEP=authenticode -DSETTINGS=s -DNAME=n -DURL=u -DIN=program -DOUT=signed ... -P pack_release.cmake
#   cmake -DSTEP=manifests -DKIND=k -DZIP=z -DZIP_FOLDER=f -DMSI=m
#         -DMSI_PRODUCT_CODE=c -DOUT_DIR=o ... -P pack_release.cmake
#   cmake -DSTEP=source_list -DOUT=file ... -P pack_release.cmake
#   cmake -DSTEP=sbom -DFILE=f -DUNPACK=how -DPURL_TYPE=t -DENTRY=e -DMAP=m -DBUILD_DIR=b -DADMINDIR=a
#         -DDISTRO=d [-DGLIBC=g] -DOUT=f.cdx.json ... -P pack_release.cmake
#
# Every step also takes SOURCE_DIR, VERSION, EPOCH (the release's time),
# HOMEPAGE (the project's address, where it has one) and MAINTAINER (who
# makes the release; the other facts are cmake/modules/facts.cmake's);
# each step's own
# settings stand beside its function. The same
# sources give the same bytes, whoever packs them, wherever and whenever:
# every entry gets the release's time, owner 0, fixed modes and a fixed
# order. The archives are put together here because no packer does all of
# that: CPack can neither fix a folder's mode nor leave out the entries of
# bin/ and share/, which a tarball unpacked into a prefix must not touch.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/release_files.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/release_version.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/notices.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/sbom.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/authenticode.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/manifests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/facts_files.cmake)

# Stops the release. A release that the checks refuse leaves no files of an
# earlier build in the release's folder (DIST, where given) to be taken for
# its own.
function(refuse)
  if(DIST)
    folder_entries(${DIST} made)
    list(TRANSFORM made PREPEND ${DIST}/)
    # An empty folder, as a refusal leaves it, has nothing to remove.
    if(made)
      file(REMOVE_RECURSE ${made})
    endif()
  endif()
  message(FATAL_ERROR ${ARGN})
endfunction()

# Runs a command in folder, and stops the release when it fails.
function(run folder)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${folder} RESULT_VARIABLE failed)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${failed}")
  endif()
endfunction()

# Sets out_var to the lines that git prints in source_dir; stops with
# git's own words when it fails.
function(git_lines source_dir out_var)
  find_program(GIT git)
  if(NOT GIT)
    refuse("${source_dir} is a git checkout, and git is not found")
  endif()
  posneg_lines(lines COMMAND ${GIT} -C ${source_dir} -c core.quotepath=off ${ARGN}
               ERROR git_says RESULT failed)
  if(failed)
    refuse("git ${ARGN}: ${git_says}")
  endif()
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

# A checkout is a folder with .git in it; git is asked only there, so that
# a source archive unpacked inside another repository is no checkout.
function(is_checkout source_dir out_var)
  if(EXISTS ${source_dir}/.git)
    set(${out_var} TRUE PARENT_SCOPE)
  else()
    set(${out_var} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Stops unless a release of this kind may be made of the tree: its
# changelog's newest entry is this version, the time is the configured one,
# and in a checkout the tree is clean (POSNEG_RELEASE_ALLOW_DIRTY=1 in the
# environment lets one build go on) and, for a release, its commit is
# tagged vVERSION; a snapshot's commit is the one it was configured at.
function(check_release kind source_dir version epoch commit)
  posneg_changelog_entry(${source_dir}/debian/changelog newest unused)
  if(NOT newest STREQUAL version)
    refuse("debian/changelog's newest entry is for ${newest}, not for ${version}: "
                        "add an entry for ${version}")
  endif()
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "" AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL epoch)
    refuse("SOURCE_DATE_EPOCH is $ENV{SOURCE_DATE_EPOCH}, and the release was configured "
                        "with the time ${epoch}: configure it again")
  endif()
  is_checkout(${source_dir} checkout)
  if(kind STREQUAL "test" OR NOT checkout)
    return()
  endif()
  if(kind STREQUAL "snapshot")
    git_lines(${source_dir} head rev-parse HEAD)
    if(NOT head STREQUAL commit)
      refuse("The snapshot was configured at commit ${commit}, and the checkout is at "
                          "${head} now: configure it again")
    endif()
  endif()
  # Staged changes and changes in the work tree alike; untracked files are
  # no part of the release.
  git_lines(${source_dir} changes status --porcelain --untracked-files=no)
  if(changes AND NOT "$ENV{POSNEG_RELEASE_ALLOW_DIRTY}" STREQUAL "1")
    list(JOIN changes "\n" changes)
    refuse("The source tree has uncommitted changes, so the release would not be the "
                        "commit's:\n${changes}\nCommit them, or set POSNEG_RELEASE_ALLOW_DIRTY=1 in the "
                        "environment of one build to make one anyway.")
  endif()
  if(kind STREQUAL "release")
    git_lines(${source_dir} tags tag --points-at HEAD)
    if(NOT "v${version}" IN_LIST tags)
      refuse("A release is made at the commit tagged v${version}, and this commit is not: "
                          "tag it with `git tag -a v${version} -m \"posneg ${version}\"`, or make a snapshot "
                          "(cmake --workflow --preset snapshot)")
    endif()
  endif()
endfunction()

# Stops, before anything is built, when the environment gives a release a
# signing key and a tool that signs with it or checks the signature is
# missing (gpg and gpgv; minisign).
function(check_signers kind)
  if(NOT kind STREQUAL "release")
    return()
  endif()
  set(needed "")
  if(NOT "$ENV{POSNEG_RELEASE_GPG_KEY}" STREQUAL "")
    list(APPEND needed POSNEG_RELEASE_GPG_KEY=gpg=gnupg POSNEG_RELEASE_GPG_KEY=gpgv=gpgv)
  endif()
  if(NOT "$ENV{POSNEG_RELEASE_MINISIGN_KEY}" STREQUAL "")
    list(APPEND needed POSNEG_RELEASE_MINISIGN_KEY=minisign=minisign)
  endif()
  foreach(need IN LISTS needed)
    string(REPLACE "=" ";" need ${need})
    list(GET need 0 variable)
    list(GET need 1 tool)
    list(GET need 2 package)
    find_program(signer_${tool} ${tool})
    if(NOT signer_${tool})
      refuse("${variable} is set, and ${tool} is not found (Debian: ${package})")
    endif()
  endforeach()
endfunction()

# Stops unless a build's notices name the licence of every part it linked in.
function(check_notices notices)
  posneg_notices_complete(${notices} complete)
  if(NOT complete)
    message(FATAL_ERROR "${notices} is missing or lists parts whose licence is not known here: "
                        "add their project to cmake/modules/notices.cmake")
  endif()
endfunction()

# Makes folder anew and empty.
function(fresh_folder folder)
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
endfunction()

# Sets out_var to what folder holds, relative to it and sorted, each
# folder's own entry ending in /. (file(GLOB) would take a [ in the
# folder's path for a pattern.)
function(folder_entries folder out_var)
  posneg_lines(entries COMMAND find . -mindepth 1 ( -type d -printf "%P/\n" -o -printf "%P\n" )
               WORKING_DIRECTORY ${folder})
  list(SORT entries)
  set(${out_var} "${entries}" PARENT_SCOPE)
endfunction()

# Stops when the staged files are not those that the release's list names.
function(check_entries what expected actual)
  if(NOT "${expected}" STREQUAL "${actual}")
    list(JOIN expected "\n  " expected)
    list(JOIN actual "\n  " actual)
    message(FATAL_ERROR "${what} would hold\n  ${actual}\nand the release's list "
                        "(cmake/modules/release_files.cmake) says\n  ${expected}")
  endif()
endfunction()

# A gzipped tarball of the entries under stage, in order, with owner 0,
# modes 644 and 755, the one time, and no name or time in the gzip header.
function(pack_tarball stage epoch out entries)
  run(${stage} tar --create --format=ustar --no-recursion --owner=0 --group=0
      --numeric-owner --mode=a+rX,u+w,go-w --mtime=@${epoch} --file=${out}.tar -- ${entries})
  run(${stage} gzip -9 -n -f ${out}.tar)
  file(RENAME ${out}.tar.gz ${out})
endfunction()

# Windows: one folder of the program and what a user reads first, as text
# that Notepad shows: .txt names and CR LF line ends.
function(pack_zip source_dir program notices guide epoch folder stage out)
  check_notices(${notices})
  fresh_folder(${stage})
  set(inner ${stage}/${folder})
  file(MAKE_DIRECTORY ${inner})
  file(COPY_FILE ${program} ${inner}/posneg.exe)
  foreach(text ${guide}=README.txt debian/changelog=CHANGELOG.txt LICENSE=LICENSE.txt
               examples/selvadra.txt=selvadra.txt ${notices}=NOTICES.txt)
    string(REGEX MATCH "^(.*)=(.*)$" unused ${text})
    set(from ${CMAKE_MATCH_1})
    if(NOT IS_ABSOLUTE ${from})
      set(from ${source_dir}/${from})
    endif()
    file(READ ${from} content)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${inner}/${CMAKE_MATCH_2} "${content}")
  endforeach()
  folder_entries(${inner} entries)
  posneg_release_entries(zip "" expected)
  check_entries(${out} "${expected}" "${entries}")
  list(TRANSFORM entries PREPEND ${folder}/)
  foreach(entry IN LISTS entries)
    file(CHMOD ${stage}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  file(CHMOD ${stage}/${folder}/posneg.exe PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # zip has no option for the entries' time: it takes the files' own, as
  # local time, hence UTC; -X: no owner and no extra times.
  run(${stage} touch -d @${epoch} ${entries})
  file(REMOVE ${out})
  run(${stage} ${CMAKE_COMMAND} -E env TZ=UTC0 zip -X -D -9 -q ${out} ${entries})
  file(REMOVE_RECURSE ${stage})
endfunction()

# Windows Installer: the zip's files as it ships them, installed per
# machine into C:\Program Files\posneg\, whose folder goes on the system
# PATH. wixl builds it of template; msibuild adds the PATH entry, which
# wixl 0.101 has no element for (the Environment table and the actions
# that write and remove it), the upgrade of the same version, and the
# package code. The product code is made of the version, the package code
# of the content; wixl takes the summary's times from the clock and the
# cabinet's from the files, so it runs at the release's time under
# faketime, on files of that time: the same files give the same bytes.
function(pack_msi template zip version epoch stage out)
  fresh_folder(${stage})
  run(${stage} ${CMAKE_COMMAND} -E tar xf ${zip})
  get_filename_component(name ${zip} NAME)
  string(REGEX REPLACE "\\.zip$" "" folder ${name})
  set(files ${stage}/${folder})
  folder_entries(${files} entries)
  posneg_release_entries(msi "" expected)
  check_entries(${out} "${expected}" "${entries}")
  run(${files} touch -d @${epoch} ${entries})

  file(READ ${template} wxs)
  string(REGEX MATCH "UpgradeCode=\"([^\"]+)\"" unused "${wxs}")
  set(upgrade_code ${CMAKE_MATCH_1})
  posneg_msi_product_code(${template} ${version} product_code)
  # Windows Installer compares three numbers; a snapshot has its release's.
  string(REGEX MATCH "^[0-9]+\\.[0-9]+\\.[0-9]+" msi_version ${version})
  set(components "")
  set(component_refs "")
  foreach(entry IN LISTS entries)
    string(APPEND components "          <Component Id=\"${entry}\" Guid=\"*\" Win64=\"yes\">\n"
                             "            <File Id=\"${entry}\" Source=\"${entry}\" KeyPath=\"yes\"/>\n"
                             "          </Component>\n")
    string(APPEND component_refs "      <ComponentRef Id=\"${entry}\"/>\n")
  endforeach()
  set(publisher ${posneg_authors})
  set(description ${posneg_description})
  string(CONFIGURE "${wxs}" wxs @ONLY)
  file(WRITE ${stage}/posneg.wxs "${wxs}")

  # Appended to the system's PATH ([~] is what it held), and taken out of
  # it again when posneg is removed. (A ; in a list would part it: these
  # go to msibuild by name.)
  set(table "CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, `Value` CHAR(0) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)")
  set(path "INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`) VALUES ('PATH', '=-*PATH', '[~];[INSTALLDIR]', 'posneg.exe')")
  set(remove "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveEnvironmentStrings', 3300)")
  set(write "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteEnvironmentStrings', 5200)")
  # A snapshot has the number of the release it leads to, and a product
  # code of its own: each replaces the other, as AllowSameVersionUpgrades
  # would have it, which wixl 0.101 leaves out: the row made anew (its
  # Attributes are of its key) with 512 added, up to the version itself.
  set(older "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'")
  set(not_newer "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('{${upgrade_code}}', '${msi_version}', 513, 'WIX_UPGRADE_DETECTED')")
  set(content "${wxs}\n${table}\n${path}\n${remove}\n${write}\n${older}\n${not_newer}")
  foreach(entry IN LISTS entries)
    file(SHA256 ${files}/${entry} sum)
    string(APPEND content "\n${sum}  ${entry}")
  endforeach()
  string(SHA256 content_sum "${content}")
  string(UUID package_code NAMESPACE ${product_code} NAME ${content_sum} TYPE SHA1 UPPER)

  posneg_format_time(${epoch} "%Y-%m-%d %H:%M:%S" time)
  file(REMOVE ${out})
  run(${files} env TZ=UTC0 NO_FAKE_STAT=1 faketime -f "${time}" wixl --arch x64 -o ${stage}/posneg.msi
      ${stage}/posneg.wxs)
  execute_process(COMMAND msibuild posneg.msi -q "${table}" -q "${path}" -q "${remove}" -q "${write}"
                          -q "${older}" -q "${not_newer}" -s posneg "${posneg_authors}" "x64;1033" "{${package_code}}"
                  WORKING_DIRECTORY ${stage} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "msibuild could not add the PATH entry and the package code to ${out}: ${failed}")
  endif()
  file(COPY_FILE ${stage}/posneg.msi ${out})
  file(REMOVE_RECURSE ${stage})
endfunction()

# Linux: a build's install at prefix /, stripped, laid out so that
# unpacking it into a prefix installs it. Entries only for the files and
# for posneg's own folder: tar would give its modes and times to the
# prefix's folders.
function(pack_linux_tarball installed epoch folder stage out)
  fresh_folder(${stage})
  file(COPY ${installed}/ DESTINATION ${stage}/${folder})
  check_notices(${stage}/${folder}/share/doc/posneg/NOTICES)
  folder_entries(${stage}/${folder} entries)
  list(FILTER entries EXCLUDE REGEX "^(bin|share|share/doc|share/man|share/man/man1)/$")
  posneg_release_entries(tarball "" expected)
  check_entries(${out} "${expected}" "${entries}")
  list(TRANSFORM entries PREPEND ${folder}/)
  pack_tarball(${stage} ${epoch} ${out} "${entries}")
  file(REMOVE_RECURSE ${stage})
endfunction()

# A Debian package: dpkg-buildpackage -b on the source archive, unpacked
# in a folder of its own, in an environment of its own, so that nothing of
# the shell that runs the release changes its bytes (DEB_*FLAGS*,
# DEB_BUILD_OPTIONS, CC, a user's buildflags.conf). A foreign architecture
# is cross-built as Debian does. The .changes, the .buildinfo (it carries
# the build's date) and the -dbgsym package stay in WORK.
function(pack_deb archive folder version work arch cross epoch out)
  fresh_folder(${work})
  run(${work} tar -xzf ${archive})
  file(MAKE_DIRECTORY ${work}/home)
  set(build dpkg-buildpackage -b -us -uc)
  set(options "")
  if(cross)
    list(APPEND build -a ${arch} -Pcross,nocheck)
    set(options nocheck)
  endif()
  run(${work}/${folder} env -i PATH=/usr/bin:/bin HOME=${work}/home LC_ALL=C.UTF-8 TZ=UTC0
      SOURCE_DATE_EPOCH=${epoch} DEB_BUILD_OPTIONS=${options} ${build})
  file(COPY_FILE ${work}/posneg_${version}_${arch}.deb ${out})
endfunction()

# The source: the commit's files in one folder, or outside a checkout every
# file of the source folder but build trees. A snapshot's changelog gets
# an entry of its own, ahead of the newest release's, so that its Debian
# packages carry the snapshot's version.
function(pack_source source_dir version commit epoch folder stage out)
  posneg_source_files(${source_dir} TRUE sources)
  fresh_folder(${stage})
  foreach(source IN LISTS sources)
    get_filename_component(source_folder ${source} DIRECTORY)
    file(COPY ${source_dir}/${source} DESTINATION ${stage}/${folder}/${source_folder})
  endforeach()
  posneg_write_facts(${stage}/${folder} "${posneg_description}" "${MAINTAINER}")
  set(changelog ${stage}/${folder}/debian/changelog)
  posneg_changelog_entry(${changelog} newest unused)
  if(NOT newest STREQUAL version)
    file(READ ${changelog} releases)
    posneg_format_time(${epoch} "%a, %d %b %Y %H:%M:%S +0000" date)
    string(REGEX MATCH "\n -- ([^\n]*>)  " unused "${releases}")
    file(WRITE ${changelog} "posneg (${version}) UNRELEASED; urgency=medium\n\n"
               "  * A snapshot of commit ${commit}.\n\n -- ${CMAKE_MATCH_1}  ${date}\n\n${releases}")
  endif()
  rpm_recipe_of_changelog(${stage}/${folder}/rpm/posneg.spec ${changelog} ${version})
  folder_entries(${stage} entries)
  pack_tarball(${stage} ${epoch} ${out} "${entries}")
  file(REMOVE_RECURSE ${stage})
endfunction()

# The files that the source archive holds, one a line, into out, which is
# written only when they change.
function(write_source_list source_dir out)
  posneg_source_files(${source_dir} TRUE sources)
  list(JOIN sources "\n" listed)
  file(WRITE ${out}.new "${listed}\n")
  file(COPY_FILE ${out}.new ${out} ONLY_IF_DIFFERENT)
  file(REMOVE ${out}.new)
endfunction()

# What built the files made in the Debian 11 root, as a Debian .buildinfo
# says it: each file with its sum and size, then the root's packages as
# its record lists them.
function(write_buildinfo record dist version files out)
  set(text "Format: 1.0\nSource: posneg\nVersion: ${version}\nChecksums-Sha256:\n")
  foreach(file IN LISTS files)
    file(SHA256 ${dist}/${file} sum)
    file(SIZE ${dist}/${file} size)
    string(APPEND text " ${sum} ${size} ${file}\n")
  endforeach()
  file(READ ${record} packages)
  file(WRITE ${out} "${text}Build-Origin: Debian\nBuild-Path: /posneg/build\n${packages}")
endfunction()

# Takes out of folder every entry that is not one of files.
function(keep_only folder files)
  folder_entries(${folder} present)
  foreach(entry IN LISTS present)
    if(NOT entry IN_LIST files)
      file(REMOVE_RECURSE ${folder}/${entry})
    endif()
  endforeach()
endfunction()

# SHA256SUMS lists the release's files, and nothing else stays in its folder.
function(write_sums dist files)
  list(SORT files)
  set(sums "")
  foreach(file IN LISTS files)
    file(SHA256 ${dist}/${file} sum)
    string(APPEND sums "${sum}  ${file}\n")
  endforeach()
  keep_only(${dist} "${files}")
  file(WRITE ${dist}/SHA256SUMS "${sums}")
  message(STATUS "The release in ${dist}:\n${sums}")
endfunction()

# Sets out_var to debian/changelog's entries as an RPM %changelog: each
# entry's date, author and version-release, then its items.
function(rpm_changelog changelog out_var)
  file(STRINGS ${changelog} lines)
  set(text "")
  set(items "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^posneg \\(([^)]+)\\)")
      set(entry_version ${CMAKE_MATCH_1})
      set(items "")
    elseif(line MATCHES "^  \\* (.*)$")
      string(APPEND items "- ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^    (.*)$")
      string(APPEND items "  ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^ -- (.+ <[^>]+>)  ([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
      set(day ${CMAKE_MATCH_3})
      if(day LESS 10)
        set(day "0${day}")
      endif()
      string(APPEND text "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${day} ${CMAKE_MATCH_5} ${CMAKE_MATCH_1}"
                         " - ${entry_version}-1\n${items}\n")
    endif()
  endforeach()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Writes into the source archive's RPM recipe its version and, after its
# %changelog line, debian/changelog's entries, so that rpmbuild -ta on the
# archive needs nothing else. Written anew each time, so packing an
# archive's own source gives the same recipe.
function(rpm_recipe_of_changelog recipe changelog version)
  file(READ ${recipe} text)
  string(FIND "${text}" "\n%changelog\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${recipe} has no %changelog line")
  endif()
  math(EXPR at "${at} + 12")
  string(SUBSTRING "${text}" 0 ${at} text)
  string(REGEX REPLACE "\nVersion:( +)[^\n]*\n" "\nVersion:\\1${version}\n" text "${text}")
  rpm_changelog(${changelog} entries)
  file(WRITE ${recipe} "${text}${entries}")
endfunction()

# Runs rpmbuild with ARGN in work, a folder under /tmp, since rpm's scripts
# take a path whole that holds no blank, which rpmbuild sees at the path
# seen: work itself, or a fixed path that bubblewrap binds work to. The
# time is the release's, the files' times are clamped to it, the build
# host is fixed and the payloads' compressor too, none of which Debian's
# rpm does by itself; its HOME, with its database, is work's own. The
# packager is the release's maintainer, as a distribution's build system
# sets its own.
function(run_rpmbuild work seen epoch)
  set(wrap "")
  if(NOT seen STREQUAL work)
    set(wrap bwrap --dev-bind / / --tmpfs /tmp --bind ${work} ${seen} --chdir ${seen} --)
  endif()
  file(MAKE_DIRECTORY ${work}/home)
  # env by its path: bubblewrap's /tmp hides a PATH's folders there.
  execute_process(COMMAND ${wrap} /usr/bin/env -i PATH=/usr/bin:/bin HOME=${seen}/home LC_ALL=C.UTF-8 TZ=UTC0
          SOURCE_DATE_EPOCH=${epoch}
      rpmbuild --quiet --define "_topdir ${seen}/top" --define "_dbpath ${seen}/home/rpmdb"
      --define "use_source_date_epoch_as_buildtime 1" --define "clamp_mtime_to_source_date_epoch 1"
      --define "_buildhost posneg.build" --define "_binary_payload w9.xzdio"
      --define "_source_payload w9.xzdio" --define "packager ${MAINTAINER}" ${ARGN}
    WORKING_DIRECTORY ${work} RESULT_VARIABLE failed)
  if(failed)
    # A failed build leaves nothing in the /tmp that all share.
    file(REMOVE_RECURSE ${work})
    list(JOIN ARGN " " arguments)
    message(FATAL_ERROR "rpmbuild ${arguments}: ${failed}")
  endif()
endfunction()

# Sets out_var to what tells rpmbuild the project's address, where it has one.
function(rpm_homepage homepage out_var)
  set(address "")
  if(homepage)
    set(address --define "posneg_homepage ${homepage}")
  endif()
  set(${out_var} "${address}" PARENT_SCOPE)
endfunction()

# Stops unless the RPM made holds the entries that the release's list
# names for kind, then copies it to out.
function(take_rpm work made kind version out)
  # A file rpm can't read lists nothing, which the check refuses.
  posneg_lines(listed COMMAND rpm -qpl --nosignature --dbpath ${work}/home/rpmdb ${made} ERROR_QUIET RESULT failed)
  if(kind STREQUAL "rpm")
    list(TRANSFORM listed PREPEND .)
  endif()
  list(SORT listed)
  posneg_release_entries(${kind} "" expected ${version})
  check_entries(${out} "${expected}" "${listed}")
  file(COPY_FILE ${made} ${out})
  file(REMOVE_RECURSE ${work})
endfunction()

# Makes an RPM of installed, a Linux program's install, with rpmbuild -bb
# and the source archive's recipe, for an RPM architecture.
function(pack_rpm installed recipe version epoch arch homepage out)
  execute_process(COMMAND mktemp -d /tmp/posneg-rpm-XXXXXX OUTPUT_VARIABLE work
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(COPY ${installed}/ DESTINATION ${work}/install)
  file(COPY_FILE ${recipe} ${work}/posneg.spec)
  rpm_homepage("${homepage}" address)
  run_rpmbuild(${work} ${work} ${epoch} -bb --target ${arch} --define "posneg_install ${work}/install"
               ${address} ${work}/posneg.spec)
  take_rpm(${work} ${work}/top/RPMS/${arch}/posneg-${version}-1.${arch}.rpm rpm ${version} ${out})
endfunction()

# Makes the source RPM with rpmbuild -ts, as a packager makes it of the
# source archive: the archive and the recipe that it holds, owned by root
# with mode 644 whoever builds it, under whatever umask. Its header keeps
# the recipe as rpm expanded it, with rpm's folders in it: rpmbuild sees its
# work folder at one fixed path, and the number of jobs is fixed.
function(pack_source_rpm archive version epoch homepage out)
  execute_process(COMMAND mktemp -d /tmp/posneg-rpm-XXXXXX OUTPUT_VARIABLE work
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(name ${archive} NAME)
  file(COPY_FILE ${archive} ${work}/${name})
  set(seen /tmp/posneg-srpm)
  rpm_homepage("${homepage}" address)
  run_rpmbuild(${work} ${seen} ${epoch} -ts --define "_srcdefattr (0644,root,root)"
               --define "_smp_build_ncpus 1" ${address} ${seen}/${name})
  take_rpm(${work} ${work}/top/SRPMS/posneg-${version}-1.src.rpm srpm ${version} ${out})
endfunction()

# Signs SHA256SUMS as the command after the tool's name does, into
# signature, with the key that the environment's variable gives.
function(sign_with what variable key tool package signature)
  find_program(signer_${tool} ${tool})
  if(NOT signer_${tool})
    refuse("${variable} is set, and ${tool} is not found (Debian: ${package})")
  endif()
  execute_process(COMMAND ${signer_${tool}} ${ARGN}
                  INPUT_FILE /dev/null RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE says)
  if(failed)
    file(REMOVE ${signature})
    refuse("${tool} could not sign SHA256SUMS with ${key}:\n${says}")
  endif()
  get_filename_component(name ${signature} NAME)
  message(STATUS "Signed SHA256SUMS with the ${what} key ${key}: ${name}")
endfunction()

# Checks signature with the public key, where the source has it, by the
# command that follows; a signature that it refuses is removed.
function(published key signature)
  get_filename_component(name ${key} NAME)
  if(NOT EXISTS ${key})
    message(WARNING "doc/keys has no ${name}: users can't check ${signature} against the project's key")
    return()
  endif()
  execute_process(COMMAND ${ARGN} INPUT_FILE /dev/null RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE says)
  if(failed)
    file(REMOVE ${signature})
    refuse("The key that signed SHA256SUMS is not the project's doc/keys/${name}:\n${says}")
  endif()
endfunction()

# Signs DIST's SHA256SUMS as SHA256SUMS.asc (OpenPGP, detached and armored,
# with the secret key whose fingerprint POSNEG_RELEASE_GPG_KEY gives, in
# the GnuPG home that gpg finds, GNUPGHOME where set) and SHA256SUMS.minisig
# (minisign, with the secret key without a password at the path that
# POSNEG_RELEASE_MINISIGN_KEY gives). The keys come from the environment of
# the build that signs, and only their fingerprint and path are ever
# shown. Each new signature must verify with the project's public key in
# the source's doc/keys, where one is; without one, it says that users
# can't check it. A release without keys says it is unsigned; a snapshot
# and the tests' release are never signed. Signing again replaces both.
function(sign_sums kind dist version source_dir)
  set(sums ${dist}/SHA256SUMS)
  file(REMOVE ${sums}.asc ${sums}.minisig)
  set(gpg_key "$ENV{POSNEG_RELEASE_GPG_KEY}")
  set(minisign_key "$ENV{POSNEG_RELEASE_MINISIGN_KEY}")
  if(NOT kind STREQUAL "release")
    message(STATUS "SHA256SUMS is not signed: only a release is, never a ${kind}")
    return()
  endif()
  if(NOT gpg_key AND NOT minisign_key)
    message(WARNING "The release is unsigned, and no earlier build's signature is kept: "
                    "POSNEG_RELEASE_GPG_KEY and POSNEG_RELEASE_MINISIGN_KEY are not set")
    return()
  endif()
  if(gpg_key)
    # A fingerprint, never a name that gpg would take for another key.
    string(LENGTH "${gpg_key}" length)
    if(NOT gpg_key MATCHES "^[0-9A-Fa-f]+$" OR NOT length MATCHES "^(40|64)$")
      refuse("POSNEG_RELEASE_GPG_KEY must be the fingerprint of the signing key, 40 or 64 hex digits")
    endif()
    sign_with(OpenPGP POSNEG_RELEASE_GPG_KEY ${gpg_key} gpg gnupg ${sums}.asc
              --batch --yes --local-user ${gpg_key}! --armor --detach-sign --output ${sums}.asc ${sums})
    set(key ${source_dir}/doc/keys/posneg-release.gpg)
    published(${key} ${sums}.asc gpgv --keyring ${key} ${sums}.asc ${sums})
  else()
    message(WARNING "SHA256SUMS has no OpenPGP signature: POSNEG_RELEASE_GPG_KEY is not set")
  endif()
  if(minisign_key)
    if(NOT EXISTS "${minisign_key}")
      refuse("POSNEG_RELEASE_MINISIGN_KEY names ${minisign_key}, which is not there")
    endif()
    # Standard input is /dev/null: a key with a password fails at once.
    sign_with(minisign POSNEG_RELEASE_MINISIGN_KEY ${minisign_key} minisign minisign ${sums}.minisig
              -S -s ${minisign_key} -m ${sums} -x ${sums}.minisig -t "posneg ${version}: SHA256SUMS")
    set(key ${source_dir}/doc/keys/posneg-release.pub)
    published(${key} ${sums}.minisig minisign -V -q -p ${key} -m ${sums} -x ${sums}.minisig)
  else()
    message(WARNING "SHA256SUMS has no minisign signature: POSNEG_RELEASE_MINISIGN_KEY is not set")
  endif()
endfunction()

if(STEP STREQUAL "checks")
  check_release(${KIND} ${SOURCE_DIR} ${PROJECT_VERSION} ${EPOCH} "${COMMIT}")
  check_signers(${KIND})
  # What no build of this release made stays out of its folder.
  keep_only(${DIST} "${FILES}")
elseif(STEP STREQUAL "zip")
  # The texts of the unpacked source archive, whose changelog has a snapshot's entry.
  pack_zip(${TEXTS} ${PROGRAM} ${NOTICES} ${GUIDE} ${EPOCH} ${FOLDER} ${STAGE} ${OUT})
elseif(STEP STREQUAL "msi")
  pack_msi(${TEMPLATE} ${ZIP} ${VERSION} ${EPOCH} ${STAGE} ${OUT})
elseif(STEP STREQUAL "tarball")
  pack_linux_tarball(${INSTALLED} ${EPOCH} ${FOLDER} ${STAGE} ${OUT})
elseif(STEP STREQUAL "deb")
  pack_deb(${ARCHIVE} ${FOLDER} ${VERSION} ${WORK} ${ARCH} "${CROSS}" ${EPOCH} ${OUT})
elseif(STEP STREQUAL "source_list")
  write_source_list(${SOURCE_DIR} ${OUT})
elseif(STEP STREQUAL "source")
  pack_source(${SOURCE_DIR} ${VERSION} "${COMMIT}" ${EPOCH} ${FOLDER} ${STAGE} ${OUT})
elseif(STEP STREQUAL "buildinfo")
  write_buildinfo(${RECORD} ${DIST} ${VERSION} "${FILES}" ${OUT})
elseif(STEP STREQUAL "sums")
  write_sums(${DIST} "${FILES}")
elseif(STEP STREQUAL "rpm")
  pack_rpm(${INSTALLED} ${RECIPE} ${VERSION} ${EPOCH} ${ARCH} "${HOMEPAGE}" ${OUT})
elseif(STEP STREQUAL "srpm")
  pack_source_rpm(${ARCHIVE} ${VERSION} ${EPOCH} "${HOMEPAGE}" ${OUT})
elseif(STEP STREQUAL "sbom")
  posneg_sbom(${FILE} ${UNPACK} ${PURL_TYPE} ${ENTRY} ${MAP} ${BUILD_DIR} ${ADMINDIR} ${DISTRO} "${GLIBC}" ${VERSION}
              ${EPOCH} "${HOMEPAGE}" ${OUT})
elseif(STEP STREQUAL "sign")
  sign_sums(${KIND} ${DIST} ${VERSION} ${SOURCE_DIR})
elseif(STEP STREQUAL "authenticode_settings")
  posneg_authenticode_settings(${KIND} ${OUT})
elseif(STEP STREQUAL "authenticode")
  posneg_authenticode_sign(${SETTINGS} ${EPOCH} ${NAME} "${URL}" ${IN} ${OUT})
elseif(STEP STREQUAL "manifests")
  # Where the files will be published is the release environment's, as its keys are.
  posneg_manifests(${KIND} ${VERSION} "$ENV{POSNEG_DOWNLOAD_URL}" "${HOMEPAGE}" "${posneg_description}" ${EPOCH}
                   ${ZIP} ${ZIP_FOLDER} "${MSI}" "${MSI_PRODUCT_CODE}" ${OUT_DIR})
else()
  message(FATAL_ERROR "pack_release.cmake: no step '${STEP}'")
endif()
