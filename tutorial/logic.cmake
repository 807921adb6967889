# Deciding code of the usage tutorial (QtCore only): practice questions,
# judging and records, the practice page's state, the shell's page state.
add_library(tutorial STATIC
  practice.cpp
  practice_page.cpp
  tutorial_shell.cpp)
target_link_libraries(tutorial PUBLIC platform Qt6::Core)
