#!/usr/bin/env bash
# Installs what is missing, builds, and starts the show from the build
# folder, which holds the generated data/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install.sh"
"$root/scripts/build.sh"
cd "$build"
exec ./velotrine "$@"
