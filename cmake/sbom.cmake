# The software bill of materials of a release file that holds a program: a
# CycloneDX 1.6 JSON document, FILE.cdx.json. It is made from the same read
# of the link's map as the program's NOTICES (notices_claimed()), so the
# two name the same projects and parts: posneg itself, with the SHA-256 of
# the program as the file ships it; each project whose parts the link put
# into the program, with its licence as an SPDX expression and the version
# of the Debian package that the linked files came from; and for a Debian
# package, the packages it depends on. No time but the release's, and a
# serial number made of the content: the same release gives the same bytes.
# No generator of the field reads a link map, nor a zip's posneg.exe built
# on another machine; this one has that single job.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/notices.cmake)

# Sets out_var to value as a JSON string.
function(json_quote value out_var)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  set(${out_var} "\"${value}\"" PARENT_SCOPE)
endfunction()

# Sets name_var, version_var and arch_var to the Debian package of the
# database admindir that owns file, and its version and architecture; to
# empty where none does.
function(owning_package admindir file name_var version_var arch_var)
  get_filename_component(file "${file}" ABSOLUTE)
  set(name "")
  set(version "")
  set(arch "")
  execute_process(COMMAND dpkg-query --admindir=${admindir} -S ${file}
                  OUTPUT_VARIABLE owners RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND owners MATCHES "^([^:, ]+(:[a-z0-9]+)?): ")
    set(name ${CMAKE_MATCH_1})
    execute_process(COMMAND dpkg-query --admindir=${admindir} -W "-f=\${Version} \${Architecture}" ${name}
                    OUTPUT_VARIABLE found RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND found MATCHES "^([^ ]+) ([^ ]+)$")
      set(version ${CMAKE_MATCH_1})
      set(arch ${CMAKE_MATCH_2})
      string(REGEX REPLACE ":.*" "" name ${name})
    endif()
  endif()
  set(${name_var} "${name}" PARENT_SCOPE)
  set(${version_var} "${version}" PARENT_SCOPE)
  set(${arch_var} "${arch}" PARENT_SCOPE)
endfunction()

# Sets out_var to a package's purl, pkg:TYPE/NAMESPACE/NAME[@VERSION]?QUALIFIERS,
# its name and version with + and : percent-encoded.
function(package_url type namespace name version qualifiers out_var)
  foreach(part name version)
    string(REPLACE "+" "%2B" ${part} "${${part}}")
    string(REPLACE ":" "%3A" ${part} "${${part}}")
  endforeach()
  set(purl "pkg:${type}/${namespace}/${name}")
  if(version)
    string(APPEND purl "@${version}")
  endif()
  set(${out_var} "${purl}?${qualifiers}" PARENT_SCOPE)
endfunction()

# Writes out, the SBOM of release_file (of kind zip, msi, tarball, deb or rpm), whose
# program is at program_entry in it and was linked with map_file, its own
# parts made in build_dir; admindir is the dpkg database that owns the
# toolchain's files, of the Debian release distro (its code name: bookworm).
function(posneg_sbom release_file kind program_entry map_file build_dir admindir distro version epoch out)
  # The program as the file ships it.
  get_filename_component(name ${release_file} NAME)
  set(program ${out}.program)
  if(kind STREQUAL "zip")
    set(extract COMMAND unzip -p ${release_file} ${program_entry})
  elseif(kind STREQUAL "msi")
    # msiextract writes only into a folder.
    file(REMOVE_RECURSE ${out}.files)
    execute_process(COMMAND msiextract -C ${out}.files ${release_file} OUTPUT_QUIET)
    set(extract COMMAND ${CMAKE_COMMAND} -E cat ${out}.files/${program_entry})
  elseif(kind STREQUAL "tarball")
    set(extract COMMAND tar -xOzf ${release_file} ${program_entry})
  elseif(kind STREQUAL "rpm")
    set(extract COMMAND rpm2cpio ${release_file} COMMAND cpio --quiet -i --to-stdout ./${program_entry})
  else()
    set(extract COMMAND dpkg-deb --fsys-tarfile ${release_file} COMMAND tar -xO ./${program_entry})
  endif()
  execute_process(${extract} OUTPUT_FILE ${program} RESULTS_VARIABLE results)
  file(SIZE ${program} size)
  if(NOT results MATCHES "^0(;0)*$" OR size EQUAL 0)
    message(FATAL_ERROR "${name} holds no ${program_entry}")
  endif()
  file(SHA256 ${program} program_sum)
  file(REMOVE_RECURSE ${program} ${out}.files)

  set(purl "pkg:generic/posneg@${version}")
  set(deb_arch "")
  if(kind STREQUAL "deb")
    execute_process(COMMAND dpkg-deb -f ${release_file} Architecture OUTPUT_VARIABLE deb_arch
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    # posneg's own package, not one that Debian distributes.
    package_url(deb posneg posneg ${version} "arch=${deb_arch}" purl)
  elseif(kind STREQUAL "rpm")
    # rpm takes a [ in a path for a pattern: the file goes by its name alone.
    get_filename_component(folder ${release_file} DIRECTORY)
    execute_process(COMMAND rpm -qp --nosignature --qf "%{ARCH}" ${name} WORKING_DIRECTORY ${folder}
                    OUTPUT_VARIABLE rpm_arch RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR NOT rpm_arch MATCHES "^[a-z0-9_]+$")
      message(FATAL_ERROR "rpm tells no architecture of ${name}")
    endif()
    package_url(rpm posneg posneg ${version}-1 "arch=${rpm_arch}" purl)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP timestamp "%Y-%m-%dT%H:%M:%SZ" UTC)
  json_quote("posneg ${version}, as ${name} ships it" description)
  set(doc "{}")
  string(JSON doc SET "${doc}" bomFormat "\"CycloneDX\"")
  string(JSON doc SET "${doc}" specVersion "\"1.6\"")
  string(JSON doc SET "${doc}" version 1)
  string(JSON doc SET "${doc}" metadata "{\"timestamp\": \"${timestamp}\", \"component\": {
    \"type\": \"application\", \"bom-ref\": \"posneg\", \"name\": \"posneg\", \"version\": \"${version}\",
    \"description\": ${description}, \"licenses\": [{\"expression\": \"MIT\"}], \"purl\": \"${purl}\",
    \"hashes\": [{\"alg\": \"SHA-256\", \"content\": \"${program_sum}\"}]}}")

  # What the link put into the program, project by project, as NOTICES has it.
  notices_claimed(${map_file} ${build_dir})
  if(notices_unknown)
    message(FATAL_ERROR "${name}: the link took parts whose licence is not known: ${notices_unknown}")
  endif()
  set(components "")
  set(refs "")
  get_property(projects GLOBAL PROPERTY notice_projects)
  foreach(id IN LISTS projects)
    if(NOT notices_parts_${id})
      continue()
    endif()
    get_property(project_name GLOBAL PROPERTY notice_project_${id}_name)
    get_property(spdx GLOBAL PROPERTY notice_project_${id}_spdx)
    json_quote("${project_name}" project_name)
    list(JOIN notices_parts_${id} " " parts)
    set(component "{\"type\": \"library\", \"bom-ref\": \"linked-${id}\", \"name\": ${project_name},
      \"licenses\": [{\"expression\": \"${spdx}\"}],
      \"properties\": [{\"name\": \"posneg:linked-in\", \"value\": \"${parts}\"}]}")
    # The Debian packages that its linked files came from: the project's
    # version where it is one, else one component each within it.
    set(packages "")
    foreach(linked_file IN LISTS notices_files_${id})
      owning_package(${admindir} ${linked_file} package package_version package_arch)
      if(NOT package)
        continue()
      endif()
      if(NOT package IN_LIST packages)
        list(APPEND packages ${package})
        package_url(deb debian ${package} ${package_version} "arch=${package_arch}&distro=${distro}"
                    purl_of_${package})
        set(version_of_${package} ${package_version})
        set(files_of_${package} "")
      endif()
      get_filename_component(linked_name ${linked_file} NAME)
      list(APPEND files_of_${package} ${linked_name})
    endforeach()
    list(LENGTH packages package_count)
    if(package_count EQUAL 1)
      string(JSON component SET "${component}" version "\"${version_of_${packages}}\"")
      string(JSON component SET "${component}" purl "\"${purl_of_${packages}}\"")
    elseif(package_count GREATER 1)
      set(inner "")
      foreach(package IN LISTS packages)
        list(JOIN files_of_${package} " " linked_names)
        list(APPEND inner "{\"type\": \"library\", \"bom-ref\": \"linked-${id}-${package}\",
          \"name\": \"${package}\", \"version\": \"${version_of_${package}}\", \"purl\": \"${purl_of_${package}}\",
          \"properties\": [{\"name\": \"posneg:linked-from\", \"value\": \"${linked_names}\"}]}")
      endforeach()
      list(JOIN inner ", " inner)
      string(JSON component SET "${component}" components "[${inner}]")
    endif()
    list(APPEND components "${component}")
    list(APPEND refs "\"linked-${id}\"")
  endforeach()

  # A package's dependencies, as its Depends names them.
  if(kind STREQUAL "deb")
    execute_process(COMMAND dpkg-deb -f ${release_file} Depends OUTPUT_VARIABLE depends
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REPLACE ", " ";" depends "${depends}")
    foreach(dependency IN LISTS depends)
      if(NOT dependency MATCHES "^([a-z0-9.+-]+)( \\(([<>=]+) ([^)]+)\\))?$")
        message(FATAL_ERROR "${name}: a dependency not of one package: ${dependency}")
      endif()
      set(package ${CMAKE_MATCH_1})
      package_url(deb debian ${package} "" "arch=${deb_arch}&distro=${distro}" package_purl)
      # CycloneDX 1.6 has no version range for a component: the relation
      # stands as Depends words it.
      json_quote("${dependency}" words)
      set(component "{\"type\": \"library\", \"bom-ref\": \"depends-${package}\", \"name\": \"${package}\",
        \"purl\": \"${package_purl}\", \"scope\": \"required\",
        \"properties\": [{\"name\": \"posneg:debian-depends\", \"value\": ${words}}]}")
      list(APPEND components "${component}")
      list(APPEND refs "\"depends-${package}\"")
    endforeach()
  endif()
  list(JOIN components ", " components)
  list(JOIN refs ", " refs)
  string(JSON doc SET "${doc}" components "[${components}]")
  string(JSON doc SET "${doc}" dependencies "[{\"ref\": \"posneg\", \"dependsOn\": [${refs}]}]")

  # The serial number, a UUID of version 5's form made of the content.
  string(SHA256 sum "${doc}")
  string(SUBSTRING ${sum} 0 8 a)
  string(SUBSTRING ${sum} 8 4 b)
  string(SUBSTRING ${sum} 13 3 c)
  string(SUBSTRING ${sum} 16 1 variant)
  string(SUBSTRING ${sum} 17 3 d)
  string(SUBSTRING ${sum} 20 12 e)
  math(EXPR variant "(0x${variant} & 3) | 8" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" variant ${variant})
  string(TOLOWER ${variant} variant)
  string(JSON doc SET "${doc}" serialNumber "\"urn:uuid:${a}-${b}-5${c}-${variant}${d}-${e}\"")
  file(WRITE ${out} "${doc}\n")
endfunction()
