# Installing: the program in bin/, its generated data/ in share/velotrine/
# (the data install rule sits with the generator, in tools/), and a desktop
# entry with an icon so desktop menus list the show. The installed program
# finds share/velotrine/data from its own location.
install(TARGETS velotrine RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/velotrine.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/velotrine.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The Debian package: `cpack` in the build folder writes
# velotrine_<version>_<arch>.deb. Its dependencies are the packages of the
# shared libraries the program links (dpkg-shlibdeps), plus what SDL and GLVND
# load by name at run time, which no linker sees: the GL and EGL libraries and
# Mesa's drivers (software rendering included).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velotrine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velotrine")
set(CPACK_PACKAGE_CONTACT "Velotrine developers <velotrine@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running real-time audiovisual show")
set(CPACK_PACKAGE_DESCRIPTION
  "A carved, lit box tumbles through glowing cloud sprites under a starry sky, drawn in OpenGL every frame from the position and spectrum of its MP3 soundtrack.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri")
# ffmpeg (with ffprobe) is a program the video render runs, not a library:
# recommended, not a dependency, because the show itself runs without it
# and it is big. apt installs what is recommended by default, so a usual
# install renders videos; a kiosk installed without recommends plays the
# show and says which package a render needs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ffmpeg")
include(CPack)
