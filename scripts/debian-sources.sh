#!/usr/bin/env bash
# What the cross-builds of the show's libraries share (sourced by
# scripts/build-windows-deps.sh and scripts/build-web-deps.sh): the cache
# folder, Debian's source packages fetched once into its sources/ and
# unpacked with Debian's patches, and the check that a build installed what
# it should.
#
#   source scripts/debian-sources.sh

# ${XDG_CACHE_HOME:-~/.cache}/velotrine: the prefixes and the fetched sources.
debian_cache_dir() {
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/velotrine"
}

# The .dsc file apt-get source would fetch for a source package, e.g.
# libsdl2_2.26.5+dfsg-1.dsc; fails when apt knows no source for it.
debian_source_dsc() {
  apt-get source --print-uris "$1" 2>/dev/null | awk '$2 ~ /\.dsc$/ { print $2; found = 1 } END { exit !found }'
}

# deb-src entries mirroring the deb ones of Debian's archive, written beside
# them: deb822 stanzas (*.sources) with Types: deb-src, and the one-line
# format (sources.list) with deb-src lines. Third-party repositories are left
# out: most publish no sources, and apt-get update would fail on them.
debian_add_deb_src() {
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  local out=/etc/apt/sources.list.d/velotrine-deb-src.sources
  local list=/etc/apt/sources.list.d/velotrine-deb-src.list
  local tmp
  tmp="$(mktemp)"
  shopt -s nullglob
  local sources=(/etc/apt/sources.list.d/*.sources)
  shopt -u nullglob
  for file in "${sources[@]}"; do
    [ "$file" = "$out" ] && continue
    awk 'BEGIN { RS = ""; FS = "\n" }
         { types = 0; debian = 0; off = 0; out = ""
           for (i = 1; i <= NF; i++) {
             line = $i
             if (line ~ /^Types:/) {
               if (line ~ /[: ]deb( |$)/) types = 1
               line = "Types: deb-src"
             }
             if (line ~ /^URIs:.*debian\.org/) debian = 1
             if (line ~ /^Enabled: *no/) off = 1
             out = out line "\n"
           }
           if (types && debian && !off) printf "%s\n", out }' "$file" >>"$tmp"
  done
  if [ -s "$tmp" ]; then
    $sudo install -m 644 "$tmp" "$out"
    echo "Added deb-src entries: $out"
  fi
  : >"$tmp"
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n -E 's/^deb[[:space:]]+(.*debian\.org.*)$/deb-src \1/p' >>"$tmp" || true
  if [ -s "$tmp" ]; then
    $sudo install -m 644 "$tmp" "$list"
    echo "Added deb-src entries: $list"
  fi
  rm -f "$tmp"
}

# Makes sure apt knows Debian's sources (PACKAGE is one it must know),
# adding deb-src entries and updating apt when it does not.
debian_need_sources() {
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  debian_source_dsc "$1" >/dev/null && return 0
  debian_add_deb_src
  $sudo apt-get -o DPkg::Lock::Timeout=300 update -qq
  debian_source_dsc "$1" >/dev/null || { echo "apt has no Debian sources even after adding deb-src entries" >&2; return 1; }
}

# debian_unpack PACKAGE DIR: the source package, fetched into the cache's
# sources/ (once) and unpacked into DIR with Debian's patches applied. apt
# checks every file it downloads against the signed Sources index. mpg123's
# source lists an upstream signature (.asc) the archive does not serve, so
# apt-get exits non-zero although the tarball is there: accepted when only
# .asc files are missing, and dpkg-source then skips its own check
# (--no-check) of files apt has verified.
debian_unpack() {
  local package="$1" dir="$2" sources dsc file log
  sources="$(debian_cache_dir)/sources"
  mkdir -p "$sources"
  dsc="$(debian_source_dsc "$package")"
  log="$(mktemp)"
  if ! (cd "$sources" && apt-get source --download-only -qq "$package" >"$log" 2>&1); then
    for file in $(apt-get source --print-uris "$package" | awk '/^'"'"'/ { print $2 }'); do
      case "$file" in *.asc) continue ;; esac
      [ -f "$sources/$file" ] || { cat "$log" >&2; rm -f "$log"; return 1; }
    done
  fi
  rm -f "$log"
  dpkg-source --no-check -x "$sources/$dsc" "$dir" >/dev/null 2>&1
}

# debian_installed PREFIX FILE...: fails unless each file exists in the
# prefix, so a library whose build quietly installed elsewhere (or nothing)
# stops here, not in the show's link.
debian_installed() {
  local prefix="$1" file
  shift
  for file in "$@"; do
    [ -e "$prefix/$file" ] || { echo "missing after the build: $prefix/$file" >&2; return 1; }
  done
}

# debian_prefix_key SOURCES TOOLS FILE...: the key of a prefix of libraries
# built from Debian's sources: a hash of the .dsc names of the source
# packages in the array named SOURCES, the versions of the installed
# packages TOOLS (the compilers) and the recipe's FILEs.
debian_prefix_key() {
  local -n sources="$1"
  local tools="$2" package dsc
  shift 2
  {
    for package in "${sources[@]}"; do
      dsc="$(debian_source_dsc "$package")" || {
        echo "no Debian source known for $package (its deps script adds deb-src entries)" >&2
        return 1
      }
      echo "$dsc"
    done
    # shellcheck disable=SC2086  # a list of package names
    dpkg-query -W -f='${Package} ${Version}\n' $tools
    cat "$@"
  } | sha256sum | cut -c1-16
}

# debian_prefix_begin PREFIX WHAT: one build at a time per prefix (two
# builds, from two worktrees, asking at once would install into the same
# folder): takes the prefix's lock for the rest of the script. A complete
# prefix is printed and ends the script; otherwise the prefix and its work
# folder PREFIX.build start empty.
debian_prefix_begin() {
  local prefix="$1" what="$2"
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
  fi
  echo "Building $what into $prefix" >&2
  rm -rf "$prefix" "$prefix.build"
  mkdir -p "$prefix.build" "$prefix"
  debian_prefix_started=$(date +%s)
}

# debian_prefix_end PREFIX WHAT: the work folder goes, the prefix is marked
# complete and printed last.
debian_prefix_end() {
  local prefix="$1" what="$2"
  rm -rf "$prefix.build"
  touch "$prefix/.complete"
  echo "$what built in $(( $(date +%s) - debian_prefix_started )) s" >&2
  echo "$prefix"
}
