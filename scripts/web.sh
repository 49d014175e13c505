#!/usr/bin/env bash
# Builds the game as a web page into build/web/site and serves it on
# 127.0.0.1; with --build it only builds. PORT chooses the port (8000),
# TP_JOBS=N builds N at a time, TP_WERROR=ON stops the build at a warning.
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=false
case "${1:-}" in
  --build) build_only=true ;;
  "") ;;
  *) echo "usage: scripts/web.sh [--build]" >&2; exit 2 ;;
esac

if ! command -v emcmake >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  echo "web: installing emscripten"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends emscripten
fi

# Debian's emscripten finds its JavaScript tools among Debian's node modules.
export NODE_PATH=/usr/share/nodejs
# Warnings stop the build only with TP_WERROR=ON, as scripts/web_test.sh asks.
if ! configured="$(emcmake cmake -S page -B build/web -DCMAKE_BUILD_TYPE=Release \
                   -DTP_WERROR="${TP_WERROR:-OFF}" 2>&1)"; then
  echo "$configured" >&2
  exit 1
fi
cmake --build build/web -j "${TP_JOBS:-$(nproc)}"
site=build/web/site
echo "web: built $site ($(du -cb "$site"/trundlepaths.wasm "$site"/trundlepaths.js | tail -1 | cut -f1) bytes of wasm and JavaScript, $(du -cb "$site"/* | tail -1 | cut -f1) in all)"
$build_only && exit 0

port="${PORT:-8000}"
echo "web: serving the game on http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
