#!/usr/bin/env bash
# Installs what building, running and testing the show needs on Debian.
# Does nothing (and needs no network) when everything is already there.
#
#   bash scripts/install.sh [PACKAGE...]
#
# Packages named on the command line are installed with the default set
# (the fuzzing script asks for its compiler this way).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libgl1-mesa-dri libglu1-mesa-dev libjpeg62-turbo-dev
  libmpg123-dev libkissfft-dev libgtk-3-dev
  libmp3lame-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils mesa-utils
  lame ffmpeg sox imagemagick python3-numpy
  pulseaudio pulseaudio-utils iproute2
  parallel openssh-client openssh-server rsync
  dpkg-dev file desktop-file-utils
  # The Windows build (scripts/build-windows.sh) and its tests under Wine:
  # cross-compilers, nasm for libjpeg-turbo's SIMD code, NSIS for the
  # installer, Wine, a sound server for Wine's audio driver, xrandr.
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix nasm nsis
  wine wine64 pulseaudio pulseaudio-utils x11-xserver-utils
  # The web build's tests drive a headless browser (tests/web/): WebGL 2 on
  # its own software renderer, no display needed.
  chromium
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get -o DPkg::Lock::Timeout=300 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
