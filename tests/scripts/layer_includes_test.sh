#!/usr/bin/env bash
# Includes point down the layers: platform <- sound <- app <- engine <- demo.
# The two lowest layers include nothing from a layer above them, so either
# can be built, tested and carried on without the show.
set -u
root="${TARN_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
failures=0
# layer folder | the project folders its sources may include from
rules=(
  "platform|platform"
  "sound|platform sound"
)
for rule in "${rules[@]}"; do
  IFS='|' read -r layer allowed <<<"$rule"
  [ -d "$root/$layer" ] || { echo "FAIL: no folder $layer/" >&2; failures=$((failures + 1)); continue; }
  while IFS= read -r line; do
    folder="$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^/"]*)\/.*/\1/' <<<"$line")"
    case " $allowed " in
      *" $folder "*) ;;
      *) echo "FAIL: $layer/ includes from $folder/: ${line#"$root/"}" >&2; failures=$((failures + 1)) ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$root/$layer" --include='*.cpp' --include='*.h' --include='*.c')
done
[ "$failures" -eq 0 ] || exit 1
echo "platform/ and sound/ include only from their own and lower layers"
