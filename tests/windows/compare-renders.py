#!/usr/bin/env python3
"""Renders examples with the Windows zirel-render.exe under Wine and with the Linux build's
zirel-render, and checks that both give the same audio (within 1e-5: the maths libraries may
round differently), the same report and the same state blocks, and that each loads the state
block the other saved. Exits 77 (skipped) when there is no Linux build to compare with."""

import argparse
import array
import os
import struct
import subprocess
import sys

TOLERANCE = 1e-5

CASES = {
    "default": [],
    "static": ["--set", "mode=Static", "--set", "detune=18", "--set", "delay=22", "--set", "space=35"],
    "drift": ["--set", "mode=Drift", "--set", "detune=27", "--set", "spread=80", "--set", "mix=70"],
}


def windows_path(path):
    # Wine maps drive Z: to the Linux root.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def read_float_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    pos, channels, samples = 12, None, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            tag, channels = struct.unpack("<HH", body[:4])
            bits = struct.unpack("<H", body[14:16])[0]
            if tag == 0xFFFE:
                tag = struct.unpack("<H", body[24:26])[0]
            if tag != 3 or bits != 32:
                raise ValueError(f"{path}: not 32-bit float")
        elif chunk == b"data":
            samples = array.array("f")
            samples.frombytes(body)
        pos += 8 + size + (size & 1)
    return channels, samples


def report_figures(text):
    # The report without the file paths (they differ) and the speed line (it varies run to run).
    lines = []
    for line in text.replace("\r\n", "\n").splitlines():
        if line.startswith("speed"):
            continue
        if line.startswith(("input ", "output ")) and "(" in line:
            line = line.split()[0] + " " + line[line.rindex("("):]
        lines.append(line)
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--linux", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--wine", nargs=2, required=True, metavar=("RUNNER", "PREFIX"))
    parser.add_argument("--input", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()

    if not os.access(args.linux, os.X_OK):
        print(f"skipped: no Linux zirel-render at {args.linux} (build the Linux tree first)")
        return 77

    os.makedirs(args.work, exist_ok=True)
    failures = []

    def render(platform, name, extra):
        wav = os.path.join(args.work, f"{platform}-{name}.wav")
        state = os.path.join(args.work, f"{platform}-{name}.state")
        for stale in (wav, state):
            if os.path.exists(stale):
                os.remove(stale)
        if platform == "linux":
            command = [args.linux, "--quiet", "--float", *extra, "--save-state", state, args.input, wav]
        else:
            extra = [windows_path(a) if a.startswith("/") else a for a in extra]
            command = [*args.wine, args.windows, "--quiet", "--float", *extra,
                       "--save-state", windows_path(state), windows_path(args.input), windows_path(wav)]
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError(f"{platform} {name}: exit {result.returncode}\n{result.stderr}")
        return wav, state, report_figures(result.stdout)

    def compare(label, a, b):
        (wav_a, state_a, report_a), (wav_b, state_b, report_b) = a, b
        channels_a, samples_a = read_float_wav(wav_a)
        channels_b, samples_b = read_float_wav(wav_b)
        if channels_a != channels_b or len(samples_a) != len(samples_b):
            failures.append(f"{label}: {channels_a}x{len(samples_a)} samples against {channels_b}x{len(samples_b)}")
            return
        worst = max((abs(x - y) for x, y in zip(samples_a, samples_b)), default=0.0)
        print(f"{label}: {len(samples_a) // channels_a} frames, largest difference {worst:.3g}")
        if worst > TOLERANCE:
            failures.append(f"{label}: samples differ by up to {worst:.3g}")
        if report_a != report_b:
            failures.append(f"{label}: reports differ\n  " + "\n  ".join(report_a) + "\nagainst\n  " + "\n  ".join(report_b))
        with open(state_a, "rb") as fa, open(state_b, "rb") as fb:
            if fa.read() != fb.read():
                failures.append(f"{label}: the saved state blocks differ")

    renders = {}
    for name, settings in CASES.items():
        renders[("linux", name)] = render("linux", name, settings)
        renders[("windows", name)] = render("windows", name, settings)
        compare(f"{name}: Linux against Windows", renders[("linux", name)], renders[("windows", name)])

    # Each platform loads the state the other saved: same audio, and it saves the block back unchanged.
    compare("Windows loading the Linux drift state", renders[("linux", "drift")],
            render("windows", "from-linux", ["--state", renders[("linux", "drift")][1]]))
    compare("Linux loading the Windows static state", renders[("windows", "static")],
            render("linux", "from-windows", ["--state", renders[("windows", "static")][1]]))

    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
