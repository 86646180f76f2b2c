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
set(VELOTRINE_WINDOWS_KEPT_SOURCES "/app/render/render_range\\.cpp$" "/app/render/render_unavailable\\.cpp$"
  "_win32\\.cpp$")
# Not built on Linux: the other systems' stand-ins for what Linux has.
set(VELOTRINE_NOT_LINUX_SOURCES "/app/render/render_unavailable\\.cpp$")
#   Web (emscripten, cmake/web.cmake): the Linux files but the GTK and X11
#            ones, the message box, EGL off-screen drawing, child processes
#            and the video render pipeline (no pipes, no ffmpeg in a page:
#            render_unavailable.cpp says so as on Windows), and the files
#            *_web.cpp take the place of those in VELOTRINE_WEB_REPLACED_SOURCES;
#            *_web.cpp are dropped elsewhere.
set(VELOTRINE_NOT_WEB_SOURCES
  "/platform/(gtk_start|message_box|offscreen|process|sdl_x11)\\.cpp$"
  "_(gtk|x11|win32)\\.(cpp|rc)$"
  "/app/show_render\\.cpp$"
  "/app/render/[^/]*\\.cpp$")
set(VELOTRINE_WEB_KEPT_SOURCES "/app/render/render_range\\.cpp$" "/app/render/render_unavailable\\.cpp$")
# Each one's place is taken by its *_web.cpp: the frame loop, capture mode's
# picture, the heard position, the display's current mode, a window's surface.
set(VELOTRINE_WEB_REPLACED_SOURCES "/app/show_loop\\.cpp$" "/app/capture_frame\\.cpp$"
  "/platform/sound_heard\\.cpp$" "/platform/sdl_current_mode\\.cpp$" "/platform/sdl_fresh_surface\\.cpp$")
list(APPEND VELOTRINE_NOT_WEB_SOURCES ${VELOTRINE_WEB_REPLACED_SOURCES})

# Files of LIST that match none of the patterns in DROP, or one in KEEP.
function(velotrine_filter_sources list drop keep)
  set(kept)
  foreach(file IN LISTS ${list})
    set(take TRUE)
    foreach(pattern IN LISTS ${drop})
      if(file MATCHES "${pattern}")
        set(take FALSE)
      endif()
    endforeach()
    foreach(pattern IN LISTS ${keep})
      if(file MATCHES "${pattern}")
        set(take TRUE)
      endif()
    endforeach()
    if(take)
      list(APPEND kept ${file})
    endif()
  endforeach()
  set(${list} ${kept} PARENT_SCOPE)
endfunction()

# velotrine_system_sources(LIST): drops from LIST the files of other systems.
function(velotrine_system_sources list)
  set(files ${${list}})
  if(EMSCRIPTEN)
    velotrine_filter_sources(files VELOTRINE_NOT_WEB_SOURCES VELOTRINE_WEB_KEPT_SOURCES)
  elseif(WIN32)
    velotrine_filter_sources(files VELOTRINE_LINUX_ONLY_SOURCES VELOTRINE_WINDOWS_KEPT_SOURCES)
    list(FILTER files EXCLUDE REGEX "_web\\.cpp$")
  else()
    set(none)
    velotrine_filter_sources(files VELOTRINE_NOT_LINUX_SOURCES none)
    list(FILTER files EXCLUDE REGEX "_(win32|web)\\.(cpp|rc)$")
  endif()
  set(${list} ${files} PARENT_SCOPE)
endfunction()
