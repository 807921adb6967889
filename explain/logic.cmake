# Deciding code of the explanations (QtCore only): document paths, term
# links, the index and its search.
add_library(explain STATIC
  ${CMAKE_CURRENT_LIST_DIR}/explanation_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/explanation_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/term_links.cpp
  ${CMAKE_CURRENT_LIST_DIR}/index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search.cpp)
target_link_libraries(explain PUBLIC core platform Qt6::Core)
zel_headers(explain explain)
