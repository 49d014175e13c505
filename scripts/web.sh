#!/usr/bin/env bash
# Builds the game as a web page into build/web/site, each file also
# precompressed beside it (.br and .gz), and serves it on 127.0.0.1 as a host
# should (scripts/serve_site.py); with --build it only builds. PORT chooses the port (8000),
# TP_JOBS=N builds N at a time, TP_WERROR=ON stops the build at a warning.
set -euo pipefail
shopt -s extglob
cd "$(dirname "$0")/.."

build_only=false
case "${1:-}" in
  --build) build_only=true ;;
  "") ;;
  *) echo "usage: scripts/web.sh [--build]" >&2; exit 2 ;;
esac

if ! command -v emcc >/dev/null 2>&1 || ! command -v brotli >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  echo "web: installing emscripten and brotli"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends emscripten brotli
fi

# Debian's emscripten finds its JavaScript tools among Debian's node modules.
export NODE_PATH=/usr/share/nodejs
# Warnings stop the build only with TP_WERROR=ON, as scripts/web_test.sh asks.
# The page's build folder and its options are the preset of page/CMakePresets.json.
if ! configured="$(cd page && cmake --preset page -DTP_WERROR="${TP_WERROR:-OFF}" 2>&1)"; then
  echo "$configured" >&2
  exit 1
fi
cmake --build build/web -j "${TP_JOBS:-$(nproc)}"
site=build/web/site
# Text and wasm go over the wire a third of their size or less; a server that
# sends these as they are (Content-Encoding) spends nothing compressing.
for file in "$site"/*.html "$site"/*.js "$site"/*.css "$site"/*.wasm "$site"/*.webmanifest; do
  [ -f "$file" ] || continue
  # brotli gives its file the source's time, to the second: the time of its making is kept instead.
  [ "$file.br" -nt "$file" ] || { brotli --best --force --keep --output="$file.br" "$file" && touch "$file.br"; }
  [ "$file.gz" -nt "$file" ] || gzip -9 --no-name --stdout "$file" >"$file.gz"
done
echo "web: built $site ($(du -cb "$site"/trundlepaths.wasm "$site"/trundlepaths.js | tail -1 | cut -f1) bytes of wasm and JavaScript, $(du -cb "$site"/!(*.br|*.gz) | tail -1 | cut -f1) in all, $(du -cb "$site"/*.br | tail -1 | cut -f1) in brotli)"
$build_only && exit 0

port="${PORT:-8000}"
echo "web: serving the game on http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 scripts/serve_site.py "$site" "$port"
