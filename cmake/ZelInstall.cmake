# Installed layout (docs/package.md): every program sits next to its content
# in lib/zelbook, with a link in bin/, a menu entry, an AppStream component
# and icons in the hicolor theme, all named after the program's application
# id (jp.zelsoft.<program>).
#
# zel_install_program(<target>
#   NAME_EN <text> NAME_JA <text> GENERIC_EN <text> GENERIC_JA <text>
#   COMMENT_EN <text> COMMENT_JA <text>
#   DESCRIPTION_EN <text> DESCRIPTION_JA <text> COLOR <#rrggbb>)
# Each program calls it next to its add_executable(): whatever installs
# itself this way goes into the package.

set(ZEL_INSTALL_PROGRAM_DIR lib/zelbook)
set(ZEL_INSTALL_PICTURE_DIR ${CMAKE_INSTALL_DATADIR}/zelbook)
# Date of this release (${PROJECT_VERSION}), for the AppStream files, and
# the same day as the Debian changelog writes it.
set(ZEL_RELEASE_DATE 2026-12-13)
set(ZEL_RELEASE_DATE_RFC2822 "Sun, 13 Dec 2026 12:00:00 +0000")
set(ZEL_APP_ID_PREFIX jp.zelsoft)
set(ZEL_ICON_PNG_SIZES 16 24 32 48 64 128 256)
set(ZEL_SHARE_TEMPLATES ${CMAKE_SOURCE_DIR}/apps/share)
set(ZEL_MAN_PAGES ${CMAKE_SOURCE_DIR}/apps/share/man)
find_program(ZEL_GZIP gzip REQUIRED)
find_program(ZEL_RSVG_CONVERT rsvg-convert)
if(NOT ZEL_RSVG_CONVERT)
  message(WARNING "rsvg-convert not found (librsvg2-bin): the PNG icons are not made; scripts/setup.sh installs it")
endif()

# zel_gzip(<source> <output.gz>): compresses a file at build time as Debian
# wants it (best compression, no name or time stamp in the header).
function(zel_gzip source output)
  get_filename_component(dir ${output} DIRECTORY)
  get_filename_component(name ${output} NAME_WLE)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${dir}/${name}
    COMMAND ${ZEL_GZIP} -9nf ${dir}/${name}
    DEPENDS ${source} VERBATIM)
endfunction()

function(zel_install_program target)
  cmake_parse_arguments(ZIP "" "NAME_EN;NAME_JA;GENERIC_EN;GENERIC_JA;COMMENT_EN;COMMENT_JA;DESCRIPTION_EN;DESCRIPTION_JA;COLOR" "" ${ARGN})
  set(ZEL_PROGRAM ${target})
  set(ZEL_APP_ID ${ZEL_APP_ID_PREFIX}.${target})
  foreach(field NAME_EN NAME_JA GENERIC_EN GENERIC_JA COMMENT_EN COMMENT_JA DESCRIPTION_EN DESCRIPTION_JA)
    if(NOT ZIP_${field})
      message(FATAL_ERROR "zel_install_program(${target}): ${field} missing")
    endif()
    set(ZEL_${field} "${ZIP_${field}}")
  endforeach()
  set(ZEL_ICON_COLOR ${ZIP_COLOR})
  set(out ${CMAKE_BINARY_DIR}/share/${target})

  install(TARGETS ${target} RUNTIME DESTINATION ${ZEL_INSTALL_PROGRAM_DIR})
  # A stripped install (the package) keeps no section a program does not
  # need at run time: the symbols, and the compiler's .comment and .note.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              --strip-unneeded
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZEL_INSTALL_PROGRAM_DIR}/${target}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
  install(CODE "
    set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bindir}\")
    file(CREATE_LINK \"../${ZEL_INSTALL_PROGRAM_DIR}/${target}\" \"\${bindir}/${target}\" SYMBOLIC)
    message(STATUS \"Installing: \${bindir}/${target}\")")

  zel_gzip(${ZEL_MAN_PAGES}/${target}.1 ${out}/${target}.1.gz)
  add_custom_target(${target}_man ALL DEPENDS ${out}/${target}.1.gz)
  install(FILES ${out}/${target}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  configure_file(${ZEL_SHARE_TEMPLATES}/program.desktop.in ${out}/${ZEL_APP_ID}.desktop @ONLY)
  configure_file(${ZEL_SHARE_TEMPLATES}/program.metainfo.xml.in ${out}/${ZEL_APP_ID}.metainfo.xml @ONLY)
  configure_file(${ZEL_SHARE_TEMPLATES}/icon.svg.in ${out}/${ZEL_APP_ID}.svg @ONLY)
  install(FILES ${out}/${ZEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${out}/${ZEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${out}/${ZEL_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

  if(ZEL_RSVG_CONVERT)
    set(pngs "")
    foreach(size ${ZEL_ICON_PNG_SIZES})
      set(png ${out}/${size}/${ZEL_APP_ID}.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/${size}
        COMMAND ${ZEL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${out}/${ZEL_APP_ID}.svg
        DEPENDS ${out}/${ZEL_APP_ID}.svg VERBATIM)
      list(APPEND pngs ${png})
      install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(${target}_icons ALL DEPENDS ${pngs})
  endif()
endfunction()
