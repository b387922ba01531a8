# The Windows Installer package: the zip's files (its entries) as it ships
# them, installed per machine into C:\Program Files\posneg\, whose folder
# goes on the system PATH; built by wixl of cmake/templates/posneg.wxs.in, finished
# by msibuild, and signed where the release has an Authenticode pair.
# Loaded by cmake/release/formats.cmake, whose functions it takes. Gives
# posneg_format_msi(), the step msi, posneg_tests_msi() and
# posneg_msi_product_code().
include_guard(GLOBAL)

# As msiextract unpacks it: the installed folder, posneg/, in a folder
# named as the whole file (without its ending, it is the zip's).
posneg_format(msi SCOPE target STEM posneg-{version}-{platform} ENDING .msi FOLDER {file} BUILD windows
  MADE_OF zip
  UNPACK msiextract -C . {path}
  PROGRAM posneg/posneg.exe NOTICES posneg/NOTICES.txt README posneg/README.txt
  CHANGELOG posneg/CHANGELOG.txt EXAMPLE posneg/selvadra.txt LICENSE posneg/LICENSE.txt
  PURL pkg:generic/posneg@{version} HARDENING pe CONTENTS none
  PACK posneg_pack_msi INPUTS TEMPLATE ICON FILE:ZIP STAGE OUT)

# Sets out_var to the MSI's ProductCode for a version: a name-based UUID
# under posneg's UpgradeCode, which template holds, so that each version
# has its own, the same wherever it is made.
function(posneg_msi_product_code template version out_var)
  file(READ ${template} wxs)
  string(REGEX MATCH "UpgradeCode=\"([^\"]+)\"" unused "${wxs}")
  string(UUID code NAMESPACE ${CMAKE_MATCH_1} NAME "posneg ${version}" TYPE SHA1 UPPER)
  set(${out_var} ${code} PARENT_SCOPE)
endfunction()

function(posneg_format_msi target build)
  posneg_record_field(posneg_build ${build} source source)
  posneg_record_field(posneg_release_file ${ARGN} path zip)
  posneg_msi_product_code(${release_source_dir}/cmake/templates/posneg.wxs.in ${release_version} code)
  # Made unsigned beside the release, then signed into it.
  posneg_format_file(msi ${target} BUILD ${build} MADE_OF ${ARGN} FOR "The ${target} MSI"
    TOOLS wixl msibuild faketime touch PACKAGES wixl msitools faketime coreutils
    PACKED ${release_work}/{file} COMMENT "Building {file} with wixl and msibuild"
    STEP TEMPLATE ${source}/cmake/templates/posneg.wxs.in ICON ${source}/cmake/icon/posneg.ico
         ZIP ${zip} STAGE ${release_work}/{folder}-stage
    FIELDS SAME_PROGRAM ${ARGN} MANIFEST msi PRODUCT_CODE "{${code}}" FILE_VAR msi)
  if(msi)
    posneg_authenticode_command(IN ${release_work}/${msi} OUT ${release_dist}/${msi} NAME posneg)
  endif()
endfunction()

# Its own tests: it carries the UpgradeCode of the MSIs already published
# (tests/scripts/msi_upgrade_code.sh), and it is installed with msiexec
# under Wine, upgraded, refused and removed (tests/scripts/msi_install.sh).
function(posneg_tests_msi file)
  posneg_record_fields(posneg_release_file ${file} "" path target version epoch same_program)
  posneg_find_tools(found FOR "The MSI's UpgradeCode check" TOOLS msiinfo PACKAGES msitools)
  if(found)
    posneg_release_test(msi.upgrade_code_${target} LABELS msi
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/msi_upgrade_code.sh ${path}
              ${PROJECT_SOURCE_DIR}/tests/fixtures/published_upgrade_code.txt)
  endif()
  posneg_need_tools(FOR "The MSI's check" TOOLS msiinfo wine wineserver PACKAGES msitools wine wine64)
  # The zip it is made of.
  posneg_record_field(posneg_release_file ${same_program} path zip)
  posneg_record_field(posneg_format zip entries entries)
  string(REPLACE "{version}" "${version}" entries "${entries}")
  posneg_release_test(msi.install_${target} LABELS msi TIMEOUT 600
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/msi_install.sh ${posneg_tool_wine} ${posneg_tool_wineserver}
            ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/doc/guide.md ${path}
            ${zip} ${epoch} ${version}
            $<TARGET_FILE:posneg> ${CMAKE_BINARY_DIR}/msi-${target} ${entries})
endfunction()

# The zip's files, installed per machine into C:\Program Files\posneg\,
# whose folder goes on the system PATH, with icon, posneg.exe's, and the
# project's address, homepage, where it has one, in its entry of Apps &
# features. wixl builds it of template;
# msibuild adds the PATH entry, which wixl 0.101 has no element for (the
# Environment table and the actions that write and remove it), the upgrade
# of the same version, and the package code. The product code is made of
# the version, the package code of the content; wixl takes the summary's
# times from the clock and the cabinet's from the files, so it runs at the
# release's time under faketime, on files of that time: the same files
# give the same bytes.
function(posneg_pack_msi)
  set(version ${release_version})
  set(homepage "${release_homepage}")
  posneg_fresh_folder(${stage})
  # For Apps & features, at a path that names no folder of this machine.
  file(COPY_FILE ${icon} ${stage}/posneg.ico)
  posneg_run(${stage} ${CMAKE_COMMAND} -E tar xf ${zip})
  get_filename_component(folder ${zip} NAME_WLE)
  set(files ${stage}/${folder})
  posneg_folder_entries(${files} entries)
  posneg_check_entries(${out} zip "" "${entries}")
  posneg_run(${files} touch -d @${release_epoch} ${entries})

  file(READ ${template} wxs)
  string(REGEX MATCH "UpgradeCode=\"([^\"]+)\"" unused "${wxs}")
  set(upgrade_code ${CMAKE_MATCH_1})
  posneg_msi_product_code(${template} ${version} product_code)
  # Windows Installer compares three numbers; a snapshot has its release's.
  string(REGEX MATCH "^[0-9]+\\.[0-9]+\\.[0-9]+" msi_version ${version})
  set(components "")
  set(component_refs "")
  set(sums "")
  foreach(entry IN LISTS entries)
    string(APPEND components "          <Component Id=\"${entry}\" Guid=\"*\" Win64=\"yes\">\n"
                             "            <File Id=\"${entry}\" Source=\"${entry}\" KeyPath=\"yes\"/>\n"
                             "          </Component>\n")
    string(APPEND component_refs "      <ComponentRef Id=\"${entry}\"/>\n")
    file(SHA256 ${files}/${entry} sum)
    string(APPEND sums "\n${sum}  ${entry}")
  endforeach()
  posneg_fact(publisher publisher)
  posneg_fact(description description)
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
  string(SHA256 content_sum "${wxs}\n${table}\n${path}\n${remove}\n${write}\n${older}\n${not_newer}${sums}")
  string(UUID package_code NAMESPACE ${product_code} NAME ${content_sum} TYPE SHA1 UPPER)

  posneg_format_time(${release_epoch} "%Y-%m-%d %H:%M:%S" time)
  file(REMOVE ${out})
  posneg_run(${files} env TZ=UTC0 NO_FAKE_STAT=1 faketime -f "${time}" wixl --arch x64 -o ${stage}/posneg.msi
      ${stage}/posneg.wxs)
  execute_process(COMMAND msibuild posneg.msi -q "${table}" -q "${path}" -q "${remove}" -q "${write}"
                          -q "${older}" -q "${not_newer}" -s posneg "${publisher}" "x64;1033" "{${package_code}}"
                  WORKING_DIRECTORY ${stage} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "msibuild could not add the PATH entry and the package code to ${out}: ${failed}")
  endif()
  file(COPY_FILE ${stage}/posneg.msi ${out})
  file(REMOVE_RECURSE ${stage})
endfunction()
