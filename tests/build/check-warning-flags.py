#!/usr/bin/env python3
"""Every source of ours in a build compiles with our warning set, and with -Werror when the build
fails on warnings: a target declared without cmake/ZirelTargets.cmake would compile unwarned.

    check-warning-flags.py BUILD_DIR PROJECT_DIR WERROR(ON|OFF) FLAG...

Reads BUILD_DIR/compile_commands.json. Our sources are the files under the project's source,
apps, lib, tests and bench folders; JUCE's modules and the files the build generates are not ours.
"""
import json
import os
import shlex
import sys


def main():
    build_dir, project_dir, werror, *flags = sys.argv[1:]
    ours = tuple(os.path.join(os.path.realpath(project_dir), folder) + os.sep
                 for folder in ("source", "apps", "lib", "tests", "bench"))
    required = set(flags) | ({"-Werror"} if werror.upper() in ("ON", "TRUE", "1") else set())

    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        commands = json.load(f)

    checked, lacking = 0, []
    for entry in commands:
        source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if not source.startswith(ours):
            continue
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        missing = sorted(required - set(arguments))
        if "-w" in arguments:
            missing.append("(warnings turned off with -w)")
        checked += 1
        if missing:
            lacking.append(f"{os.path.relpath(source, project_dir)}: {' '.join(missing)}")

    if checked == 0:
        print("no source of ours in compile_commands.json")
        return 1
    for line in lacking:
        print(line)
    print(f"{checked - len(lacking)} of {checked} compiles of our sources carry our warning flags"
          + (" and -Werror" if "-Werror" in required else ""))
    return 1 if lacking else 0


if __name__ == "__main__":
    sys.exit(main())
