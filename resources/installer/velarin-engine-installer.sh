#!/bin/sh
# Installs the WebKitGTK web engine with the system's package manager, without questions.
# Runs as root; exits non-zero when the installation fails or no known package manager exists.
set -e

if command -v apt-get >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  # Stale package lists are still worth an attempt.
  apt-get update || true
  apt-get install -y libwebkit2gtk-4.1-0
elif command -v dnf >/dev/null 2>&1; then
  dnf install -y webkit2gtk4.1
elif command -v pacman >/dev/null 2>&1; then
  pacman -S --noconfirm --needed webkit2gtk-4.1
else
  echo "velarin-engine-installer: no known package manager (apt-get, dnf, pacman) found" >&2
  exit 1
fi
