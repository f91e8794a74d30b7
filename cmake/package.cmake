# The release package: one ZIP with both programs and the Russian read-me,
# made by `cmake --build --preset win32 --target package`, and the setup
# program made from resources/package/setup.nsi with the same three files. The read-me is kept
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

# The setup program, with the programs stripped as the ZIP has them. It is part
# of every Windows build, so that the package target (which builds all first)
# has it, and the Windows-side tests have the installer of their own build: the
# shipped one for i686, a test installer of the x86_64 programs for the other.
find_program(MAKENSIS makensis REQUIRED)
set(VELTRANA_STAGE ${CMAKE_BINARY_DIR}/package/stage)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(VELTRANA_SETUP ${CMAKE_BINARY_DIR}/Veltrana-${PROJECT_VERSION}-x64-setup.exe)
  set(VELTRANA_SETUP_TARGET -DAMD64)
else()
  set(VELTRANA_SETUP ${CMAKE_BINARY_DIR}/Veltrana-${PROJECT_VERSION}-setup.exe)
  set(VELTRANA_SETUP_TARGET)
endif()
add_custom_command(
  OUTPUT ${VELTRANA_SETUP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTRANA_STAGE}
  COMMAND ${CMAKE_STRIP} -o ${VELTRANA_STAGE}/autoclean.exe $<TARGET_FILE:autoclean>
  COMMAND ${CMAKE_STRIP} -o ${VELTRANA_STAGE}/Advisor.exe $<TARGET_FILE:advisor>
  COMMAND ${CMAKE_COMMAND} -E copy ${VELTRANA_README} ${VELTRANA_STAGE}/readme.txt
  COMMAND ${MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGE=${VELTRANA_STAGE} -DOUTFILE=${VELTRANA_SETUP}
          ${VELTRANA_SETUP_TARGET} ${CMAKE_SOURCE_DIR}/resources/package/setup.nsi
  DEPENDS autoclean advisor ${VELTRANA_README} ${CMAKE_SOURCE_DIR}/resources/package/setup.nsi
  VERBATIM)
add_custom_target(setup ALL DEPENDS ${VELTRANA_SETUP})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Veltrana)
set(CPACK_PACKAGE_VENDOR Veltrana)
set(CPACK_PACKAGE_FILE_NAME Veltrana-${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
include(CPack)
