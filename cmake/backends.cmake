# Each system's backend is files of its own, chosen here by name; shared
# files hold no per-system branches.
#   Windows: *_win32.cpp (and *_win32.rc and resources/*.rc, see
#            cmake/windows_package.cmake).
#   Linux:   the GTK, POSIX, XDG and X11 files, those that read /proc or
#            start programs, and the video render pipeline (ffmpeg through
#            POSIX pipes, off-screen drawing through EGL), which stays a Linux
#            feature: on Windows its options only say so
#            (app/render/render_unavailable_win32.cpp), and the plain frame
#            arithmetic (render_range.cpp) stays.
set(VELOTRINE_LINUX_ONLY_SOURCES
  "/platform/(file_replace|file_system|gtk_start|message_box|offscreen|process|program_location|sdl_x11)\\.cpp$"
  "_(gtk|posix|xdg|x11)\\.cpp$"
  "/app/show_render\\.cpp$"
  "/app/render/[^/]*\\.cpp$")
# Kept on Windows although a pattern above takes them.
set(VELOTRINE_WINDOWS_KEPT_SOURCES "/app/render/render_range\\.cpp$" "_win32\\.cpp$")

# velotrine_system_sources(LIST): drops from LIST the files of other systems.
function(velotrine_system_sources list)
  set(files ${${list}})
  if(WIN32)
    set(kept)
    foreach(file IN LISTS files)
      set(keep TRUE)
      foreach(pattern IN LISTS VELOTRINE_LINUX_ONLY_SOURCES)
        if(file MATCHES "${pattern}")
          set(keep FALSE)
        endif()
      endforeach()
      foreach(pattern IN LISTS VELOTRINE_WINDOWS_KEPT_SOURCES)
        if(file MATCHES "${pattern}")
          set(keep TRUE)
        endif()
      endforeach()
      if(keep)
        list(APPEND kept ${file})
      endif()
    endforeach()
    set(files ${kept})
  else()
    list(FILTER files EXCLUDE REGEX "_win32\\.(cpp|rc)$")
  endif()
  set(${list} ${files} PARENT_SCOPE)
endfunction()
