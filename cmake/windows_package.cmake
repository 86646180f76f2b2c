# The Windows program's parts and its two packages:
#   velotrine-<version>-win64.zip: velotrine.exe, its DLLs (stripped), data/
#     and a short readme, in a folder of that name;
#   velotrine-<version>-win64.exe: a 64-bit NSIS installer (Program Files,
#     a Start-menu entry, an uninstaller).
# `cpack` in the Windows build folder writes both (scripts/build-windows.sh).

# Resource scripts (the Win32 dialog, the manifest) are linked into the
# program itself: a resource in a static library is never pulled in.
file(GLOB VELOTRINE_RESOURCE_SCRIPTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*_win32.rc ${CMAKE_SOURCE_DIR}/platform/*_win32.rc ${CMAKE_SOURCE_DIR}/resources/*.rc)
target_sources(velotrine PRIVATE ${VELOTRINE_RESOURCE_SCRIPTS})
# Resource scripts find the generated title picture by its bare name. windres
# writes no list of the files a script takes in, so they are named here: a
# changed manifest or picture makes the program again.
string(APPEND CMAKE_RC_FLAGS " -I ${CMAKE_BINARY_DIR}/resources")
file(GLOB VELOTRINE_RESOURCE_MANIFESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.manifest)
set_property(SOURCE ${VELOTRINE_RESOURCE_SCRIPTS} APPEND PROPERTY OBJECT_DEPENDS
  ${CMAKE_BINARY_DIR}/resources/title.bmp ${VELOTRINE_RESOURCE_MANIFESTS})
add_dependencies(tarn content)
add_dependencies(velotrine content windows_dlls)

# Installed as one folder: the program, its DLLs and data/ side by side
# (the program takes the data/ beside itself).
install(TARGETS velotrine RUNTIME DESTINATION .)
install(FILES ${VELOTRINE_WINDOWS_SHIPPED_DLLS} DESTINATION .)
set(INSTALLED_CONTENT ${CONTENT_OUTPUTS})
list(FILTER INSTALLED_CONTENT INCLUDE REGEX "/data/[^/]*$")
install(FILES ${INSTALLED_CONTENT} DESTINATION data)
configure_file(${CMAKE_SOURCE_DIR}/resources/windows-readme.txt ${CMAKE_BINARY_DIR}/readme.txt NEWLINE_STYLE CRLF @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/readme.txt DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME velotrine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velotrine")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running real-time audiovisual show")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME velotrine-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Velotrine)
set(CPACK_PACKAGE_EXECUTABLES velotrine Velotrine)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_BINARY_DIR}/readme.txt)
# The installer: 64-bit and Unicode, into Program Files (not its x86 twin).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Velotrine)
set(CPACK_NSIS_DISPLAY_NAME Velotrine)
# The program sits at the top of its folder, not in bin/.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN velotrine.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
include(CPack)
