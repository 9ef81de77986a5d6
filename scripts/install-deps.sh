#!/usr/bin/env bash
# The one place that lists the Debian 12 packages DAzizud needs to build, test, run its
# demo and benchmarks. The README's commands and CI all call this script; "install-deps.sh
# demo" installs only what the demo needs.
set -euo pipefail

# What the demo needs: the sender, the stand-in it sends to, and a display to show the window.
demo_packages=(
  # toolchain and build
  g++ cmake make pkg-config
  # the sender: window, HTTPS client, XML
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libfontconfig-dev
  libcurl4-openssl-dev libxml2-dev ca-certificates
  # the window's fonts (Tahoma) and the stand-in's PDF font
  fonts-wine fonts-dejavu-core
  # the stand-in integrator
  libboost-dev libssl-dev libcairo2-dev libfreetype-dev openssl
  # the manual pages from Markdown, the artwork's pixels (convert)
  go-md2man imagemagick
  # the demo: a virtual display, a click, a screenshot, the desktop opener
  xvfb xdotool x11-utils xdg-utils
)
# What the tests, the packages, the Windows stage and the proofs add to it.
test_packages=(
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev hyperfine libxml2-utils curl
  qpdf poppler-utils
  # the packages: Debian's package checker, dpkg-shlibdeps and dpkg-buildflags
  lintian dpkg-dev
  # fuzzing and sanitizers
  clang-14 libclang-rt-14-dev
  # the Windows build: the cross compiler with POSIX threads (std::thread, std::mutex), the
  # Windows headers and import libraries, dlltool for the XmlLite import library, wine to run
  # the tests, NSIS and zip for the installer and the zip, unzip for the installer's test
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 wine wine64 nsis zip unzip
  # the Turkish locale's sources, compiled for the wine tests, and the compiler cache of the
  # second build
  locales ccache
)

# "demo": only what the demo needs; nothing: everything.
packages=("${demo_packages[@]}")
[ "${1:-}" = "demo" ] || packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
