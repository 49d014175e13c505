# shellcheck shell=bash disable=SC2154  # scratch and pids are the sourcing script's
# Sourced by the sound measurements: starts a pulseaudio server of our own in
# "$scratch" with one null sink, game_sink, as the default (as the window's
# sound tests start theirs), adds its pid to "pids" and waits until it
# answers. "$1" names the script in the error line.
mkdir -p "$scratch/pulse"
echo "autospawn = no" >"$scratch/client.conf"
printf 'load-module module-null-sink sink_name=game_sink\nload-module module-native-protocol-unix\nset-default-sink game_sink\n' \
  >"$scratch/server.pa"
export XDG_RUNTIME_DIR="$scratch" PULSE_RUNTIME_PATH="$scratch/pulse" PULSE_SERVER="unix:$scratch/pulse/native"
export PULSE_CLIENTCONFIG="$scratch/client.conf" HOME="$scratch"
pulseaudio --daemonize=no --exit-idle-time=-1 -n -F "$scratch/server.pa" --use-pid-file=no --log-target=stderr \
  2>"$scratch/server.log" &
pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null || { echo "$1: pulseaudio did not answer: $(cat "$scratch/server.log")" >&2; exit 1; }
