# The databases: cross sections, materials and basic beam types.
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/databases/dbpaths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/databases/dbdialogs.cpp)
list(APPEND APP_LIBS reg)
