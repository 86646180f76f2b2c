#!/usr/bin/env bash
# A build folder configured for one prefix and then for another
# (cmake/prefix_searches.cmake): which cached values are forgotten, by a
# table of values the first configure leaves; then a configure for the same
# prefix again forgets nothing.
set -u
root="${TARN_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
old=/cache/velotrine/mingw64-0123456789abcdef
new=/other/cache/velotrine/mingw64-fedcba9876543210

# value cached for the old prefix | 1 when the new prefix's configure forgets it
cases=(
  "$old/lib/libmpg123.dll.a|1"
  "$old/include;-Dkiss_fft_scalar=float|1"
  "/elsewhere/mingw64-abc123/bin/SDL2.dll|1"
  "$new/lib/libjpeg.dll.a|0"
  "/cache/velotrine/emscripten-0123456789abcdef/lib/libjpeg.a|0"
  "/usr/x86_64-w64-mingw32/lib/libglu32.a|0"
  "/cache/velotrine/mingw64-notakey/lib/x.a|0"
)
mkdir -p "$work/project"
{
  echo 'cmake_minimum_required(VERSION 3.25)'
  echo 'project(prefix_searches NONE)'
  echo "include(\"$root/cmake/prefix_searches.cmake\")"
  echo 'velotrine_forget_other_prefixes(${PREFIX})'
  echo 'if(DEFINED CACHE{__pkg_config_checked_MPG123})'
  echo '  message(NOTICE "pkg-config kept")'
  echo 'endif()'
  i=0
  for row in "${cases[@]}"; do
    echo "if(FIRST)"
    echo "  set(VALUE_$i \"${row%|*}\" CACHE STRING \"\")"
    echo "endif()"
    echo "if(DEFINED CACHE{VALUE_$i})"
    echo "  message(NOTICE \"kept $i\")"
    echo "endif()"
    i=$((i + 1))
  done
  echo 'set(__pkg_config_checked_MPG123 1 CACHE INTERNAL "")'
} >"$work/project/CMakeLists.txt"

cmake -S "$work/project" -B "$work/build" -DPREFIX="$old" -DFIRST=1 >"$work/first.txt" 2>&1 ||
  { cat "$work/first.txt" >&2; exit 1; }
cmake -S "$work/project" -B "$work/build" -DPREFIX="$new" -UFIRST -DFIRST=0 >"$work/second.txt" 2>&1 ||
  { cat "$work/second.txt" >&2; exit 1; }
i=0
for row in "${cases[@]}"; do
  want="${row##*|}"
  if grep -qx "kept $i" "$work/second.txt"; then got=0; else got=1; fi
  [ "$got" = "$want" ] || { echo "FAIL: ${row%|*} forgotten: $got, expected $want" >&2; failures=$((failures + 1)); }
  i=$((i + 1))
done
grep -q "Searching again in $new" "$work/second.txt" || { echo "FAIL: the new prefix's configure did not say it searches again" >&2; failures=$((failures + 1)); }
# pkg-config's record of its checks goes with the old prefix's results.
if grep -qx "pkg-config kept" "$work/second.txt"; then
  echo "FAIL: pkg-config's record of its checks outlived the old prefix" >&2
  failures=$((failures + 1))
fi

cmake -S "$work/project" -B "$work/build" -DPREFIX="$new" >"$work/third.txt" 2>&1 || { cat "$work/third.txt" >&2; exit 1; }
if grep -q "Searching again" "$work/third.txt" || ! grep -qx "pkg-config kept" "$work/third.txt"; then
  echo "FAIL: a configure for the same prefix forgot what it had found" >&2
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "a new prefix forgets what the old one's searches found (${#cases[@]} values)"
