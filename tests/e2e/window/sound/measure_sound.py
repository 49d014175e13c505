#!/usr/bin/env python3
"""The window's sound as a sound server hears it, over a long game.

    measure_sound.py MEASURER PROGRAM SCRATCH SECONDS

Run by scripts/measure_window_sound.sh, on a display and a sound server of
its own, with tests/support/timed_recording.py already recording the
server's sink into SCRATCH/heard.raw and SCRATCH/heard.times. MEASURER
(bench/window_sound_measure) plays the game in a window while xdotool types
as a player would: a quick start whose tune follows the first keys at once,
then game after game of beeps at a wall and rating tunes, parted by silences
of half a second to five seconds, for SECONDS. The measurer says when every
tone was due on the monotonic clock; each run of tones the server heard is
held against it on that clock, as the recording's own count of samples runs
at the server's rate. The keys it read are played again on the headless
machine (PROGRAM --headless --wav), whose timeline every game of the window
must keep. Prints every run's offset and the figures."""
import statistics
import struct
import subprocess
import sys
import time
import wave

measurer, program, scratch, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
RATE = 48000
# A tone at the game's volume peaks near a quarter of full scale.
TONE_LEVEL = 1000
# Runs of tones are told apart by a quiet stretch this long.
RUN_GAP_MS = 5
# Between the games, in turn: the longer ones leave the device idle a while.
SILENCES = [0.5, 1.0, 2.0, 3.5, 5.0, 1.5, 4.0]
# The longest rating tune, with some room.
TUNE_SECONDS = 5.5


def xdotool(*words):
    subprocess.run(["xdotool", *words], check=True, capture_output=True, timeout=30)


def play():
    log = f"{scratch}/tones.log"
    game = subprocess.Popen([measurer, log, f"{scratch}/game.replay"])
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^TRUNDLEPATHS$"],
                           capture_output=True, text=True, timeout=30)
    window = found.stdout.split()[0]
    xdotool("windowfocus", "--sync", window)
    # The server paces its sink otherwise before the game's sound comes.
    shown_ms = time.clock_gettime(time.CLOCK_MONOTONIC) * 1000
    started = time.monotonic()
    # The quick start: the first keys as soon as the window shows, and the
    # tune at once.
    xdotool("key", "--delay", "40", "y", "space", "n", "e", "a", "Right", "q")
    time.sleep(TUNE_SECONDS)
    games = 0
    while time.monotonic() - started < seconds:
        time.sleep(SILENCES[games % len(SILENCES)])
        xdotool("key", "--delay", "40", "y", "e", "a", "Right")
        # Rolling, then at the wall a beep a step, away from it and back.
        for key, after in [("Up", 0.8), ("Right", 0.6), ("Up", 0.4), ("Right", 0.6), ("q", 0.4)]:
            time.sleep(after)
            xdotool("key", key)
        time.sleep(TUNE_SECONDS)
        games += 1
    xdotool("key", "n")
    if game.wait(timeout=30) != 0:
        sys.exit("measure_window_sound: the measurer failed")
    ended_ms = time.clock_gettime(time.CLOCK_MONOTONIC) * 1000
    time.sleep(1.0)
    return log, games, (shown_ms, ended_ms)


def runs_of(samples):
    """Runs of sound, [first, last] sample of each."""
    runs = []
    quiet = 1 << 60
    gap = RUN_GAP_MS * RATE // 1000
    for i, sample in enumerate(samples):
        if abs(sample) >= TONE_LEVEL:
            if quiet >= gap:
                runs.append([i, i])
            runs[-1][1] = i
            quiet = 0
        else:
            quiet += 1
    return runs


def raw_samples(path):
    data = open(path, "rb").read()
    return struct.unpack(f"<{len(data) // 2}h", data[: len(data) // 2 * 2])


def wav_samples(path):
    with wave.open(path) as file:
        count = file.getnframes()
        return struct.unpack(f"<{count}h", file.readframes(count))


def game_runs(log):
    """The runs of tones the game gave the machine: the monotonic time in ms
    each was due, its game time and its length, and which game (start of
    play) it belongs to."""
    tones = []
    game = -1
    for line in open(log):
        words = line.split()
        if words[0] == "play":
            game += 1
        elif words[0] == "tone":
            start, length, _, zero = map(int, words[1:5])
            tones.append({"start": start, "end": start + length, "zero": zero, "game": game})
        elif words[0] == "silence":
            at = int(words[1])
            tones = [tone for tone in tones if tone["start"] < at]
            for tone in tones:
                tone["end"] = min(tone["end"], at)
    runs = []
    for tone in tones:
        if tone["end"] <= tone["start"]:
            continue
        if runs and tone["start"] <= runs[-1]["end_ns"] + RUN_GAP_MS * 1_000_000:
            runs[-1]["end_ns"] = max(runs[-1]["end_ns"], tone["end"])
            continue
        runs.append({"start_ns": tone["start"], "end_ns": tone["end"], "zero": tone["zero"], "game": tone["game"]})
    for run in runs:
        run["due_ms"] = (run["zero"] + run["start_ns"]) / 1e6
        run["game_s"] = run["start_ns"] / 1e9
        run["length_ms"] = (run["end_ns"] - run["start_ns"]) / 1e6
    return runs


def monotonic_of(reads):
    """A recorded sample's time on the monotonic clock. Each read says how
    many samples had come by then; none is read before it was recorded, so
    over the reads near a sample the recording's line is the lower edge of
    (count, time): its slope fitted, its offset near the least (a low
    share of the reads, as now and then one comes early)."""
    def at(sample):
        near = [(count, ms) for count, ms in reads if abs(count - sample) <= 10 * RATE]
        mean_c = sum(c for c, _ in near) / len(near)
        mean_t = sum(t for _, t in near) / len(near)
        slope = sum((c - mean_c) * (t - mean_t) for c, t in near) / sum((c - mean_c) ** 2 for c, _ in near)
        edge = sorted(t - slope * (c - mean_c) for c, t in near)
        return edge[len(edge) // 20] + slope * (sample - mean_c), slope
    return at


def main():
    log, games, (shown_ms, ended_ms) = play()
    raw = f"{scratch}/heard.raw"
    reads = [tuple(map(float, line.split())) for line in open(f"{scratch}/heard.times") if line.strip()]
    reads = [(count, ms) for count, ms in reads if shown_ms < ms < ended_ms]
    heard = runs_of(raw_samples(raw))
    at = monotonic_of(reads)
    heard_runs = []
    for first, last in heard:
        start, slope = at(first)
        heard_runs.append({"start_ms": start, "length_ms": (last - first) / RATE * 1000, "slope": slope})
    heard_runs = [run for run in heard_runs if run["length_ms"] >= 2]
    runs = game_runs(log)

    # The sound's way from the game to the server takes a fixed time: the
    # device's lead and the server's latency. The most common offset is it.
    counts = {}
    for run in runs:
        for h in heard_runs:
            off = round(h["start_ms"] - run["due_ms"])
            if 0 <= off <= 400:
                counts[off] = counts.get(off, 0) + 1
    latency = max(counts, key=counts.get)
    for run in runs:
        nearest = min(heard_runs, key=lambda h: abs(h["start_ms"] - run["due_ms"] - latency))
        run["heard"] = nearest
        run["offset_ms"] = nearest["start_ms"] - run["due_ms"] - latency
    settled = [run["offset_ms"] for run in runs[1:] if abs(run["offset_ms"]) < 100]
    latency += statistics.median(settled)
    for run in runs:
        nearest = min(heard_runs, key=lambda h: abs(h["start_ms"] - run["due_ms"] - latency))
        run["heard"] = nearest
        run["offset_ms"] = nearest["start_ms"] - run["due_ms"] - latency

    # The same keys on the headless machine: within a game (from its start
    # of play to its rating tune) no key is waited for, so every run keeps
    # the same distance from the headless one as the game's first.
    wav = f"{scratch}/headless.wav"
    subprocess.run([program, "--headless", "--replay", f"{scratch}/game.replay", "--wav", wav], check=True,
                   capture_output=True)
    headless = [first / RATE * 1000 for first, last in runs_of(wav_samples(wav)) if (last - first) / RATE >= 0.002]
    timeline = None
    if len(headless) == len(runs):
        firsts = {}
        spread = []
        for run, ms in zip(runs, headless):
            distance = run["start_ns"] / 1e6 - ms
            firsts.setdefault(run["game"], distance)
            spread.append(distance - firsts[run["game"]])
        timeline = (min(spread), max(spread))

    origin = runs[0]["start_ns"]
    print(f"measure_window_sound: {games + 1} games, {len(runs)} runs of tones the game played, "
          f"{len(heard_runs)} heard, the headless WAV {len(headless)}; the way to the server takes {latency:.2f} ms")
    for i, run in enumerate(runs):
        print(f"  run {i:3d} at {(run['start_ns'] - origin) / 1e9:7.2f} s: {run['offset_ms']:+8.2f} ms, "
              f"sounds {run['heard']['length_ms']:7.1f} ms of {run['length_ms']:7.1f}")
    first = runs[0]
    print(f"measure_window_sound: the first run (the quick start's tune) {first['offset_ms']:+.2f} ms, "
          f"{first['length_ms'] - first['heard']['length_ms']:.1f} ms of it lost")
    for mark in [10, 60, 120, 300]:
        run = min(runs, key=lambda r: abs((r["start_ns"] - origin) / 1e9 - mark))
        print(f"measure_window_sound: at {mark:3d} s (the run at {(run['start_ns'] - origin) / 1e9:.1f} s) "
              f"{run['offset_ms']:+.2f} ms")
    worst = max(runs, key=lambda r: abs(r["offset_ms"]))
    print(f"measure_window_sound: the worst run {worst['offset_ms']:+.2f} ms, at "
          f"{(worst['start_ns'] - origin) / 1e9:.1f} s; the server's samples "
          f"{(1000 / RATE / heard_runs[-1]['slope'] - 1) * 1e6:+.0f} ppm against the monotonic clock")
    if timeline:
        print(f"measure_window_sound: against the headless timeline, within each game "
              f"{timeline[0]:+.2f} to {timeline[1]:+.2f} ms")
    else:
        print("measure_window_sound: the headless WAV's runs are not the window's, so no timeline is compared")


main()
