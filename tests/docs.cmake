# The user's documents and the program tell the same.

# The --version case expects the project's version and LICENSE's copyright.
target_compile_definitions(posneg_test PRIVATE
  POSNEG_VERSION="${PROJECT_VERSION}"
  POSNEG_COPYRIGHT="${posneg_copyright}")
