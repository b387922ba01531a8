# The manifests that winget and Scoop install posneg with, for the release
# as it will be published: POSNEG_DOWNLOAD_URL in the release's environment
# is the folder's URL, {version} where the version stands. Its step
# manifests (cmake/release/steps.cmake), of the inputs ZIP, ZIP_FOLDER,
# MSI, MSI_PRODUCT_CODE and OUT_DIR, writes them into out_dir/winget/ (winget's multi-file manifest, ManifestVersion
# 1.10.0, in the folders of winget's community repository) and
# out_dir/scoop/: bucket/posneg.json, as a Scoop bucket's repository holds
# it, and latest.txt, the version, for the folder above the versions'
# folders, where Scoop's checkver reads which version is the newest (none
# where the files are a GitHub release's: checkver asks GitHub for the
# newest). MSI and MSI_PRODUCT_CODE are empty where the release has no
# MSI. A snapshot, whose files are not published, gets none.
#
#   posneg_download_url_form(download_url homepage repository_var latest_var why_var)
#
# reads how Scoop finds the newest version of the files published at the
# download URL, and why no manifest can be made for it and the project's
# address; the release's checks ask it before anything is built.
#
# The manifests' fixed shape is in cmake/templates/ (winget*.yaml.in,
# scoop.json.in), each file written only when its content changes; their
# strings are quoted here, by YAML's and JSON's rules. Written here because winget's own writer (wingetcreate)
# runs on Windows alone, and Scoop's tools only update a manifest that a
# bucket already holds.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/records.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../release/steps.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../release/packing.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../plain/facts.cmake)

# posneg's name in winget, Publisher.Package; its publisher is the facts'.
set(posneg_winget_publisher posneg)
set(posneg_winget_package posneg)
set(posneg_manifest_templates ${CMAKE_CURRENT_LIST_DIR}/../templates)

# Sets how Scoop's checkver finds the newest version of the files
# published at download_url: repository_var to the GitHub repository's
# address, for a GitHub release's files, whose newest release GitHub tells,
# else latest_var to latest.txt's URL, in the folder above the versions'
# folders. A listing of that folder would not do: checkver takes the first
# or the last match, in name order, where 1.9.0 comes after 1.10.0. Sets
# why_var to why the manifests can't be made for the URL and the project's
# address homepage, or to "".
function(posneg_download_url_form download_url homepage repository_var latest_var why_var)
  set(why "")
  set(repository "")
  set(latest "")
  # https alone: winget and Scoop would fetch an http download unchecked
  # until the hash, and Scoop's autoupdate takes a new hash from that folder.
  if(NOT download_url MATCHES "^https://[^/]+/(.*/)?[^/]*{version}[^/]*/(.*/)?$")
    string(CONCAT why "it must be the https URL of a folder, ending in /, with {version} in its path where "
                  "the version stands")
  elseif(download_url MATCHES "^https://github\\.com/")
    if(download_url MATCHES "^https://github\\.com/([^/]+/[^/]+)/releases/download/v?{version}/$")
      set(repository "https://github.com/${CMAKE_MATCH_1}")
    else()
      string(CONCAT why "on github.com the files are a release's, https://github.com/OWNER/REPOSITORY/releases/"
                    "download/v{version}/ (or {version} for a tag without the v), whose tag Scoop's checkver "
                    "reads off the newest release")
    endif()
  elseif(download_url MATCHES "/-/releases/")
    string(CONCAT why "a GitLab release's folder has no place for the file that tells Scoop's checkver the "
                  "newest version: publish the files in a web server's folder, or as a GitHub release's")
  else()
    string(REGEX MATCH "^(.*/)[^/]*{version}[^/]*/" unused "${download_url}")
    set(latest "${CMAKE_MATCH_1}latest.txt")
  endif()
  if(why)
    set(why "POSNEG_DOWNLOAD_URL is ${download_url}: ${why}")
  elseif(NOT homepage)
    # Scoop's manifest gives the project's address as its homepage.
    string(CONCAT why "POSNEG_DOWNLOAD_URL is set, and the project has no address (the Homepage of "
                  "debian/control), which Scoop's manifest gives as its homepage: give the address, or make the "
                  "release without POSNEG_DOWNLOAD_URL")
  endif()
  set(${repository_var} "${repository}" PARENT_SCOPE)
  set(${latest_var} "${latest}" PARENT_SCOPE)
  set(${why_var} "${why}" PARENT_SCOPE)
endfunction()

# The step: where the files will be published is the release
# environment's, as its keys are; the description and the publisher are
# the facts'. Nothing is written where a refusal stands.
function(posneg_manifests_step)
  set(download_url "$ENV{POSNEG_DOWNLOAD_URL}")
  set(version ${release_version})
  set(homepage "${release_homepage}")
  set(level STATUS)
  string(REGEX REPLACE "[0-9A-F]" "0" guid_shape "${msi_product_code}")
  if(release_kind STREQUAL "snapshot")
    set(why "No winget or Scoop manifest: a snapshot is not published")
  elseif(download_url STREQUAL "")
    if(release_kind STREQUAL "release")
      set(level NOTICE)
    endif()
    string(CONCAT why "No winget or Scoop manifest is made: POSNEG_DOWNLOAD_URL, the URL of the folder the "
                  "release's files are published in, is not set")
  else()
    set(level FATAL_ERROR)
    posneg_download_url_form("${download_url}" "${homepage}" github_repository latest_url why)
    if(NOT why AND msi AND NOT guid_shape STREQUAL "{00000000-0000-0000-0000-000000000000}")
      set(why "The MSI's ProductCode is '${msi_product_code}', not a GUID in braces and capitals")
    endif()
  endif()
  # An earlier build's manifests are never taken for this one's: out_dir's
  # winget/ and scoop/ keep only what is written here.
  if(why)
    file(REMOVE_RECURSE ${out_dir}/winget ${out_dir}/scoop)
    message(${level} "${why}")
    return()
  endif()

  string(REPLACE "{version}" "${version}" folder_url "${download_url}")
  get_filename_component(zip_name ${zip} NAME)
  set(zip_url "${folder_url}${zip_name}")
  set(nested "${zip_folder}\\posneg.exe")
  file(SHA256 ${zip} zip_sum)
  string(TOUPPER ${zip_sum} zip_sum_upper)
  posneg_format_time(${release_epoch} "%Y-%m-%d" release_date)
  posneg_fact(description description)
  posneg_fact(publisher publisher)
  posneg_licence_id(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../LICENSE licence)
  # The project's address is the publisher's and the package's; the
  # licence's, where the address is a repository of a forge whose
  # addresses of a file are known, LICENSE at the tag (none is made up).
  string(REGEX REPLACE "/$" "" repository "${homepage}")
  set(licence_address "")
  if(repository MATCHES "^https://github\\.com/[^/]+/[^/]+$")
    set(licence_address "${repository}/blob/v${version}/LICENSE")
  elseif(repository MATCHES "^https://gitlab\\.com/[^/]+/[^/]+$")
    set(licence_address "${repository}/-/blob/v${version}/LICENSE")
  elseif(repository MATCHES "^https://codeberg\\.org/[^/]+/[^/]+$")
    set(licence_address "${repository}/src/tag/v${version}/LICENSE")
  elseif(homepage)
    message(STATUS "winget's manifest names no LicenseUrl: the project's address, ${homepage}, is no "
                   "repository of GitHub, GitLab or Codeberg, whose LICENSE's address is known")
  endif()
  # Scoop's checkver finds the newest version (posneg_download_url_form());
  # autoupdate takes the sum of its zip from that version's SHA256SUMS.
  string(REPLACE "{version}" "$version" update_url "${download_url}")
  string(REPLACE "${version}" "$version" update_zip "${zip_name}")
  string(REPLACE "${version}" "$version" update_folder "${zip_folder}")
  string(APPEND update_url "${update_zip}")
  foreach(text IN ITEMS version zip_url nested publisher description homepage licence_address)
    string(REPLACE "'" "''" yaml_${text} "${${text}}")
  endforeach()
  foreach(text IN ITEMS version description homepage zip_url zip_folder update_url update_folder github_repository
                        latest_url)
    string(REPLACE "\\" "\\\\" json_${text} "${${text}}")
    string(REPLACE "\"" "\\\"" json_${text} "${json_${text}}")
  endforeach()

  # winget: the version, the installers (the zip's for its user alone, the
  # MSI's for every user of the machine) and the default locale, in
  # manifests/LETTER/PUBLISHER/PACKAGE/VERSION/.
  set(id ${posneg_winget_publisher}.${posneg_winget_package})
  string(SUBSTRING ${posneg_winget_publisher} 0 1 letter)
  string(TOLOWER ${letter} letter)
  set(publisher_folder manifests/${letter}/${posneg_winget_publisher})
  set(winget_folder ${publisher_folder}/${posneg_winget_package}/${version})
  set(folder ${out_dir}/winget/${winget_folder})
  # What winget/ keeps: the folders down to the version's, and its files.
  set(winget_kept manifests/ manifests/${letter}/ ${publisher_folder}/ ${publisher_folder}/${posneg_winget_package}/
                  ${winget_folder}/)
  set(msi_installer "")
  if(msi)
    get_filename_component(msi_name ${msi} NAME)
    string(REPLACE "'" "''" yaml_msi_url "${folder_url}${msi_name}")
    file(SHA256 ${msi} msi_sum)
    string(TOUPPER ${msi_sum} msi_sum_upper)
    file(READ ${posneg_manifest_templates}/winget.msi_installer.yaml.in msi_installer)
    string(CONFIGURE "${msi_installer}" msi_installer @ONLY)
  endif()
  # Scoop: the zip alone, in a bucket, with the project's address as its
  # homepage, which Scoop's buckets require.
  set(checkver "\"github\": \"${json_github_repository}\"")
  set(scoop ${out_dir}/scoop)
  set(scoop_kept bucket/ bucket/posneg.json)
  set(where "The winget manifest: ${folder}\nThe Scoop bucket's manifest: ${scoop}/bucket/posneg.json")
  if(latest_url)
    set(checkver "\"url\": \"${json_latest_url}\",\n        \"regex\": \"^([\\\\d.]+)\"")
    list(APPEND scoop_kept latest.txt)
    posneg_write_changed(${scoop}/latest.txt "${version}\n")
    string(APPEND where "\nFor ${latest_url}, which tells Scoop the newest version: ${scoop}/latest.txt")
  endif()
  configure_file(${posneg_manifest_templates}/scoop.json.in ${scoop}/bucket/posneg.json @ONLY)
  foreach(manifest IN ITEMS .yaml .installer.yaml .locale.en-US.yaml)
    file(READ ${posneg_manifest_templates}/winget${manifest}.in text)
    string(CONFIGURE "${text}" text @ONLY)
    # A field without a value is left out: LicenseUrl, where the project's
    # address is no forge's repository.
    string(REGEX REPLACE "\n[A-Za-z]+: ''" "" text "${text}")
    posneg_write_changed(${folder}/${id}${manifest} "${text}")
    list(APPEND winget_kept ${winget_folder}/${id}${manifest})
  endforeach()
  posneg_keep_only(${out_dir}/winget "${winget_kept}")
  posneg_keep_only(${out_dir}/scoop "${scoop_kept}")
  message(STATUS "${where}")
endfunction()
posneg_step(manifests FUNCTION posneg_manifests_step INPUTS ZIP ZIP_FOLDER MSI MSI_PRODUCT_CODE OUT_DIR)
