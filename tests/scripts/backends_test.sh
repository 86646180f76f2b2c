#!/usr/bin/env bash
# Which system builds which files (cmake/backends.cmake): a table of source
# files and, for Linux, Windows and the web build, whether each is built;
# then every file the web build replaces has its *_web.cpp beside it, so no
# system is left without one of them.
set -u
root="${TARN_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# file | built on linux windows web (1 or 0)
cases=(
  "/platform/message_box.cpp|1 0 0"
  "/platform/message_box_gtk.cpp|1 0 0"
  "/platform/message_box_win32.cpp|0 1 0"
  "/platform/message_box_web.cpp|0 0 1"
  "/platform/dialog.cpp|1 1 1"
  "/platform/dialog_web.cpp|0 0 1"
  "/platform/key_file_posix.cpp|1 0 1"
  "/platform/settings_path_xdg.cpp|1 0 1"
  "/platform/sdl_x11.cpp|1 0 0"
  "/platform/pixel_format_x11.cpp|1 0 0"
  "/platform/process.cpp|1 0 0"
  "/platform/program_location.cpp|1 0 1"
  "/platform/sound_output.cpp|1 1 1"
  "/platform/sound_heard.cpp|1 1 0"
  "/platform/sound_heard_web.cpp|0 0 1"
  "/platform/sdl_fresh_surface.cpp|1 1 0"
  "/platform/sdl_fresh_surface_web.cpp|0 0 1"
  "/app/show_loop.cpp|1 1 0"
  "/app/show_loop_web.cpp|0 0 1"
  "/app/capture_frame.cpp|1 1 0"
  "/app/show_render.cpp|1 0 0"
  "/app/render/render_video.cpp|1 0 0"
  "/app/render/render_range.cpp|1 1 1"
  "/app/render/render_unavailable.cpp|0 1 1"
  "/resources/velotrine_win32.rc|0 1 0"
)

files=()
for row in "${cases[@]}"; do files+=("${row%|*}"); done
# Prints, for each system, the files velotrine_system_sources keeps.
cat >"$work/kept.cmake" <<CMAKE
include("$root/cmake/backends.cmake")
foreach(system linux windows web)
  set(WIN32 FALSE)
  set(EMSCRIPTEN FALSE)
  if(system STREQUAL "windows")
    set(WIN32 TRUE)
  elseif(system STREQUAL "web")
    set(EMSCRIPTEN TRUE)
  endif()
  set(files ${files[*]})
  velotrine_system_sources(files)
  foreach(file IN LISTS files)
    message(NOTICE "\${system} \${file}")
  endforeach()
endforeach()
CMAKE
cmake -P "$work/kept.cmake" >"$work/kept.txt" 2>&1 || { cat "$work/kept.txt" >&2; exit 1; }

systems=(linux windows web)
for row in "${cases[@]}"; do
  file="${row%|*}"
  read -r -a want <<<"${row##*|}"
  for i in 0 1 2; do
    if grep -qxF "${systems[$i]} $file" "$work/kept.txt"; then got=1; else got=0; fi
    if [ "$got" != "${want[$i]}" ]; then
      echo "FAIL: $file is built on ${systems[$i]}: $got, expected ${want[$i]}" >&2
      failures=$((failures + 1))
    fi
  done
done

# Every file the web build replaces, and its *_web.cpp, are in the tree.
printf 'include("%s/cmake/backends.cmake")\nmessage(NOTICE "${VELOTRINE_WEB_REPLACED_SOURCES}")\n' "$root" >"$work/replaced.cmake"
replaced=$(cmake -P "$work/replaced.cmake" 2>&1)
count=0
IFS=';' read -r -a patterns <<<"$replaced"
for pattern in "${patterns[@]}"; do
  # "/app/show_loop\.cpp$" -> app/show_loop
  stem="$(sed -E 's#^/##; s#\\\.cpp\$$##' <<<"$pattern")"
  count=$((count + 1))
  [ -f "$root/$stem.cpp" ] || { echo "FAIL: the web build replaces $stem.cpp, which is not there" >&2; failures=$((failures + 1)); }
  [ -f "$root/${stem}_web.cpp" ] || { echo "FAIL: $stem.cpp has no ${stem}_web.cpp" >&2; failures=$((failures + 1)); }
done
[ "$count" -ge 3 ] || { echo "FAIL: only $count replaced files read from cmake/backends.cmake" >&2; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
echo "each system builds its own files (${#cases[@]} files on 3 systems; $count replaced by the web's)"
