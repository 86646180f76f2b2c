# The web build (scripts/build-web.sh; emcmake cmake with
# -DVELOTRINE_WEB_PREFIX=the prefix scripts/build-web-deps.sh fills): the
# show as WebAssembly on WebGL 2 through the OpenGL ES 3.0 backend, SDL2 as
# emscripten's port (built into the prefix's emscripten cache from Debian's
# source), libmpg123, libjpeg-turbo and KissFFT from the prefix. No threads
# (a page served without cross-origin isolation has no shared memory), no
# GTK, no X11, no desktop GL.
set(VELOTRINE_WEB_PREFIX "" CACHE PATH "prefix scripts/build-web-deps.sh filled")
if(NOT EXISTS "${VELOTRINE_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "VELOTRINE_WEB_PREFIX must name the prefix scripts/build-web-deps.sh made "
    "(bash scripts/web-prefix.sh prints it); scripts/build-web.sh sets it")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${VELOTRINE_WEB_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} ${VELOTRINE_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# WebGL 2 is OpenGL ES 3.0: emscripten's GL library, no desktop GL and no GLU
# (the layer's desktop calls are never reached on ES; app/gl/desktop_gl_web.cpp
# stands in for them).
add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_options(OpenGL::GL INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
set(GLU_LIBRARY "")
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(JPEG::JPEG INTERFACE IMPORTED)
target_include_directories(JPEG::JPEG INTERFACE ${VELOTRINE_WEB_PREFIX}/include)
target_link_libraries(JPEG::JPEG INTERFACE ${VELOTRINE_WEB_PREFIX}/lib/libjpeg.a)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_compile_options(PkgConfig::SDL2 INTERFACE -sUSE_SDL=2)
target_link_options(PkgConfig::SDL2 INTERFACE -sUSE_SDL=2)
# A build folder configured before for another prefix (a new source version
# or recipe makes a new one) searches again: the results kept for the one
# before would name its files.
if(NOT VELOTRINE_WEB_PREFIX STREQUAL VELOTRINE_WEB_PREFIX_SEARCHED)
  get_cmake_property(cached CACHE_VARIABLES)
  foreach(name IN LISTS cached)
    if(name MATCHES "^(__pkg_config_checked_|pkgcfg_lib_)(MPG123|KISSFFT)")
      unset(${name} CACHE)
    endif()
  endforeach()
  set(VELOTRINE_WEB_PREFIX_SEARCHED ${VELOTRINE_WEB_PREFIX} CACHE INTERNAL "the prefix the searches ran for")
endif()
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(KISSFFT REQUIRED IMPORTED_TARGET kissfft-float)
set(PLATFORM_SYSTEM_LIBRARIES)

# The content, from the native build's generator: data/ is packed with the
# program (velotrine.data), the title picture is embedded and shown by the
# page.
include(cmake/native_content.cmake)
