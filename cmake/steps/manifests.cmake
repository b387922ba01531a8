# The manifests that winget and Scoop install posneg with, for the release
# as it will be published: POSNEG_DOWNLOAD_URL in the release's environment
# is the folder's URL, {version} where the version stands. Its step
# manifests (cmake/release/steps.cmake) runs
#
#   posneg_manifests(kind version download_url homepage description epoch
#                    zip zip_folder msi msi_product_code out_dir)
#
# into out_dir/winget/ (winget's multi-file manifest, ManifestVersion
# 1.10.0, in the folders of winget's community repository) and
# out_dir/scoop/: bucket/posneg.json, as a Scoop bucket's repository holds
# it, and latest.txt, the version, for the folder above the versions'
# folders, where Scoop's checkver reads which version is the newest (none
# where the files are a GitHub release's: checkver asks GitHub for the
# newest). msi and msi_product_code are empty where the release has no
# MSI. A snapshot, whose files are not published, gets none.
#
#   posneg_download_url_refusal(kind download_url homepage out_var)
#
# sets out_var to why the manifests can't be made for the download URL and
# the project's address, or to ""; the release's checks ask it before
# anything is built.
#
# Written here because the release's tools have no YAML writer and
# winget's own (wingetcreate) runs on Windows alone; the few fields are
# written by rule, every string quoted.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/records.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../release/steps.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/facts.cmake)

# posneg's name in winget, Publisher.Package; its publisher is the facts'.
set(posneg_winget_publisher posneg)
set(posneg_winget_package posneg)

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

# Writes file only when its content changes, and adds it to the caller's
# written.
function(write_manifest file content)
  posneg_write_changed(${file} "${content}")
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

# Sets form_var to how Scoop's checkver finds the newest version of the
# files published at download_url: "github;REPOSITORY" for a GitHub
# release's files, whose newest release GitHub tells, else "folder;PARENT",
# PARENT the folder above the versions' folders, which holds latest.txt. A
# listing of PARENT would not do: checkver takes the first or the last
# match, in name order, where 1.9.0 comes after 1.10.0. Sets why_var to why
# the URL can't be published to, and form_var to "", where it can't.
function(download_url_form download_url form_var why_var)
  set(${form_var} "" PARENT_SCOPE)
  set(why "")
  set(form "")
  # https alone: winget and Scoop would fetch an http download unchecked
  # until the hash, and Scoop's autoupdate takes a new hash from that folder.
  if(NOT download_url MATCHES "^https://[^/]+/(.*/)?[^/]*{version}[^/]*/(.*/)?$")
    set(why "it must be the https URL of a folder, ending in /, with {version} in its path where the "
            "version stands")
  elseif(download_url MATCHES "^https://github\\.com/")
    if(download_url MATCHES "^https://github\\.com/([^/]+/[^/]+)/releases/download/v?{version}/$")
      set(form "github;https://github.com/${CMAKE_MATCH_1}")
    else()
      set(why "on github.com the files are a release's, https://github.com/OWNER/REPOSITORY/releases/download/"
              "v{version}/ (or {version} for a tag without the v), whose tag Scoop's checkver reads off the "
              "newest release")
    endif()
  elseif(download_url MATCHES "/-/releases/")
    set(why "a GitLab release's folder has no place for the file that tells Scoop's checkver the newest "
            "version: publish the files in a web server's folder, or as a GitHub release's")
  else()
    string(REGEX MATCH "^(.*/)[^/]*{version}[^/]*/" unused "${download_url}")
    set(form "folder;${CMAKE_MATCH_1}")
  endif()
  string(JOIN "" why ${why})
  set(${form_var} "${form}" PARENT_SCOPE)
  set(${why_var} "${why}" PARENT_SCOPE)
endfunction()

function(posneg_download_url_refusal kind download_url homepage out_var)
  set(${out_var} "" PARENT_SCOPE)
  if(kind STREQUAL "snapshot" OR download_url STREQUAL "")
    return()
  endif()
  download_url_form("${download_url}" form why)
  if(why)
    set(${out_var} "POSNEG_DOWNLOAD_URL is ${download_url}: ${why}" PARENT_SCOPE)
  elseif(NOT homepage)
    # Scoop's manifest gives the project's address as its homepage.
    string(CONCAT why "POSNEG_DOWNLOAD_URL is set, and the project has no address (the Homepage of "
                  "debian/control), which Scoop's manifest gives as its homepage: give the address, or make the "
                  "release without POSNEG_DOWNLOAD_URL")
    set(${out_var} "${why}" PARENT_SCOPE)
  endif()
endfunction()

# Sets out_var to the URL of LICENSE at the release's tag where the
# project's address is a repository of GitHub, GitLab or Codeberg, whose
# addresses of a file are known; else to "", since none can be made up.
function(licence_url homepage version out_var)
  set(url "")
  string(REGEX REPLACE "/$" "" repository "${homepage}")
  if(repository MATCHES "^https://github\\.com/[^/]+/[^/]+$")
    set(url "${repository}/blob/v${version}/LICENSE")
  elseif(repository MATCHES "^https://gitlab\\.com/[^/]+/[^/]+$")
    set(url "${repository}/-/blob/v${version}/LICENSE")
  elseif(repository MATCHES "^https://codeberg\\.org/[^/]+/[^/]+$")
    set(url "${repository}/src/tag/v${version}/LICENSE")
  endif()
  set(${out_var} "${url}" PARENT_SCOPE)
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
      set(level NOTICE)
    endif()
    message(${level} "No winget or Scoop manifest is made: POSNEG_DOWNLOAD_URL, the URL of the folder the "
                    "release's files are published in, is not set")
    return()
  endif()
  posneg_download_url_refusal(${kind} "${download_url}" "${homepage}" why)
  if(why)
    remove_other_files(${out_dir} "")
    message(FATAL_ERROR "${why}")
  endif()
  download_url_form("${download_url}" form unused)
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
  # The zip installs for its user alone, the MSI for every user of the machine.
  set(installers "- Architecture: x64\n  InstallerType: zip\n  Scope: user\n  NestedInstallerType: portable\n"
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
    string(APPEND installers "- Architecture: x64\n  InstallerType: msi\n  Scope: machine\n  InstallerUrl: ${msi_url}\n"
                             "  InstallerSha256: '${msi_sum}'\n  ProductCode: '${msi_product_code}'\n")
  endif()
  string(JOIN "" installers ${installers})
  string(CONCAT installer "${schema}.installer.1.10.0.schema.json\n${head}ReleaseDate: '${release_date}'\n"
                "Installers:\n${installers}ManifestType: installer\n${tail}")
  write_manifest(${folder}/${id}.installer.yaml "${installer}")

  posneg_fact(publisher publisher)
  yaml_string("${publisher}" publisher)
  posneg_licence_id(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../LICENSE licence)
  yaml_string("${description}" short_description)
  # The project's address is the publisher's and the package's; the
  # licence's, where the address is a repository, LICENSE at the tag.
  set(publisher_url "")
  set(package_url "")
  set(licence_lines "License: ${licence}\n")
  if(homepage)
    yaml_string("${homepage}" yaml_homepage)
    set(publisher_url "PublisherUrl: ${yaml_homepage}\n")
    set(package_url "PackageUrl: ${yaml_homepage}\n")
    licence_url("${homepage}" ${version} url)
    if(url)
      yaml_string("${url}" url)
      string(APPEND licence_lines "LicenseUrl: ${url}\n")
    else()
      message(STATUS "winget's manifest names no LicenseUrl: the project's address, ${homepage}, is no "
                     "repository of GitHub, GitLab or Codeberg, whose LICENSE's address is known")
    endif()
  endif()
  string(CONCAT locale "${schema}.defaultLocale.1.10.0.schema.json\n${head}PackageLocale: en-US\n"
                "Publisher: ${publisher}\n${publisher_url}PackageName: posneg\n${package_url}${licence_lines}"
                "ShortDescription: ${short_description}\nMoniker: posneg\nManifestType: defaultLocale\n${tail}")
  write_manifest(${folder}/${id}.locale.en-US.yaml "${locale}")

  # Scoop: the zip alone, in a bucket, with the project's address as its
  # homepage, which Scoop's buckets require.
  # checkver finds the newest version (download_url_form()); autoupdate
  # takes the sum of its zip from that version's SHA256SUMS.
  list(GET form 0 checkver_form)
  list(GET form 1 checkver_from)
  if(checkver_form STREQUAL "github")
    json_string("${checkver_from}" repository)
    set(checkver "{\n        \"github\": ${repository}\n    }")
  else()
    set(latest ${scoop_dir}/latest.txt)
    write_manifest(${latest} "${version}\n")
    json_string("${checkver_from}latest.txt" latest_url)
    set(checkver "{\n        \"url\": ${latest_url},\n        \"regex\": \"^([\\\\d.]+)\"\n    }")
  endif()
  string(REPLACE "{version}" "$version" update_url "${download_url}")
  string(REPLACE "${version}" "$version" update_zip "${zip_name}")
  string(REPLACE "${version}" "$version" update_folder "${zip_folder}")
  set(zip_url "${folder_url}${zip_name}")
  set(update_url "${update_url}${update_zip}")
  foreach(text IN ITEMS version description homepage zip_url zip_folder update_url update_folder)
    json_string("${${text}}" ${text})
  endforeach()
  write_manifest(${scoop_dir}/bucket/posneg.json "{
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
    \"checkver\": ${checkver},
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
  set(where "The winget manifest: ${folder}\nThe Scoop bucket's manifest: ${scoop_dir}/bucket/posneg.json")
  if(latest)
    string(APPEND where "\nFor ${checkver_from}latest.txt, which tells Scoop the newest version: ${latest}")
  endif()
  message(STATUS "${where}")
endfunction()

# The step: where the files will be published is the release
# environment's, as its keys are; the description is the facts'.
function(posneg_manifests_step)
  posneg_fact(description description)
  posneg_manifests(${release_kind} ${release_version} "$ENV{POSNEG_DOWNLOAD_URL}" "${release_homepage}"
                   "${description}" ${release_epoch} ${zip} ${zip_folder} "${msi}" "${msi_product_code}"
                   ${out_dir})
endfunction()
posneg_step(manifests FUNCTION posneg_manifests_step INPUTS ZIP ZIP_FOLDER MSI MSI_PRODUCT_CODE OUT_DIR)

# Sets COMMAND_VAR to the manifests' step for the files whose records
# name them (MANIFEST zip or msi), or to "" where the release has no zip.
function(posneg_manifests_command)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "COMMAND_VAR;OUT_DIR" "")
  foreach(field zip_path zip_folder msi_path msi_product_code)
    set(${field} "")
  endforeach()
  posneg_release_files(files)
  foreach(file IN LISTS files)
    posneg_release_field(${file} manifest manifest)
    if(manifest)
      posneg_release_fields(${file} ${manifest}_ path folder product_code)
    endif()
  endforeach()
  set(command "")
  if(zip_path)
    posneg_step_line(manifests COMMAND_VAR command ZIP ${zip_path} ZIP_FOLDER ${zip_folder} MSI "${msi_path}"
                     MSI_PRODUCT_CODE "${msi_product_code}" OUT_DIR ${arg_OUT_DIR})
  endif()
  set(${arg_COMMAND_VAR} "${command}" PARENT_SCOPE)
endfunction()
