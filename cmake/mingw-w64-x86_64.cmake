# Cross-building for 64-bit Windows with Debian's mingw-w64 compilers (the
# posix-threads ones: std::thread needs them). The libraries come from the
# prefix scripts/build-windows-deps.sh fills; pass it as
# -DVELOTRINE_WINDOWS_PREFIX=DIR (scripts/windows-prefix.sh prints it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(CMAKE_AR ${MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_STRIP ${MINGW_TRIPLET}-strip CACHE FILEPATH "")

# Carried into try_compile projects, which see only the toolchain file.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELOTRINE_WINDOWS_PREFIX)
if(NOT VELOTRINE_WINDOWS_PREFIX AND DEFINED ENV{VELOTRINE_WINDOWS_PREFIX})
  set(VELOTRINE_WINDOWS_PREFIX $ENV{VELOTRINE_WINDOWS_PREFIX})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${VELOTRINE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the prefix's .pc files only, never the host's (which would
# hand a Windows link the host's libpulse or GTK).
if(VELOTRINE_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${VELOTRINE_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
