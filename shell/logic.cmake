# Start-up, storage and media, user number (QtCore only).
add_library(shell STATIC
  ${CMAKE_CURRENT_LIST_DIR}/storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_number.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp)
target_link_libraries(shell PUBLIC explain grading core platform Qt6::Core)
zel_headers(shell shell)
