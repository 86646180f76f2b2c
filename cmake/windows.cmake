# The Windows build (cross-built with cmake/mingw-w64-x86_64.cmake): the
# libraries of the prefix scripts/build-windows-deps.sh fills, no GTK and no
# X11 (SDL's Win32, WGL and WASAPI backends; the Win32 dialog and boxes are
# platform/*_win32.cpp).
enable_language(RC)

# SDL2 from its CMake package: the program has its own main() and is a
# console program (standard error carries every fatal text, and Ctrl-C
# reaches it), so SDL2main and -mwindows, which sdl2.pc adds, stay out.
# The target keeps the name the rest of the build links.
find_package(SDL2 CONFIG REQUIRED)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2)
target_compile_definitions(PkgConfig::SDL2 INTERFACE SDL_MAIN_HANDLED)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(KISSFFT REQUIRED IMPORTED_TARGET kissfft-float)
# Dialogs, boxes and the program's own folder: user32, gdi32, shell32.
set(PLATFORM_SYSTEM_LIBRARIES user32 gdi32 shell32)
# M_PI and its kin, which glibc's headers give C++ and mingw's only ask for.
# No min and max macros from windows.h over std::min and std::max.
# And C99 formatting (%zu, %lld) from the runtime, as glibc has it.
add_compile_definitions(_USE_MATH_DEFINES NOMINMAX __USE_MINGW_ANSI_STDIO=1)

# The C and C++ runtimes linked in; the threads runtime (winpthread, under
# std::thread) ships as its DLL.
add_link_options(-static-libgcc -static-libstdc++)

# Every DLL the program loads that Windows does not have, found in the
# prefix or beside the cross-compiler, copied stripped beside the program in
# the build folder (so build/windows/velotrine.exe runs as it is) and
# installed with it.
set(VELOTRINE_WINDOWS_DLLS SDL2.dll libmpg123-0.dll libjpeg-62.dll libwinpthread-1.dll)
set(VELOTRINE_WINDOWS_SHIPPED_DLLS)
foreach(dll IN LISTS VELOTRINE_WINDOWS_DLLS)
  string(MAKE_C_IDENTIFIER "${dll}" var)
  find_file(DLL_${var} ${dll} PATHS ${VELOTRINE_WINDOWS_PREFIX}/bin /usr/${MINGW_TRIPLET}/lib
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(out ${CMAKE_BINARY_DIR}/${dll})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${out} ${DLL_${var}}
    DEPENDS ${DLL_${var}}
    COMMENT "Stripping ${dll}")
  list(APPEND VELOTRINE_WINDOWS_SHIPPED_DLLS ${out})
endforeach()
add_custom_target(windows_dlls ALL DEPENDS ${VELOTRINE_WINDOWS_SHIPPED_DLLS})

# The content, from the native build's generator.
include(cmake/native_content.cmake)
