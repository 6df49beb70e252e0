#!/usr/bin/env bash
# Installs the Debian packages a command needs, only when some are missing.
#   tools/deps.sh play          what building and running the game needs
#   tools/deps.sh test          that, and GoogleTest and Google Benchmark
#   tools/deps.sh --has GROUP   exits 0 when everything of GROUP is installed, installs nothing
set -euo pipefail
play_packages=(
  cmake ninja-build pkg-config g++ python3
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  nlohmann-json3-dev libcairo2-dev fontconfig fonts-dejavu-core fonts-dejavu-extra
)
test_packages=("${play_packages[@]}" libgtest-dev libgmock-dev libbenchmark-dev)

check_only=0
if [ "${1:-}" = "--has" ]; then
  check_only=1
  shift
fi
case "${1:-test}" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--has] play|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
[ $check_only -eq 1 ] && exit 1
echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
