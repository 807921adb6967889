# Grading logic: answer records, checking, commit, progress and reset.
# QtCore only; the page windows live in grading/ui.
add_library(grading STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/content_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_formats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/answer_counter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reset_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/checking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exact_number.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/working_owner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editor_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_data.cpp)
target_link_libraries(grading PUBLIC core answer platform Qt6::Core)
zel_headers(grading grading)

# The problem page's deciding code (QtCore only), apart from the page window:
#   drillpage_rules  small rules of the page
#   drillpage_flow   filling the page from the records
add_library(drillpage_rules STATIC ${CMAKE_CURRENT_LIST_DIR}/page_rules.cpp)
target_link_libraries(drillpage_rules PUBLIC grading platform Qt6::Core)
zel_headers(drillpage_rules grading)

add_library(drillpage_flow STATIC ${CMAKE_CURRENT_LIST_DIR}/page_flow.cpp)
target_link_libraries(drillpage_flow PUBLIC grading core Qt6::Core)
zel_headers(drillpage_flow grading)
