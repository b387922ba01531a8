# The user's documents and the program tell the same.

# The --version case expects the project's version and LICENSE's copyright.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright " LIMIT_COUNT 1)
target_compile_definitions(posneg_test PRIVATE
  POSNEG_VERSION="${PROJECT_VERSION}"
  POSNEG_COPYRIGHT="${copyright}")

# The guide, the man page and posneg --help name the same exit statuses.
add_test(NAME doc.same_statuses
  COMMAND ${CMAKE_COMMAND} -Dcheck=statuses -Dguide=${PROJECT_SOURCE_DIR}/doc/guide.md
          -Dman_page=${PROJECT_SOURCE_DIR}/doc/posneg.1.in -Dprogram=$<TARGET_FILE:posneg>
          -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/doc_checks.cmake)
# The documents name release files with VERSION, which no release makes stale.
add_test(NAME doc.no_version_numbers
  COMMAND ${CMAKE_COMMAND} -Dcheck=versions
          "-Dfiles=${PROJECT_SOURCE_DIR}/README.md;${PROJECT_SOURCE_DIR}/doc/guide.md;${PROJECT_SOURCE_DIR}/doc/DEVELOPING.md"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/doc_checks.cmake)
set_tests_properties(doc.same_statuses doc.no_version_numbers PROPERTIES LABELS doc)
# The guide lists the files that the table of targets makes, and no others;
# the Debian packages are named by dpkg-architecture's words.
posneg_find_tools(found FOR "The guide's list of release files and its cross build's steps" TOOLS dpkg-architecture
                  PACKAGES dpkg-dev)
if(found)
  add_test(NAME doc.guide_release_files
    COMMAND ${CMAKE_COMMAND} -Dcheck=release_files -Dguide=${PROJECT_SOURCE_DIR}/doc/guide.md
            -Dsource_dir=${PROJECT_SOURCE_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/doc_checks.cmake)
  set_tests_properties(doc.guide_release_files PROPERTIES LABELS doc)
  # The guide's steps before a cross build update apt's lists between adding
  # the architecture and installing its packages.
  # For each cross-built Debian package of the table.
  posneg_record_names(posneg_target targets)
  set(cross_architectures "")
  foreach(target IN LISTS targets)
    posneg_target_foreign_packages(${target} packages)
    list(FILTER packages INCLUDE REGEX "^crossbuild-essential-")
    list(TRANSFORM packages REPLACE "^crossbuild-essential-" "")
    list(APPEND cross_architectures ${packages})
  endforeach()
  add_test(NAME doc.deb_cross_setup
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/deb_cross_setup.sh ${PROJECT_SOURCE_DIR}/doc/guide.md
            ${CMAKE_BINARY_DIR}/deb-cross-setup ${cross_architectures})
  set_tests_properties(doc.deb_cross_setup PROPERTIES LABELS doc)
endif()

# Every code block of the README and the guide says whether a test runs
# it; these are the names of those that the tests run.
add_test(NAME doc.blocks_marked
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/doc_blocks_marked.sh ${PROJECT_SOURCE_DIR}/README.md quick-start)
add_test(NAME doc.guide_blocks_marked
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/doc_blocks_marked.sh ${PROJECT_SOURCE_DIR}/doc/guide.md
          report-of-mix check-download check-signature tarball-install tarball-path try-example
          try-example-windows try-example-msi tarball-uninstall synopsis deb-from-source rpm-from-source source-install
          source-uninstall deb-cross-setup deb-cross-from-source msi-quiet)
set_tests_properties(doc.blocks_marked doc.guide_blocks_marked PROPERTIES LABELS doc)
