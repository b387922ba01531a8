# The manifests that winget and Scoop install posneg with, for the release
# as it will be published: POSNEG_DOWNLOAD_URL in the release's environment
# is the folder's URL, {version} where the version stands. Its step
# manifests (cmake/modules/steps.cmake) runs
#
#   posneg_manifests(kind version download_url homepage description epoch
#                    zip zip_folder msi msi_product_code out_dir)
#
# into out_dir/winget/ (winget's multi-file manifest, ManifestVersion
# 1.10.0, in the folders of winget's community repository) and
# out_dir/scoop/posneg.json. msi and msi_product_code are empty where the
# release has no MSI. A snapshot, whose files are not published, gets none.
#
# Written here because the release's tools have no YAML writer and
# winget's own (wingetcreate) runs on Windows alone; the few fields are
# written by rule, every string quoted.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/records.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/steps.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/facts.cmake)

# posneg's name in winget, Publisher.Package, and its publisher, the
# project's authors.
set(posneg_winget_publisher posneg)
set(posneg_winget_package posneg)
set(posneg_winget_publisher_name "${posneg_authors}")

# Sets out_var to text as a YAML string in single quotes.
function(yaml_string text out_var)
  string(REPLACE "'" "''" text "${text}")
  set(${out_var} "'${text}'" PARENT_SCOPE)
endfunction()

# Sets out_var to text as a JSON string.
function(json_string text out_var)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out_var} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Sets out_var to text as a regular expression that matches it alone.
function(regex_literal text out_var)
  string(REGEX REPLACE "([][\\\\.^$*+?(){}|])" "\\\\\\1" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Writes file only when its content changes, and adds it to the caller's
# written.
function(write_manifest file content)
  file(WRITE ${file}.new "${content}")
  file(COPY_FILE ${file}.new ${file} ONLY_IF_DIFFERENT)
  file(REMOVE ${file}.new)
  set(written ${written} ${file} PARENT_SCOPE)
endfunction()

# Removes from out_dir's winget/ and scoop/ every file but those written,
# and the folders left empty: an earlier build's manifests are never taken
# for this one's. (file(GLOB) would take a [ in the path for a pattern.)
function(remove_other_files out_dir written)
  foreach(folder IN ITEMS ${out_dir}/winget ${out_dir}/scoop)
    if(NOT IS_DIRECTORY ${folder})
      continue()
    endif()
    posneg_lines(files COMMAND find ${folder} -type f)
    foreach(file IN LISTS files)
      if(NOT file IN_LIST written)
        file(REMOVE ${file})
      endif()
    endforeach()
    execute_process(COMMAND find ${folder} -type d -empty -delete)
  endforeach()
endfunction()

function(posneg_manifests kind version download_url homepage description epoch zip zip_folder msi msi_product_code
                          out_dir)
  set(winget_dir ${out_dir}/winget)
  set(scoop_dir ${out_dir}/scoop)
  set(written "")
  if(kind STREQUAL "snapshot")
    remove_other_files(${out_dir} "")
    message(STATUS "No winget or Scoop manifest: a snapshot is not published")
    return()
  endif()
  if(download_url STREQUAL "")
    remove_other_files(${out_dir} "")
    set(level STATUS)
    if(kind STREQUAL "release")
      set(level WARNING)
    endif()
    message(${level} "No winget or Scoop manifest is made: POSNEG_DOWNLOAD_URL, the URL of the folder the "
                    "release's files are published in, is not set")
    return()
  endif()
  # {version} in the folder's path: checkver finds new versions in its parent.
  if(NOT download_url MATCHES "^https?://[^/]+/(.*/)?[^/]*{version}[^/]*/(.*/)?$")
    remove_other_files(${out_dir} "")
    message(FATAL_ERROR "POSNEG_DOWNLOAD_URL is ${download_url}: it must be the http or https URL of a folder, "
                        "ending in /, with {version} in its path where the version stands")
  endif()
  string(REPLACE "{version}" "${version}" folder_url "${download_url}")
  get_filename_component(zip_name ${zip} NAME)
  file(SHA256 ${zip} zip_sum)
  string(TOUPPER ${zip_sum} zip_sum_upper)
  posneg_format_time(${epoch} "%Y-%m-%d" release_date)

  # winget: the version, the installers and the default locale, in
  # manifests/LETTER/PUBLISHER/PACKAGE/VERSION/.
  set(id ${posneg_winget_publisher}.${posneg_winget_package})
  string(SUBSTRING ${posneg_winget_publisher} 0 1 letter)
  string(TOLOWER ${letter} letter)
  set(folder ${winget_dir}/manifests/${letter}/${posneg_winget_publisher}/${posneg_winget_package}/${version})
  yaml_string("${version}" yaml_version)
  set(head "PackageIdentifier: ${id}\nPackageVersion: ${yaml_version}\n")
  set(tail "ManifestVersion: 1.10.0\n")
  set(schema "# yaml-language-server: $schema=https://aka.ms/winget-manifest")
  write_manifest(${folder}/${id}.yaml
                 "${schema}.version.1.10.0.schema.json\n${head}DefaultLocale: en-US\nManifestType: version\n${tail}")

  yaml_string("${folder_url}${zip_name}" zip_url)
  yaml_string("${zip_folder}\\posneg.exe" nested)
  set(installers "- Architecture: x64\n  InstallerType: zip\n  NestedInstallerType: portable\n"
                 "  NestedInstallerFiles:\n  - RelativeFilePath: ${nested}\n    PortableCommandAlias: posneg\n"
                 "  InstallerUrl: ${zip_url}\n  InstallerSha256: '${zip_sum_upper}'\n")
  if(msi)
    set(lengths "")
    if(msi_product_code MATCHES "^{([0-9A-F]+)-([0-9A-F]+)-([0-9A-F]+)-([0-9A-F]+)-([0-9A-F]+)}$")
      foreach(group RANGE 1 5)
        string(LENGTH ${CMAKE_MATCH_${group}} length)
        string(APPEND lengths " ${length}")
      endforeach()
    endif()
    if(NOT lengths STREQUAL " 8 4 4 4 12")
      remove_other_files(${out_dir} "")
      message(FATAL_ERROR "The MSI's ProductCode is '${msi_product_code}', not a GUID in braces and capitals")
    endif()
    get_filename_component(msi_name ${msi} NAME)
    file(SHA256 ${msi} msi_sum)
    string(TOUPPER ${msi_sum} msi_sum)
    yaml_string("${folder_url}${msi_name}" msi_url)
    string(APPEND installers "- Architecture: x64\n  InstallerType: msi\n  InstallerUrl: ${msi_url}\n"
                             "  InstallerSha256: '${msi_sum}'\n  ProductCode: '${msi_product_code}'\n")
  endif()
  string(JOIN "" installers ${installers})
  string(CONCAT installer "${schema}.installer.1.10.0.schema.json\n${head}ReleaseDate: '${release_date}'\n"
                "Installers:\n${installers}ManifestType: installer\n${tail}")
  write_manifest(${folder}/${id}.installer.yaml "${installer}")

  yaml_string("${posneg_winget_publisher_name}" publisher)
  posneg_licence_id(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../LICENSE licence)
  yaml_string("${description}" short_description)
  set(urls "")
  if(homepage)
    yaml_string("${homepage}" yaml_homepage)
    set(urls "PackageUrl: ${yaml_homepage}\n")
  endif()
  string(CONCAT locale "${schema}.defaultLocale.1.10.0.schema.json\n${head}PackageLocale: en-US\n"
                "Publisher: ${publisher}\nPackageName: posneg\n${urls}License: ${licence}\n"
                "ShortDescription: ${short_description}\nMoniker: posneg\nManifestType: defaultLocale\n${tail}")
  write_manifest(${folder}/${id}.locale.en-US.yaml "${locale}")

  # Scoop: the zip alone. Its homepage is required by Scoop's buckets:
  # without the project's address, the release's folder stands there.
  if(NOT homepage)
    set(homepage ${folder_url})
  endif()
  # checkver reads the folder's parent for the newest version's folder;
  # autoupdate takes the sum of the new zip from that version's SHA256SUMS.
  string(REGEX MATCH "^(.*/)([^/]*{version}[^/]*)/" unused "${download_url}")
  set(parent ${CMAKE_MATCH_1})
  string(REPLACE "{version}" "POSNEGVERSION" segment "${CMAKE_MATCH_2}")
  regex_literal("${segment}" segment)
  string(REPLACE "POSNEGVERSION" "([\\d.]+)" segment "${segment}")
  set(checkver_regex "href=\"(?:\\./)?${segment}/\"")
  string(REPLACE "{version}" "$version" update_url "${download_url}")
  string(REPLACE "${version}" "$version" update_zip "${zip_name}")
  string(REPLACE "${version}" "$version" update_folder "${zip_folder}")
  set(zip_url "${folder_url}${zip_name}")
  set(update_url "${update_url}${update_zip}")
  foreach(text IN ITEMS version description homepage zip_url zip_folder parent checkver_regex update_url
                        update_folder)
    json_string("${${text}}" ${text})
  endforeach()
  write_manifest(${scoop_dir}/posneg.json "{
    \"version\": ${version},
    \"description\": ${description},
    \"homepage\": ${homepage},
    \"license\": \"${licence}\",
    \"architecture\": {
        \"64bit\": {
            \"url\": ${zip_url},
            \"hash\": \"${zip_sum}\",
            \"extract_dir\": ${zip_folder}
        }
    },
    \"bin\": \"posneg.exe\",
    \"checkver\": {
        \"url\": ${parent},
        \"regex\": ${checkver_regex},
        \"reverse\": true
    },
    \"autoupdate\": {
        \"architecture\": {
            \"64bit\": {
                \"url\": ${update_url},
                \"extract_dir\": ${update_folder},
                \"hash\": {
                    \"url\": \"$baseurl/SHA256SUMS\"
                }
            }
        }
    }
}
")
  remove_other_files(${out_dir} "${written}")
  message(STATUS "The winget manifest: ${folder}\nThe Scoop manifest: ${scoop_dir}/posneg.json")
endfunction()

# The step: where the files will be published is the release
# environment's, as its keys are; the description is the facts'.
function(posneg_manifests_step kind version homepage epoch zip zip_folder msi msi_product_code out_dir)
  posneg_manifests(${kind} ${version} "$ENV{POSNEG_DOWNLOAD_URL}" "${homepage}" "${posneg_description}" ${epoch}
                   ${zip} ${zip_folder} "${msi}" "${msi_product_code}" ${out_dir})
endfunction()
posneg_step(manifests FUNCTION posneg_manifests_step
            INPUTS KIND VERSION HOMEPAGE EPOCH ZIP ZIP_FOLDER MSI MSI_PRODUCT_CODE OUT_DIR)
