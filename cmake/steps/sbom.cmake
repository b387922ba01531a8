# The software bill of materials of a release file that holds a program: a
# CycloneDX 1.6 JSON document, FILE.cdx.json. It is made from the same read
# of the link's map as the program's NOTICES (posneg_notices_linked()), so the
# two name the same projects and parts: posneg itself, with the SHA-256 of
# the program as the file ships it; each Debian package that the link took
# files from, with its version and purl, and within it each project whose
# parts came from those files, with its licence; what the program needs at
# run time (a package's Depends, or glibc); and the tools that made it. No
# time but the release's, and a serial number made of the content: the same
# release gives the same bytes. The document's fixed shape is
# cmake/templates/sbom.cdx.json.in.
# No generator of the field reads a link map, nor a zip's posneg.exe built
# on another machine; this one has that single job.
#
# Gives posneg_sbom(), the step sbom, which the formats' shared steps add
# (posneg_format_file() in cmake/release/format_file.cmake).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/notices.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/facts.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../release/steps.cmake)

# Sets out_var to value as a JSON string.
function(posneg_json_quote value out_var)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  set(${out_var} "\"${value}\"" PARENT_SCOPE)
endfunction()

# Sets out_var to value as a purl takes it, + and : percent-encoded.
function(posneg_purl_escape value out_var)
  string(REPLACE "+" "%2B" value "${value}")
  string(REPLACE ":" "%3A" value "${value}")
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# Sets out_var to the licence of a project of the notices table, as
# CycloneDX's "licenses". An expression carries no text, and a LicenseRef-
# is known by its text alone: an expression that names one is given as its
# licences, each of which holds (so AND alone), LicenseRef-NAME with the
# project's text NAME.txt, as NOTICES has it.
function(posneg_licence_choice spdx texts out_var)
  set(choice "{\"expression\": \"${spdx}\"}")
  if(spdx MATCHES "LicenseRef-")
    string(REPLACE " AND " ";" licences "${spdx}")
    set(choice "")
    foreach(licence IN LISTS licences)
      if(licence MATCHES "^LicenseRef-(.+)$")
        if(NOT "${CMAKE_MATCH_1}.txt" IN_LIST texts)
          message(FATAL_ERROR "${licence} has no text: cmake/notices/${CMAKE_MATCH_1}.txt is not its project's")
        endif()
        file(READ ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../notices/${CMAKE_MATCH_1}.txt text)
        string(STRIP "${text}" text)
        posneg_json_quote("${text}" text)
        list(APPEND choice "{\"license\": {\"name\": \"${licence}\",
          \"text\": {\"contentType\": \"text/plain\", \"content\": ${text}}}}")
      elseif(licence MATCHES "^[A-Za-z0-9.+-]+$")
        list(APPEND choice "{\"license\": {\"id\": \"${licence}\"}}")
      else()
        message(FATAL_ERROR "'${spdx}' names a LicenseRef- beside more than AND: it can't be given with its text")
      endif()
    endforeach()
    list(JOIN choice ", " choice)
  endif()
  set(${out_var} "[${choice}]" PARENT_SCOPE)
endfunction()

# The step: writes OUT, the SBOM of FILE, unpacked by the command UNPACK (its
# path as {path}), whose program is at ENTRY in what it unpacks
# into, and whose own component has the purl that PURL makes of {version},
# {purl_version} and {arch}, ARCH being its format's architecture; the
# program was linked with MAP, its own parts made in BUILD_DIR;
# ADMINDIR is the dpkg database that owns the toolchain's files, of the
# Debian release DISTRO (its code name: bookworm). DEPENDS is the command
# that prints the file's Debian Depends, where it has them; GLIBC is the
# oldest glibc that the program runs on, where it needs one and is no
# package of Debian's.
function(posneg_sbom)
  # The program as the file ships it.
  get_filename_component(name ${file} NAME)
  set(program ${out}.files/${entry})
  file(REMOVE_RECURSE ${out}.files)
  file(MAKE_DIRECTORY ${out}.files)
  posneg_file_command("${unpack}" ${file} unpack_command)
  execute_process(COMMAND ${unpack_command} WORKING_DIRECTORY ${out}.files RESULTS_VARIABLE results OUTPUT_QUIET)
  set(size 0)
  if(EXISTS ${program})
    file(SIZE ${program} size)
  endif()
  if(NOT results MATCHES "^0(;0)*$" OR size EQUAL 0)
    message(FATAL_ERROR "${name} holds no ${entry}")
  endif()
  file(SHA256 ${program} program_sum)
  file(REMOVE_RECURSE ${out}.files)

  posneg_purl_escape("${release_version}" purl_version)
  string(REPLACE "{version}" "${release_version}" purl "${purl}")
  string(REPLACE "{purl_version}" "${purl_version}" purl "${purl}")
  string(REPLACE "{arch}" "${arch}" purl "${purl}")
  posneg_format_time(${release_epoch} "%Y-%m-%dT%H:%M:%SZ" timestamp)
  posneg_json_quote("posneg ${release_version}, as ${name} ships it" description)
  posneg_licence_id(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../LICENSE licence)
  # What made it: this file, run by CMake, with dpkg's word on the packages.
  posneg_lines(said COMMAND dpkg-query --version)
  if(NOT said MATCHES "^[^;]* ([0-9]+\\.[0-9.]+)")
    message(FATAL_ERROR "dpkg-query --version tells no version")
  endif()
  set(dpkg_version ${CMAKE_MATCH_1})

  # What the link put into the program, as NOTICES has it, package by
  # package: one project may come from two (GCC's runtime), and one package
  # may hold several (MinGW-w64's).
  posneg_notices_linked(${map} ${build_dir} linked)
  posneg_notices_of("${linked}" "" unknown)
  if(unknown)
    message(FATAL_ERROR "${name}: the link took parts whose licence is not known: ${unknown}")
  endif()
  set(packages "")
  get_property(projects GLOBAL PROPERTY notice_projects)
  foreach(id IN LISTS projects)
    foreach(item IN LISTS linked)
      if(NOT item MATCHES "^${id}\\|([^|]*)\\|(.*)$")
        continue()
      endif()
      set(part "${CMAKE_MATCH_1}")
      set(linked_file "${CMAKE_MATCH_2}")
      # The Debian package of the database admindir that holds the file.
      string(MD5 file_key "${linked_file}")
      if(NOT DEFINED package_of_${file_key})
        execute_process(COMMAND dpkg-query --admindir=${admindir} -S ${linked_file}
                        OUTPUT_VARIABLE owners RESULT_VARIABLE failed ERROR_QUIET)
        if(failed OR NOT owners MATCHES "^([^:, ]+)(:[a-z0-9]+)?: ")
          message(FATAL_ERROR "${name}: no Debian package of ${admindir} holds ${linked_file}")
        endif()
        set(package_of_${file_key} ${CMAKE_MATCH_1})
        set(owner ${CMAKE_MATCH_1}${CMAKE_MATCH_2})
      endif()
      # A package's name is fit for a variable's.
      set(package ${package_of_${file_key}})
      if(NOT package IN_LIST packages)
        list(APPEND packages ${package})
        posneg_lines(found COMMAND dpkg-query --admindir=${admindir} -W "-f=\${Version} \${Architecture}" ${owner})
        string(REGEX MATCH "^([^ ]+) ([^ ]+)$" found "${found}")
        set(version_of_${package} "${CMAKE_MATCH_1}")
        posneg_purl_escape("${package}@${CMAKE_MATCH_1}" named)
        set(purl_of_${package} "pkg:deb/debian/${named}?arch=${CMAKE_MATCH_2}&distro=${distro}")
      endif()
      list(APPEND files_of_${package} ${linked_file})
      list(APPEND projects_of_${package} ${id})
      list(APPEND parts_of_${package}_${id} "${part}")
    endforeach()
  endforeach()
  set(components "")
  set(refs "")
  foreach(package IN LISTS packages)
    list(REMOVE_DUPLICATES projects_of_${package})
    list(REMOVE_DUPLICATES files_of_${package})
    set(inner "")
    foreach(id IN LISTS projects_of_${package})
      # The project's parts from this package's files.
      list(REMOVE_DUPLICATES parts_of_${package}_${id})
      list(JOIN parts_of_${package}_${id} " " parts)
      posneg_record_fields(notice_project ${id} project_ name spdx text)
      posneg_json_quote("${project_name}" project_name)
      posneg_licence_choice("${project_spdx}" "${project_text}" licences)
      list(APPEND inner "{\"type\": \"library\", \"bom-ref\": \"linked-${id}-${package}\",
        \"name\": ${project_name}, \"licenses\": ${licences},
        \"properties\": [{\"name\": \"posneg:linked-in\", \"value\": \"${parts}\"}]}")
    endforeach()
    list(JOIN inner ", " inner)
    list(JOIN files_of_${package} " " linked_files)
    list(APPEND components "{\"type\": \"library\", \"bom-ref\": \"package-${package}\", \"name\": \"${package}\",
      \"version\": \"${version_of_${package}}\", \"purl\": \"${purl_of_${package}}\",
      \"properties\": [{\"name\": \"posneg:linked-from\", \"value\": \"${linked_files}\"}],
      \"components\": [${inner}]}")
    list(APPEND refs "\"package-${package}\"")
  endforeach()

  # What the program needs at run time. CycloneDX 1.6 has no version range
  # for a component: each stands without a version, its range in vers.
  if(depends)
    # As the package's Depends words it.
    posneg_file_command("${depends}" ${file} depends)
    posneg_lines(depends COMMAND ${depends})
    string(REPLACE ", " ";" depends "${depends}")
    foreach(dependency IN LISTS depends)
      if(NOT dependency MATCHES "^([a-z0-9.+-]+)( \\(([<>=]+) ([^)]+)\\))?$")
        message(FATAL_ERROR "${name}: a dependency not of one package: ${dependency}")
      endif()
      set(package ${CMAKE_MATCH_1})
      set(range "*")
      if(CMAKE_MATCH_2)
        string(REPLACE "<<" "<" range "${CMAKE_MATCH_3}")
        string(REPLACE ">>" ">" range "${range}")
        string(APPEND range "${CMAKE_MATCH_4}")
      endif()
      posneg_purl_escape("${package}" named)
      posneg_json_quote("${dependency}" words)
      list(APPEND components "{\"type\": \"library\", \"bom-ref\": \"depends-${package}\", \"name\": \"${package}\",
        \"purl\": \"pkg:deb/debian/${named}?arch=${arch}&distro=${distro}\", \"scope\": \"required\",
        \"properties\": [{\"name\": \"posneg:version-range\", \"value\": \"vers:deb/${range}\"},
                         {\"name\": \"posneg:debian-depends\", \"value\": ${words}}]}")
      list(APPEND refs "\"depends-${package}\"")
    endforeach()
  elseif(glibc)
    # Any system's glibc, of no one distribution.
    list(APPEND components "{\"type\": \"library\", \"bom-ref\": \"requires-glibc\", \"name\": \"glibc\",
      \"purl\": \"pkg:generic/glibc\", \"scope\": \"required\",
      \"properties\": [{\"name\": \"posneg:version-range\", \"value\": \"vers:generic/>=${glibc}\"}]}")
    list(APPEND refs "\"requires-glibc\"")
  endif()
  list(JOIN components ", " components)
  list(JOIN refs ", " refs)

  # The document's fixed shape is the template's; CMake's JSON writer lays
  # it out, its keys in order.
  file(READ ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../templates/sbom.cdx.json.in doc)
  string(CONFIGURE "${doc}" doc @ONLY)
  string(JSON doc GET "[${doc}]" 0)
  if(release_homepage)
    posneg_json_quote("${release_homepage}" address)
    string(JSON doc SET "${doc}" metadata component externalReferences "[{\"type\": \"website\", \"url\": ${address}}]")
  endif()
  # The serial number, a UUID of version 5's form made of the content.
  string(SHA256 sum "${doc}")
  string(REGEX MATCH "^(........)(....).(...)(.)(...)(............)" sum ${sum})
  math(EXPR variant "0x${CMAKE_MATCH_4} & 3")
  string(SUBSTRING "89ab" ${variant} 1 variant)
  set(uuid "${CMAKE_MATCH_1}-${CMAKE_MATCH_2}-5${CMAKE_MATCH_3}-${variant}${CMAKE_MATCH_5}-${CMAKE_MATCH_6}")
  string(JSON doc SET "${doc}" serialNumber "\"urn:uuid:${uuid}\"")
  file(WRITE ${out} "${doc}\n")
endfunction()
posneg_step(sbom FUNCTION posneg_sbom INPUTS FILE:FILE UNPACK PURL ARCH DEPENDS ENTRY MAP BUILD_DIR ADMINDIR
                                            DISTRO GLIBC OUT)
