#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
# The one list of packages of the project; `make run` and `make test` both call this.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev libgl-dev libfontconfig-dev
  libqpdf-dev qpdf zlib1g-dev libseccomp-dev libvmime-dev libcups2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2
  clang libclang-rt-14-dev
  poppler-utils python3 python3-dbfread libdbd-xbase-perl
  cups-daemon cups-client python3-aiosmtpd openssl dbus-daemon pdftk-java
  xdg-utils
  xvfb openbox xdotool x11-utils x11-xserver-utils imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run as root, or install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
