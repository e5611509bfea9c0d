#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are missing.
# Safe to run again: with everything present it does nothing and needs no network.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config clang-format python3
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
  libepoxy-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libbox2d-dev libglm-dev nlohmann-json3-dev libsqlite3-dev
  libcurl4-openssl-dev libspdlog-dev libcli11-dev libstb-dev libnotify-dev
  librsvg2-bin fonts-comfortaa
  xvfb xdotool
  libgtest-dev libgmock-dev libbenchmark-dev
  sqlite3
)
# `make fuzz` only: clang and its libFuzzer runtime.
if [[ "${1:-}" == "--fuzz" ]]; then
  PACKAGES+=(clang libclang-rt-dev)
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
