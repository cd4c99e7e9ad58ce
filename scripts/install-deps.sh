#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Velarin.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
  build-essential cmake pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libx11-dev libzip-dev zlib1g-dev nlohmann-json3-dev libsqlite3-dev
  libsoup-3.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  python3 unzip procps xvfb xauth xdotool x11-utils openbox dbus python3-dbusmock fonts-dejavu-core
  desktop-file-utils librsvg2-common node-typescript
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
