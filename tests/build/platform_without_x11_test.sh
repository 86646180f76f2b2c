#!/usr/bin/env bash
# The project configures and its platform layer builds where CMake finds no
# X11 (a Wayland-only system), and that build calls nothing of Xlib.
set -u
fail() { echo "FAIL: $1" >&2; [ -n "${2:-}" ] && tail -n 30 "$2" >&2; exit 1; }

dir="$(mktemp -d /tmp/tarn-without-x11.XXXXXX)"
trap 'rm -rf "$dir"' EXIT
settings=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON)
if [ -n "${TARN_COMPILER_LAUNCHER:-}" ]; then
  settings+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$TARN_COMPILER_LAUNCHER" -DCMAKE_C_COMPILER_LAUNCHER="$TARN_COMPILER_LAUNCHER")
fi
cmake -S "$TARN_SOURCE_DIR" -B "$dir/build" "${settings[@]}" >"$dir/configure.txt" 2>&1 ||
  fail "the project does not configure without X11" "$dir/configure.txt"
! grep -q "Found X11" "$dir/configure.txt" || fail "CMake found X11 although it was hidden"
cmake --build "$dir/build" --target tarn_platform >"$dir/build.txt" 2>&1 ||
  fail "the platform layer does not build without X11" "$dir/build.txt"
calls="$(nm -u "$dir/build/libtarn_platform.a" | awk '$1 == "U" && $2 ~ /^X[A-Z]/ {print $2}' | sort -u | tr '\n' ' ')"
[ -z "$calls" ] || fail "the platform layer built without X11 still calls Xlib: $calls"
echo "PASS"
