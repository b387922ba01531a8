# The facts where files hold them for their tools, and the maintainers that
# a release refuses.
set(facts_check ${CMAKE_CURRENT_SOURCE_DIR}/scripts/facts.cmake)
add_test(NAME facts.held_equal
  COMMAND ${CMAKE_COMMAND} -Dcheck=held_equal -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${facts_check})
add_test(NAME facts.written
  COMMAND ${CMAKE_COMMAND} -Dcheck=written -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/facts-written -P ${facts_check})
add_test(NAME facts.placeholders COMMAND ${CMAKE_COMMAND} -Dcheck=placeholders -P ${facts_check})
set_tests_properties(facts.held_equal facts.written facts.placeholders PROPERTIES LABELS doc)
