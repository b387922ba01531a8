# Packs the release into the build folder, the same bytes for the same
# sources whoever builds them, wherever and whenever: every entry gets the
# release's time, owner 0, fixed modes and a fixed order.
#
#   cmake -DCONFIG=BUILD/release_config-CONFIG.cmake -P pack_release.cmake
#
# CONFIG, written by release.cmake, names the builds, their programs and the
# tools.

cmake_minimum_required(VERSION 3.25)
include(${CONFIG})
include(${CMAKE_CURRENT_LIST_DIR}/release_time.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/notices.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/deb.cmake)

# Sets out_var to the lines that a command prints, run in folder; stops
# the release when the command fails.
function(command_lines out_var folder)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${folder} OUTPUT_VARIABLE lines RESULT_VARIABLE failed)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${failed}")
  endif()
  string(REGEX REPLACE "\n$" "" lines "${lines}")
  string(REPLACE "\n" ";" lines "${lines}")
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

function(run)
  command_lines(unused ${release_dir} ${ARGN})
endfunction()

# Sets out_var to what find lists under folder, relative to it and sorted;
# further arguments are find's tests. (file(GLOB) would take a [ in the
# folder's path for a pattern.)
function(list_entries folder out_var)
  command_lines(entries ${folder} ${FIND} . -mindepth 1 ${ARGN} -printf "%P\n")
  list(SORT entries)
  set(${out_var} "${entries}" PARENT_SCOPE)
endfunction()

# Whether the source folder is a git checkout that git will work in.
find_program(GIT git)
set(in_checkout FALSE)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${source_dir} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  file(REAL_PATH "${source_dir}" real_source)
  if(NOT failed AND top STREQUAL real_source)
    set(in_checkout TRUE)
  endif()
endif()

if(for_tests)
  posneg_release_time(${source_dir} epoch ${source_dir}/CMakeLists.txt)
else()
  posneg_release_time(${source_dir} epoch "")
endif()

# A release is what a commit holds: uncommitted changes would give other
# bytes under the same names.
if(in_checkout AND NOT for_tests AND NOT allow_dirty)
  execute_process(COMMAND ${GIT} -C ${source_dir} status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR changes)
    message(FATAL_ERROR "The source tree has uncommitted changes, so the release would not be "
                        "the commit's:\n${changes}\nCommit them, or configure with "
                        "-DPOSNEG_RELEASE_ALLOW_DIRTY=ON to make one anyway.")
  endif()
endif()

# Only this version's files stay in the release folder.
list_entries(${release_dir} old_files -maxdepth 1 -type f
             "(" -name "posneg-*.zip" -o -name "posneg-*.tar.gz" -o -name "posneg_*.deb" -o -name SHA256SUMS ")")
foreach(file IN LISTS old_files)
  file(REMOVE ${release_dir}/${file})
endforeach()

set(stage ${release_dir}/release-stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})

# Installs a build into DESTDIR/PREFIX, stripped when strip is 1. A user's
# own install has its record in install_manifest.txt, which this leaves as
# it was.
function(install_build binary_dir prefix destdir strip)
  set(manifest ${binary_dir}/install_manifest.txt)
  set(kept "")
  if(EXISTS ${manifest})
    file(READ ${manifest} kept)
  endif()
  run(${CMAKE_COMMAND} -E env DESTDIR=${destdir} ${CMAKE_COMMAND} -DCMAKE_INSTALL_PREFIX=${prefix}
      -DCMAKE_INSTALL_DO_STRIP=${strip} -P ${binary_dir}/cmake_install.cmake)
  if(kept STREQUAL "")
    file(REMOVE ${manifest})
  else()
    file(WRITE ${manifest} "${kept}")
  endif()
endfunction()

# Fixed modes, whatever the umask: 755 for folders and programs, 644 for
# the rest; and one time for every entry.
function(fix_entries folder)
  list_entries(${folder} programs -type f -perm /111)
  list_entries(${folder} entries)
  list(TRANSFORM programs PREPEND ${folder}/)
  list(TRANSFORM entries PREPEND ${folder}/)
  foreach(entry IN LISTS folder entries)
    if(IS_DIRECTORY ${entry} OR entry IN_LIST programs)
      file(CHMOD ${entry} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
           GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    else()
      file(CHMOD ${entry} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
  endforeach()
  run(${TOUCH} -h -d @${epoch} ${folder} ${entries})
endfunction()

# A gzipped tarball of the entries, in order, with no owner, one time, and
# no name or time in the gzip header.
function(pack_tarball folder tarball)
  run(${TAR} --create --format=ustar --sort=name --owner=0 --group=0 --numeric-owner
      --mtime=@${epoch} --directory=${folder} --file=${tarball}.tar ${ARGN})
  run(${GZIP} -9 -n ${tarball}.tar)
  file(RENAME ${tarball}.tar.gz ${tarball})
endfunction()

set(release_files "")
foreach(build IN LISTS release_builds)
  set(archive ${${build}_archive})
  string(REGEX REPLACE "\\.(zip|tar\\.gz)$" "" name ${archive})
  set(notices_title "posneg ${version}, ${name}: what the program holds of other projects")
  if(archive MATCHES "\\.zip$")
    # Windows: one folder of the program and what a user reads first.
    set(folder ${stage}/${name})
    file(COPY ${${build}_program} ${source_dir}/README.md ${source_dir}/LICENSE
         ${source_dir}/examples/selvadra.txt DESTINATION ${folder})
    posneg_notices(${source_dir} ${${build}_program}.map "${notices_title}" ${folder}/NOTICES.txt)
    fix_entries(${folder})
    # zip -X: no owner and no extra times; the entry times are local, hence UTC.
    list_entries(${folder} files -type f)
    list(TRANSFORM files PREPEND ${name}/)
    command_lines(unused ${stage} ${CMAKE_COMMAND} -E env TZ=UTC0 ${ZIP} -X -D -9 -q
                  ${release_dir}/${archive} ${files})
    list(APPEND release_files ${archive})
    continue()
  endif()

  # Linux: the install, laid out so that unpacking it into a prefix installs
  # it. The man page carries the release's time.
  set(folder ${stage}/${name})
  install_build(${${build}_binary_dir} / ${folder} 1)
  posneg_man_page(${source_dir} ${version} ${epoch} ${folder}/share/man/man1/posneg.1)
  posneg_notices(${source_dir} ${${build}_program}.map "${notices_title}"
                 ${folder}/share/doc/posneg/NOTICES)
  fix_entries(${folder})
  # Entries only for the files and for posneg's own folder: tar would give
  # its modes and times to folders of the prefix that are there already.
  list_entries(${folder} files -type f)
  list(TRANSFORM files PREPEND ${name}/)
  pack_tarball(${stage} ${release_dir}/${archive} --no-recursion ${files} ${name}/share/doc/posneg/)
  list(APPEND release_files ${archive})

  if(DEFINED ${build}_deb)
    # Not stripped: the package strips the program its own way.
    set(deb_stage ${stage}/${${build}_deb_arch})
    install_build(${${build}_binary_dir} /usr ${deb_stage} 0)
    posneg_man_page(${source_dir} ${version} ${epoch} ${deb_stage}/usr/share/man/man1/posneg.1)
    file(COPY ${folder}/share/doc/posneg/NOTICES DESTINATION ${deb_stage}/usr/share/doc/posneg)
    # The changelog's newest entry is this version's, with the release's time.
    posneg_format_time(${epoch} "%a, %d %b %Y %H:%M:%S +0000" date)
    file(READ ${source_dir}/doc/changelog changelog)
    string(REPLACE "@RELEASE_DATE@" "${date}" changelog "${changelog}")
    file(WRITE ${deb_stage}.changelog "${changelog}")
    # The build's own strip, which knows its architecture.
    file(STRINGS ${${build}_binary_dir}/CMakeCache.txt strip REGEX "^CMAKE_STRIP:")
    string(REGEX REPLACE "^[^=]*=" "" strip "${strip}")
    posneg_deb(STAGE ${deb_stage} ARCH ${${build}_deb_arch} VERSION ${version} EPOCH ${epoch}
               CHANGELOG ${deb_stage}.changelog LICENSE ${source_dir}/LICENSE STRIP "${strip}"
               OUT ${release_dir}/${${build}_deb})
    list(APPEND release_files ${${build}_deb})
  endif()
endforeach()

# The source: the commit's files in one folder, or outside a checkout every
# file of the source folder but build trees.
string(REGEX REPLACE "\\.tar\\.gz$" "" source_name ${source_archive})
if(in_checkout)
  command_lines(sources ${source_dir} ${GIT} -c core.quotepath=off ls-files)
else()
  list_entries(${source_dir} sources -type f)
  list_entries(${source_dir} caches -name CMakeCache.txt)
  list(FILTER sources EXCLUDE REGEX "^(build|\\.git)/")
  foreach(cache IN LISTS caches)
    get_filename_component(build_tree ${cache} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${build_tree}/")
  endforeach()
endif()
foreach(source IN LISTS sources)
  get_filename_component(source_folder ${source} DIRECTORY)
  file(COPY ${source_dir}/${source} DESTINATION ${stage}/${source_name}/${source_folder})
endforeach()
fix_entries(${stage}/${source_name})
pack_tarball(${stage} ${release_dir}/${source_archive} ${source_name})
list(APPEND release_files ${source_archive})

list(SORT release_files)
set(sums "")
foreach(file IN LISTS release_files)
  file(SHA256 ${release_dir}/${file} sum)
  string(APPEND sums "${sum}  ${file}\n")
endforeach()
file(WRITE ${release_dir}/SHA256SUMS "${sums}")
file(REMOVE_RECURSE ${stage})
message(STATUS "Release ${version} in ${release_dir}:\n${sums}")
