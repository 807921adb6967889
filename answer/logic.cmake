# The answer editor (QtCore only).
add_library(answer STATIC
  ${CMAKE_CURRENT_LIST_DIR}/editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editor_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editor_drawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editor.h
  ${CMAKE_CURRENT_LIST_DIR}/editor_internal.h
  ${CMAKE_CURRENT_LIST_DIR}/keypad_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keypad_keys.h
  ${CMAKE_CURRENT_LIST_DIR}/reading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reading.h
  ${CMAKE_CURRENT_LIST_DIR}/answer_cell.h
  ${CMAKE_CURRENT_LIST_DIR}/table_bounds.h)
target_link_libraries(answer PUBLIC platform Qt6::Core)
zel_headers(answer answer)
