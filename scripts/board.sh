#!/usr/bin/env bash
# Builds a board: a static page of the runs in a folder of replays, each
# verified by the headless program before it gets a row, each row with a
# link that plays the run on the game's page. A run that does not verify
# gets no row, and the page says why. Mazes of one's own that the replays
# name are found among the folder's *.maze files.
#
#   scripts/board.sh RUNS OUT
#
# TRUNDLEPATHS names the program (default: the release build, else the play
# build); PAGE the game's page that the links open (default: play/index.html
# beside the board, where the built page is copied when build/web/site has
# one). Exit 0 when the board is written, whatever runs it refused.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: scripts/board.sh RUNS OUT" >&2
  exit 2
fi
runs="$1"
out="$2"
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ ! -d "$runs" ]; then
  echo "board: no folder $runs" >&2
  exit 2
fi
program="${TRUNDLEPATHS:-}"
if [ -z "$program" ]; then
  for built in "$here/build/release/trundlepaths" "$here/build/play/trundlepaths"; do
    if [ -x "$built" ]; then program="$built"; break; fi
  done
fi
if [ -z "$program" ] || [ ! -x "$program" ]; then
  echo "board: no program: build it (cmake --preset release && cmake --build build/release) or set TRUNDLEPATHS" >&2
  exit 2
fi
page="${PAGE:-play/index.html}"

shopt -s nullglob
replays=("$runs"/*.replay)
mazes=()
for maze in "$runs"/*.maze; do mazes+=(--maze "$maze"); done

mkdir -p "$out/runs"
verdicts="$out/.verdicts.json"
if [ ${#replays[@]} -gt 0 ]; then
  # 0 when every run holds, 2 when some do not: both are a board. A
  # maze file that is no maze refuses the whole command.
  status=0
  "$program" --verify --json "${mazes[@]}" "${replays[@]}" >"$verdicts" || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
    echo "board: the program could not verify the runs (exit $status)" >&2
    exit 2
  fi
  if [ "$(wc -l <"$verdicts")" -ne ${#replays[@]} ]; then
    echo "board: the program told $(wc -l <"$verdicts") of ${#replays[@]} runs" >&2
    exit 2
  fi
else
  : >"$verdicts"
fi

if [ "$page" = "play/index.html" ] && [ -f "$here/build/web/site/index.html" ]; then
  rm -rf "$out/play"
  cp -r "$here/build/web/site" "$out/play"
fi

python3 - "$verdicts" "$out" "$page" "${replays[@]}" <<'PY'
import base64, html, json, os, shutil, sys, zlib

verdicts_path, out, page = sys.argv[1:4]
files = sys.argv[4:]
with open(verdicts_path, encoding='utf-8') as f:
    verdicts = [json.loads(line) for line in f]

def link(text):
    # The page's own replay link: zlib's deflate, then base64url without
    # padding, after "#replay=".
    packed = base64.urlsafe_b64encode(zlib.compress(text.encode('utf-8'), 9)).decode('ascii').rstrip('=')
    return page + '#replay=' + packed

def seconds(value):
    return '%.3f s' % value

rows, refused = [], []
for path, verdict in zip(files, verdicts):
    name = os.path.basename(path)
    if not verdict['holds']:
        refused.append((name, verdict['why']))
        continue
    with open(path, encoding='utf-8', errors='replace') as f:
        text = f.read()
    shutil.copyfile(path, os.path.join(out, 'runs', name))
    own = any(line.startswith('mazes ') for line in text.splitlines())
    rows.append((verdict, name, text, own))

# The ten by letter and the multi-level game, then mazes of one's own; each
# by level, the best first.
def order(row):
    v = row[0]
    return (row[3], v['maze'], v['level'], -v['score'], v['game_time'], row[1])
rows.sort(key=order)

e = html.escape
lines = ['<!doctype html>', '<html lang="en">', '<head>', '<meta charset="utf-8">',
         '<meta name="viewport" content="width=device-width, initial-scale=1">',
         '<title>TRUNDLEPATHS board</title>',
         '<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}'
         'td,th{padding:.2em .8em;text-align:left;white-space:nowrap}td.n{text-align:right}tr:nth-child(even){background:#eef}</style>',
         '</head>', '<body>', '<h1>TRUNDLEPATHS board</h1>',
         '<p>Every run here was played again from its keys by the game itself, and came to the result shown.</p>']
if rows:
    lines += ['<table id="runs">', '<tr><th>maze</th><th>level</th><th>score</th><th>rating</th>'
              '<th>game time</th><th>reads</th><th>run</th><th></th></tr>']
    for verdict, name, text, own in rows:
        if verdict['multi_level']:
            maze = 'multi-level game'
        else:
            m = verdict['mazes'][0]
            maze = '%s %s' % (m['letter'], m['name'])
        if own:
            maze += ' (mazes of one\'s own: ' + ', '.join(m['hash'] for m in verdict['mazes']) + ')'
            watch = 'open its mazes on the page, then the run'
        else:
            watch = '<a class="watch" href="%s">watch</a>' % e(link(text))
        lines.append('<tr><td>%s</td><td>%s %s</td><td class="n">%d</td><td>%s</td><td class="n">%s</td>'
                     '<td class="n">%d</td><td><a href="runs/%s">%s</a></td><td>%s</td></tr>'
                     % (e(maze), e(verdict['level']), e(verdict['level_name']), verdict['score'], e(verdict['rating']),
                        seconds(verdict['game_time']), verdict['reads'], e(name), e(name), watch))
    lines.append('</table>')
else:
    lines.append('<p>No run is on the board yet.</p>')
if refused:
    lines += ['<h2>Not on the board</h2>', '<ul id="refused">']
    for name, why in refused:
        lines.append('<li><code>%s</code>: %s</li>' % (e(name), e(why)))
    lines.append('</ul>')
lines += ['</body>', '</html>', '']
with open(os.path.join(out, 'index.html'), 'w', encoding='utf-8') as f:
    f.write('\n'.join(lines))
print('board: %s: %d runs on the board, %d not' % (os.path.join(out, 'index.html'), len(rows), len(refused)))
PY
rm -f "$verdicts"
