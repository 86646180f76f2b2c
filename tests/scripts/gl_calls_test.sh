#!/usr/bin/env bash
# Every GL and GLU call of the shipped code (app/, engine/, demo/, platform/)
# goes through the GL layer in app/gl/: a call of gl*/glu* anywhere else is
# one the layer's other backends would never see. The pattern is tried on
# lines it must and must not take before it is trusted with the tree.
set -u
root="${TARN_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
pattern='(^|[^A-Za-z0-9_])glu?[A-Z][A-Za-z0-9_]*[[:space:]]*\('
failures=0

# line | 1 when it is a stray call
cases=(
  "glBegin(GL_QUADS);|1"
  "    x = glGetError();|1"
  "tgl::glUseProgramObjectARB(program);|1"
  "if (!glIsEnabled (GL_FOG)) return;|1"
  "gluPerspective(45.0, aspect, 0.1, 100.0);|1"
  "tglBegin(GL_QUADS);|0"
  "tgluPerspective(45.0, aspect, 0.1, 100.0);|0"
  "tglBindTexture(GL_TEXTURE_2D, texture->glName);|0"
  "tarnFetchProc(tgl::glActiveTextureARB, \"glActiveTextureARB\");|0"
  "GLenum mode = GL_QUADS;|0"
)
for row in "${cases[@]}"; do
  line="${row%|*}"
  want="${row##*|}"
  if grep -qE "$pattern" <<<"$line"; then got=1; else got=0; fi
  [ "$got" = "$want" ] || { echo "FAIL: the pattern says $got for: $line" >&2; failures=$((failures + 1)); }
done

files=0
while IFS= read -r file; do
  files=$((files + 1))
  case "$file" in "$root"/app/gl/*) continue ;; esac
  while IFS= read -r hit; do
    echo "FAIL: a GL call outside the layer: ${file#"$root/"}:$hit" >&2
    failures=$((failures + 1))
  done < <(grep -nE "$pattern" "$file")
done < <(find "$root/app" "$root/engine" "$root/demo" "$root/platform" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \))
# A tree that was not found would pass.
[ "$files" -gt 100 ] || { echo "FAIL: only $files source files found under $root" >&2; failures=$((failures + 1)); }
# And the layer is where the calls are.
[ -n "$(grep -rlE "$pattern" "$root/app/gl")" ] || { echo "FAIL: no GL call in app/gl/" >&2; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "no GL call outside app/gl/ ($files source files)"
