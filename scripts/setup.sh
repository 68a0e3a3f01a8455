#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  liblua5.1-0-dev libode-dev nlohmann-json3-dev libcurl4-openssl-dev uuid-dev libstb-dev
  libcairo2-dev libcpp-httplib-dev libcli11-dev
  python3  # the tests' loopback http server
  clang libclang-rt-dev ninja-build  # the fuzz configuration (libFuzzer) and its Ninja check
)
# The live page's browser check runs when Chromium is there; it is large, so
# only VARNEL_BROWSER_CHECK=1 installs it.
if [ "${VARNEL_BROWSER_CHECK:-0}" = 1 ]; then
  packages+=(chromium)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
