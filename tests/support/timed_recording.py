#!/usr/bin/env python3
"""Records a pulseaudio source with parec and times what it hears on the
monotonic clock: the raw samples (16-bit mono, 48 kHz) go to RAW, and for
every read a line of TIMES says how many samples had come and when
(CLOCK_MONOTONIC, in ms), so that a sample's time can be told apart from the
recording's own count, which runs at the sound server's rate.

    timed_recording.py SOURCE RAW TIMES

Runs until it is sent SIGTERM."""
import os
import signal
import subprocess
import sys
import time

source, raw_path, times_path = sys.argv[1:4]
parec = subprocess.Popen(
    ["parec", "--latency-msec=20", "--raw", "--format=s16le", "--rate=48000", "--channels=1", f"--device={source}"],
    stdout=subprocess.PIPE)
signal.signal(signal.SIGTERM, lambda *_: parec.terminate())
received = 0
with open(raw_path, "wb", buffering=0) as raw, open(times_path, "w", buffering=1) as times:
    fd = parec.stdout.fileno()
    while True:
        try:
            data = os.read(fd, 1 << 16)
        except InterruptedError:
            continue
        at = time.clock_gettime(time.CLOCK_MONOTONIC) * 1000
        if not data:
            break
        raw.write(data)
        received += len(data)
        times.write(f"{received // 2} {at:.3f}\n")
parec.wait()
