# Explanation documents: every zelfile/<name>.txt (light markup, UTF-8) becomes
# ${ZEL_RUNTIME_DIR}/CDROM/ZELFILE/<name>.rtf (code page 932) through the
# authoring tool rtfauthor. Included by content/CMakeLists.txt.

add_library(rtfauthor_lib STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tools/rtfauthor_lib.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/rtfauthor.h)
target_link_libraries(rtfauthor_lib PUBLIC Qt6::Core)
zel_headers(rtfauthor_lib content)

add_executable(rtfauthor ${CMAKE_CURRENT_LIST_DIR}/tools/rtfauthor.cpp)
target_link_libraries(rtfauthor PRIVATE rtfauthor_lib)
set_target_properties(rtfauthor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

file(GLOB zel_documents CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/zelfile/*.txt)
list(SORT zel_documents)
foreach(src ${zel_documents})
  get_filename_component(name ${src} NAME_WLE)
  set(out ${ZEL_RUNTIME_DIR}/CDROM/ZELFILE/${name}.rtf)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEL_RUNTIME_DIR}/CDROM/ZELFILE
    COMMAND rtfauthor ${src} ${out}
    DEPENDS rtfauthor ${src}
    COMMENT "Writing document ${name}.rtf"
    VERBATIM)
  list(APPEND ZEL_CONTENT_OUTPUTS ${out})
endforeach()
