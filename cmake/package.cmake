# The release package: one ZIP with both programs and the Russian read-me,
# made by `cmake --build --preset win32 --target package`. The read-me is kept
# in UTF-8 and shipped in Windows-1251 with CRLF line ends, which every Notepad
# of a Russian Windows shows right, Windows 9x's included (they know no BOM).
find_program(ICONV iconv REQUIRED)
set(VELTRANA_README ${CMAKE_BINARY_DIR}/package/readme.txt)
add_custom_command(
  OUTPUT ${VELTRANA_README}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
  COMMAND sh -c "sed 's/$/\\r/' \"$0\" | ${ICONV} -f UTF-8 -t CP1251 > \"$1\"" ${CMAKE_SOURCE_DIR}/resources/package/readme.txt
          ${VELTRANA_README}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/package/readme.txt
  VERBATIM)
add_custom_target(readme ALL DEPENDS ${VELTRANA_README})

install(TARGETS autoclean advisor RUNTIME DESTINATION .)
install(FILES ${VELTRANA_README} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Veltrana)
set(CPACK_PACKAGE_VENDOR Veltrana)
set(CPACK_PACKAGE_FILE_NAME Veltrana-${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
include(CPack)
