# Leak checking stays on for our code; tests/lsan.supp names the leaks of the
# system libraries below Qt (allocated once per process and never freed).
set(ZEL_LSAN_OPTIONS "suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")

# zel_add_test(<name> SOURCES <files...> LIBS <targets...>)
# A test executable registered with CTest. Tests run without a display
# (offscreen platform, no platform theme so no native dialog can appear) and
# with a private XDG tree so they never touch the user's real folders.
function(zel_add_test name)
  cmake_parse_arguments(ZT "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ZT_SOURCES})
  target_link_libraries(${name} PRIVATE ${ZT_LIBS} Qt6::Test)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  add_test(NAME ${name} COMMAND ${name})
  set(home ${CMAKE_BINARY_DIR}/tests/home/${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_PLATFORMTHEME=;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_RUNTIME_DIR=${home}/run;ZEL_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZEL_RUNTIME_DIR=${ZEL_RUNTIME_DIR};LSAN_OPTIONS=${ZEL_LSAN_OPTIONS}")
endfunction()

# zel_headers(<target> <folder>)
# Headers are included by their path from the top of the tree
# ("<folder>/name.h"); <target> and every target that links it find them.
# There is no global include path: a target that links none of our libraries
# finds none of our headers, and a library that is used but not linked is a
# link error. Which folder may include which is checked by
# scripts/check_layers.sh. <folder> names the layer the target belongs to.
function(zel_headers target folder)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
  else()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
endfunction()
