# shellcheck shell=bash
# Sourced by the scripts that serve the page to a browser (its tests and its
# measurements): builds the page and installs the browsers' driver, finds the
# headless program and serves a folder on a free port. On sourcing it starts
# "pids", the script's own processes that end when it ends, and sets the EXIT
# trap that ends them and removes "$scratch" where the script made one. "$1"
# names the script in the error lines.
page_serving_script="$1"
pids=()
end_page_serving() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -z "${scratch:-}" ] || rm -rf "$scratch"
}
trap end_page_serving EXIT

# The node modules of folder "$1" as its package-lock.json pins them,
# installed again only when the lockfile is newer than npm's own record of
# the last install (node_modules/.package-lock.json).
npm_ci_when_changed() {
  if [ ! -f "$1/node_modules/.package-lock.json" ] || [ "$1/package-lock.json" -nt "$1/node_modules/.package-lock.json" ]; then
    (cd "$1" && npm_config_update_notifier=false npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  fi
}

# The page as the measurements take it, built TP_JOBS at a time (4 unless
# told, leaving the machine to what they measure), and the node modules of
# folder "$1" (tests/e2e/page: the page's tests, with their browser driver).
build_page() {
  TP_JOBS="${TP_JOBS:-4}" scripts/web.sh --build >/dev/null
  npm_ci_when_changed "$1"
}

# Sets "program" to the headless program the page is played against
# (TP_PROGRAM, or the release build's), which must be built.
headless_program() {
  program="${TP_PROGRAM:-$PWD/build/release/trundlepaths}"
  [ -x "$program" ] || { echo "$page_serving_script: $program is missing; build it first" >&2; exit 1; }
}

# A port on 127.0.0.1 that nothing listens on.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Serves folder "$1" on a free port of 127.0.0.1 in the background, its
# output dropped, adds the server to "pids" and sets "port" to its port once
# it answers: as a host serves the site (scripts/serve_site.py: precompressed,
# with its headers), or with --plain before the folder as Python's own file
# server does. A server that ends first or stays silent for ten seconds is an
# error.
serve() {
  local server
  port="$(free_port)"
  if [ "$1" = --plain ]; then
    python3 -m http.server --bind 127.0.0.1 --directory "$2" "$port" >/dev/null 2>&1 &
  else
    python3 scripts/serve_site.py "$1" "$port" >/dev/null 2>&1 &
  fi
  server=$!
  pids+=("$server")
  for _ in $(seq 100); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && return 0
    kill -0 "$server" 2>/dev/null || { echo "$page_serving_script: the server of ${*: -1} on port $port ended" >&2; exit 1; }
    sleep 0.1
  done
  echo "$page_serving_script: the server of ${*: -1} on port $port did not answer" >&2
  exit 1
}
