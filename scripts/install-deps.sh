#!/usr/bin/env bash
# The one list of Debian packages Kestroval needs to build, test and benchmark.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libminizip-dev zlib1g-dev libzxing-dev libv4l-dev
  libcurl4-openssl-dev nlohmann-json3-dev libexpat1-dev libicu-dev libssl-dev
  libplist-dev libcpp-httplib-dev unzip
  libcairo2-dev libglib2.0-dev libpango1.0-dev libpng-dev libjpeg-dev fonts-liberation2 fonts-roboto-unhinted
  fonts-lohit-deva fonts-nanum  # Devanagari and Hangul (attendee names)
  libsdl2-dev
  ca-certificates
  btrfs-progs  # the held-file tests make a small btrfs image to run on
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
