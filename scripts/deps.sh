#!/usr/bin/env bash
# Installs the Debian 12 packages Velmora needs to build, test and run, when missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  zlib1g-dev libblkid-dev libicu-dev libgtest-dev
  libchromaprint-dev libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libxxhash-dev
  clang libclang-rt-dev
  xvfb xauth openbox x11-utils fonts-liberation poppler-utils
  help2man desktop-file-utils appstream shared-mime-info
  lame vorbis-tools opus-tools flac sox twolame id3v2 e2fsprogs util-linux mount python3
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Please run as root or install sudo: apt-get install ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
