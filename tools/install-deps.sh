#!/usr/bin/env bash
# Installs every Debian 12 package Ostrel needs to build, run and test. Run as root.
set -euo pipefail

packages=(
  # tool chain and tests
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libgtest-dev libgmock-dev
  # sanitizer reports: llvm-symbolizer names the frames of every report, and glibc's
  # detached symbols name the dynamic loader's own frames, which a leak made in a
  # library constructor passes through (tests/support/LeakSuppressions.cpp)
  llvm libc6-dbg
  # window, drawing and text
  libgtk-3-dev libx11-dev libxext-dev libxss-dev libpng-dev fonts-noto-cjk fonts-dejavu-core
  # skin pictures, rendered from SVG at build time
  librsvg2-dev
  # media
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-tools
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  # the video's scaler and its shared-memory puts into X windows
  libyuv-dev libxcb-shm0-dev
  # map page
  libwebkit2gtk-4.1-dev libjs-leaflet
  # the map page's web process sandbox (WebKitGTK runs it through these)
  bubblewrap xdg-dbus-proxy
  # sample card, headless display and synthetic input for tests
  ffmpeg xvfb xauth xdotool x11-utils imagemagick
  # the whole-player benchmark clicks through XTest
  libxtst-dev
  # a real window manager, and a client that moves windows through it, for the story under one
  openbox wmctrl
  # a FAT image for the recordings scan's archive-attribute test (run as root)
  dosfstools
  # prebuilt German and French locales: the GPS reader's tests check numbers never follow the locale
  locales-all
)

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps.sh: run as root (or with sudo)" >&2
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
