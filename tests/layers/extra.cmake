# The layers of src/, checked on every test run (no build needed: it reads the sources).
add_test(NAME layers.IncludesStayInTheirLayer
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}/src -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake)
