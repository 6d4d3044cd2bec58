#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need.
# Returns at once when every package is already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache python3
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libssl-dev libfreetype-dev libharfbuzz-dev libicu-dev libfontconfig-dev
  libxerces-c-dev xsdcxx libxml2-dev
  libpng-dev libjpeg62-turbo-dev libgif-dev libpixman-1-dev libsndfile1-dev
  libmagickwand-6.q16-dev libvips-dev libswscale-dev
  qt6-base-dev
  qt6-svg-dev adwaita-icon-theme
  fonts-dejavu-core fonts-liberation2 libharfbuzz-bin
  python3-fonttools
  libcurl4-openssl-dev
  python3-pyftpdlib
  openssl
  poppler-utils
  qt6-multimedia-dev libsecret-1-dev gstreamer1.0-plugins-good
  lrzsz socat
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
