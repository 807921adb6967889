# Deciding code of the usage tutorial (QtCore only): practice questions,
# judging and records, the practice page's state and its use of the answer
# editor, the shell's page and bar state.
add_library(tutorial STATIC
  practice.cpp
  practice_page.cpp
  practice_editor.cpp
  tutorial_shell.cpp)
target_link_libraries(tutorial PUBLIC answer grading shutdown core platform Qt6::Core)
zel_headers(tutorial tutorial)
