#!/usr/bin/env bash
# Includes point down the layers: platform <- sound <- app <- engine <- demo.
# Each layer includes from its own and lower layers only, so every layer can
# be built, tested and carried on without those above it. The show's spine
# (app/show_*.cpp, which the build makes the program itself, not a part of
# the app library) is the top that puts them together and may include any.
set -u
root="${TARN_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
failures=0
checked=0
# layer folder | the project folders its sources may include from
rules=(
  "platform|platform"
  "sound|platform sound"
  "app|platform sound app"
  "engine|platform sound app engine"
  "demo|platform sound app engine demo"
)
for rule in "${rules[@]}"; do
  IFS='|' read -r layer allowed <<<"$rule"
  [ -d "$root/$layer" ] || { echo "FAIL: no folder $layer/" >&2; failures=$((failures + 1)); continue; }
  while IFS= read -r line; do
    file="${line%%:*}"
    case "$file" in "$root"/app/show_*) continue ;; esac
    folder="$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^/"]*)\/.*/\1/' <<<"$line")"
    checked=$((checked + 1))
    case " $allowed " in
      *" $folder "*) ;;
      *) echo "FAIL: $layer/ includes from $folder/: ${line#"$root/"}" >&2; failures=$((failures + 1)) ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$root/$layer" --include='*.cpp' --include='*.h' --include='*.c')
done
# A pattern that matched nothing would pass every tree.
[ "$checked" -gt 100 ] || { echo "FAIL: only $checked includes found under $root" >&2; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "every layer includes only from its own and lower layers ($checked includes checked)"
