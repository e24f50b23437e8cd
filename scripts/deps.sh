#!/usr/bin/env bash
# Installs the Debian 12 packages one command of the Makefile needs, when missing:
#   run    build Velmora and start it (the default)
#   test   and run every test
#   bench  and make the benchmarks' audio files
#   fuzz   build the fuzz targets (clang and its sanitizer runtimes)
set -euo pipefail

build=(build-essential cmake ninja-build ccache pkg-config
       qt6-base-dev qt6-base-dev-tools libgl-dev zlib1g-dev libblkid-dev libicu-dev
       libchromaprint-dev libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libxxhash-dev)
run=(qt6-qpa-plugins fonts-liberation)
test=(lld libgtest-dev xvfb xauth openbox x11-utils poppler-utils python3
      help2man desktop-file-utils appstream shared-mime-info e2fsprogs util-linux mount
      sox lame vorbis-tools opus-tools flac id3v2)
bench=(twolame)
fuzz=(clang libclang-rt-dev)

command=${1:-run}
case "$command" in
  run) packages=("${build[@]}" "${run[@]}") ;;
  test) packages=("${build[@]}" "${run[@]}" "${test[@]}") ;;
  bench) packages=("${build[@]}" "${run[@]}" "${test[@]}" "${bench[@]}") ;;
  fuzz) packages=("${build[@]}" "${fuzz[@]}") ;;
  *) echo "usage: $0 [run|test|bench|fuzz]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages for '$command': ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Please run as root or install sudo: apt-get install ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
