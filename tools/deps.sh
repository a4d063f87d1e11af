#!/usr/bin/env bash
# Installs the Debian packages the game builds and runs with, when any is missing.
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
      libsdl2-mixer-dev nlohmann-json3-dev libglm-dev libgtest-dev googletest
      fonts-dejavu-core fonts-noto-color-emoji clang clang-format
      mono-mcs mono-runtime)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
