# The facts, each read where it is stored; the files that the release
# writes them into; and the maintainers that a release refuses.
set(facts_check ${CMAKE_CURRENT_SOURCE_DIR}/scripts/facts.cmake)
add_test(NAME facts.reworded
  COMMAND ${CMAKE_COMMAND} -Dcheck=reworded -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/facts-reworded "-DGENERATOR=${CMAKE_GENERATOR}" -P ${facts_check})
add_test(NAME facts.written
  COMMAND ${CMAKE_COMMAND} -Dcheck=written -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/facts-written -P ${facts_check})
add_test(NAME facts.recipe
  COMMAND ${CMAKE_COMMAND} -Dcheck=recipe -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/facts-recipe -P ${facts_check})
add_test(NAME facts.placeholders COMMAND ${CMAKE_COMMAND} -Dcheck=placeholders -P ${facts_check})
set_tests_properties(facts.reworded facts.written facts.recipe facts.placeholders PROPERTIES LABELS doc)
