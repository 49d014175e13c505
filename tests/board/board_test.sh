#!/usr/bin/env bash
# The board built from tests/replays, the tampered runs of tests/tampered and
# the mazes of our own: every run that verifies has a row whose link carries
# its replay exactly as the page packs one, every other is named with its
# verdict, and nothing is written outside the board's own folder.
#
#   tests/board/board_test.sh PROGRAM
set -euo pipefail
program="$1"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tp_board.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

runs="$scratch/runs"
mkdir -p "$runs"
cp "$source_dir"/tests/replays/*.replay "$source_dir"/tests/tampered/*.replay "$runs"/
cp "$source_dir"/mazes/zigzag.maze "$source_dir"/mazes/spiral.maze "$runs"/
TRUNDLEPATHS="$program" PAGE="https://example.invalid/play/" "$source_dir/scripts/board.sh" "$runs" "$scratch/out" >"$scratch/said"
board="$scratch/out/index.html"
[ -f "$board" ] || { echo "FAIL: no board"; exit 1; }
grep -q "16 runs on the board, 8 not" "$scratch/said" || fail "the script's line: $(cat "$scratch/said")"

# Every kept game and every claim that holds has its row; the row's link
# plays exactly its file.
python3 - "$board" "$runs" <<'PY' || failures=$((failures + 1))
import base64, html, os, re, sys, zlib
board, runs = sys.argv[1:3]
text = open(board, encoding='utf-8').read()
rows = re.findall(r'<tr><td>(.*?)</td>.*?<a href="runs/([^"]+)">.*?</td><td>(.*?)</td></tr>', text)
named = {name: (maze, watch) for maze, name, watch in rows}
expected = sorted(f for f in os.listdir(runs) if f.endswith('.replay') and (f.startswith(('maze_', 'multi_', 'quit_', 'wall_')) or f in ('claimed.replay', 'own_mazes_claimed.replay', 'own_maze_claimed.replay')))
bad = 0
if sorted(named) != expected:
    print('FAIL: rows for', sorted(named), 'not', expected); bad += 1
for name, (maze, watch) in named.items():
    link = re.search(r'href="([^"]+)"', watch)
    if name.startswith('own_maze'):
        if link or 'of one&#x27;s own' not in maze:
            print('FAIL: a run of mazes of our own has no page link but says whose mazes:', maze, watch); bad += 1
        continue
    if not link:
        print('FAIL: no link for', name); bad += 1; continue
    url = html.unescape(link.group(1))
    if not url.startswith('https://example.invalid/play/#replay='):
        print('FAIL: link of', name, url[:60]); bad += 1; continue
    packed = url.split('#replay=', 1)[1]
    carried = zlib.decompress(base64.urlsafe_b64decode(packed + '=' * (-len(packed) % 4))).decode('utf-8')
    if carried != open(os.path.join(runs, name), encoding='utf-8').read():
        print('FAIL: the link of', name, 'does not carry its replay'); bad += 1
# The rows come maze by maze, and the claimed run of maze C beside the kept one.
order = [name for _, name, _ in rows]
if order.index('maze_a.replay') > order.index('maze_b.replay') or order.index('maze_c.replay') > order.index('maze_d.replay'):
    print('FAIL: rows out of order', order); bad += 1
sys.exit(1 if bad else 0)
PY

# Each tampered run is named with its own verdict, and gets no row.
while IFS='|' read -r file verdict; do
  grep -q "<li><code>$file</code>: $verdict" "$board" || fail "$file is not named as '$verdict'"
  [ ! -e "$scratch/out/runs/$file" ] || fail "$file was put on the board"
done <<'TABLE'
key_changed.replay|another score: -1 BAD!, the claim says 100 PERFECT
read_moved.replay|another score: 99 GREAT, the claim says 100 PERFECT
claim_raised.replay|another score: 100 PERFECT, the claim says 101 PERFECT
level_changed.replay|another level: C, the claim says E
line_removed.replay|out of step: replay out of step at read 2
mazes_swapped.replay|out of step: replay out of step at read 314
cut_short.replay|cut short: the keys end before any game does
unknown_maze.replay|refused: the replay
TABLE

# The board's files and nothing else, and none of them half-written.
listed="$(cd "$scratch/out" && find . -type f | sort | tr '\n' ' ')"
case "$listed" in
  "./index.html ./runs/"*) ;;
  *) fail "the board's folder holds $listed" ;;
esac

# A folder with no runs makes a board that says so.
mkdir -p "$scratch/empty"
TRUNDLEPATHS="$program" PAGE="x" "$source_dir/scripts/board.sh" "$scratch/empty" "$scratch/out2" >/dev/null
grep -q "No run is on the board yet." "$scratch/out2/index.html" || fail "an empty board does not say so"

# A maze file that is no maze refuses the whole board, and says why.
cp "$runs/maze_a.replay" "$scratch/empty/"
echo "not a maze" >"$scratch/empty/bad.maze"
if TRUNDLEPATHS="$program" "$source_dir/scripts/board.sh" "$scratch/empty" "$scratch/out3" 2>"$scratch/err"; then
  fail "a bad maze file made a board"
fi
grep -q "bad.maze" "$scratch/err" || fail "the bad maze file is not named: $(cat "$scratch/err")"

if [ "$failures" -ne 0 ]; then
  echo "board: $failures failed"
  exit 1
fi
echo "board: all checks passed"
