#!/usr/bin/env python3
"""Static analysis of all of src; any finding fails.

clang-tidy, with the checks in .clang-tidy, reads src/core as the native build
compiles it and the Windows code as the MinGW-w64 build compiles it (clang with
the MinGW target, MinGW's headers and g++'s C++ headers). Files that compile
with the same flags are read a few at a time as one unit, so that windows.h and
the standard headers are parsed and searched once per unit instead of once per
file; a unit that does not compile as one (two files with a helper of the same
name) is read file by file. Then cppcheck, with its Windows library, reads the
Windows code. Last, over the whole program (only when no file is named), the
functions that nothing in src or tests uses (scripts/unused_functions.py). A finding is
let pass only in the code, with NOLINT(check) or cppcheck-suppress and the
reason on the same line.

The native and windows builds must be built first (scripts/build.sh).
usage: scripts/analyze.py [-j JOBS] [FILE...]   (default: every source file)
"""

import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "build", "analyze")
FILES_PER_UNIT = 6
# libclang only parses: more files to a unit, windows.h read fewer times.
UNUSED_FILES_PER_UNIT = 16
UNUSED_TEST_FILES_PER_UNIT = 40
MINGW_TARGET = "x86_64-w64-mingw32"
FINDING = re.compile(r"^(/[^:]+):(\d+):(\d+): (warning|error): .*\[[^\]]+\]$")


def mingw_cxx_includes():
    """g++'s own C++ header folders for the MinGW target; clang finds the C ones."""
    result = subprocess.run([MINGW_TARGET + "-g++-posix", "-xc++", "-E", "-v", "-"], input="",
                            capture_output=True, text=True, check=True)
    return ["-isystem" + line.strip() for line in result.stderr.splitlines()
            if line.startswith(" /") and "/include/c++" in line]


def compile_flags(entry):
    """The flags of one compile command, without the compiler, output and source,
    response files read in and include folders made absolute."""
    args = entry.get("arguments") or shlex.split(entry["command"])
    directory = entry["directory"]
    flags = []
    rest = iter(args[1:])
    for arg in rest:
        if arg == "-o":
            next(rest)
        elif arg == "-c" or os.path.abspath(os.path.join(directory, arg)) == os.path.abspath(entry["file"]):
            continue
        elif arg.startswith("@"):
            with open(os.path.join(directory, arg[1:]), encoding="utf-8") as rsp:
                flags += compile_flags({"arguments": ["cc"] + shlex.split(rsp.read()), "directory": directory,
                                        "file": entry["file"]})
        elif arg.startswith("-I") and not os.path.isabs(arg[2:]):
            flags.append("-I" + os.path.join(directory, arg[2:]))
        else:
            flags.append(arg)
    return flags


def units(build, folders, extra, only, per_unit=FILES_PER_UNIT):
    """Groups of (files, flags) of the sources under `folders` in build/<build>
    (only those named in `only`, when it names any), `per_unit` at most in each."""
    with open(os.path.join(ROOT, "build", build, "compile_commands.json"), encoding="utf-8") as db:
        entries = json.load(db)
    by_flags = {}
    for entry in entries:
        relative = os.path.relpath(entry["file"], ROOT)
        if any(relative.startswith(folder + "/") for folder in folders) and (not only or relative in only):
            by_flags.setdefault(tuple(compile_flags(entry) + extra), []).append(entry["file"])
    groups = []
    for flags, files in by_flags.items():
        files.sort()
        for at in range(0, len(files), per_unit):
            groups.append((files[at:at + per_unit], list(flags)))
    return groups


def tidy(files, flags, name):
    """clang-tidy on the files as one unit: (compiled, output)."""
    source = files[0]
    if len(files) > 1:
        source = os.path.join(OUT, name + ".cpp")
        with open(source, "w", encoding="utf-8") as unit:
            for file in files:
                # NOLINT comment: the unit exists only to parse the headers once for these files.
                unit.write(f'#include "{file}" // NOLINT(bugprone-suspicious-include): one unit of several\n')
    result = subprocess.run(["clang-tidy", "--quiet", source, "--"] + flags, capture_output=True, text=True,
                            cwd=ROOT, check=False)
    output = result.stdout + result.stderr
    return "clang-diagnostic-error" not in output and "Error while processing" not in output, output


def findings(output):
    """Each finding's block of lines, by its first line."""
    blocks = {}
    current = None
    for line in output.splitlines():
        if FINDING.match(line):
            current = line.replace(ROOT + "/", "")
            blocks.setdefault(current, [])
        elif current is not None and not re.match(r"^\d+ warnings? (and \d+ errors? )?generated", line):
            blocks[current].append(line)
    return blocks


def run_tidy(jobs, only):
    groups = units("native", ["src/core"], [], only)
    groups += units("windows", ["src/win32", "src/ui", "src/app"], ["--target=" + MINGW_TARGET] + mingw_cxx_includes(),
                    only)
    found = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        pending = {pool.submit(tidy, files, flags, f"unit{n}"): (files, flags) for n, (files, flags) in enumerate(groups)}
        while pending:
            done, _ = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for future in done:
                files, flags = pending.pop(future)
                compiled, output = future.result()
                if not compiled and len(files) > 1:
                    # Read file by file instead; what the unit said does not count.
                    for file in files:
                        pending[pool.submit(tidy, [file], flags, "")] = ([file], flags)
                    continue
                if not compiled:
                    print(output)
                    found[f"{os.path.relpath(files[0], ROOT)}: does not compile for clang-tidy"] = []
                found.update(findings(output))
    count = sum(len(files) for files, _ in groups)
    return count, found


def run_unused(jobs):
    """The unused functions of the whole program: (files read, findings)."""
    import unused_functions  # pylint: disable=import-outside-toplevel

    windows = ["--target=" + MINGW_TARGET] + mingw_cxx_includes()
    groups = [(files, flags, True) for files, flags in
              units("native", ["src/core"], [], set(), UNUSED_FILES_PER_UNIT) +
              units("windows", ["src/win32", "src/ui", "src/app"], windows, set(), UNUSED_FILES_PER_UNIT)]
    # The tests only name functions: read many to a unit, also where they do not compile as one.
    groups += [(files, flags, False) for files, flags in
               units("native", ["tests/native"], [], set(), UNUSED_TEST_FILES_PER_UNIT) +
               units("windows", ["tests/windows"], windows, set(), UNUSED_TEST_FILES_PER_UNIT)]
    program = unused_functions.Program(ROOT)
    failed = []

    def parse(files, flags, name):
        source = files[0]
        if len(files) > 1:
            source = os.path.join(OUT, name + ".cpp")
            with open(source, "w", encoding="utf-8") as unit:
                unit.writelines(f'#include "{file}"\n' for file in files)
        return unused_functions.parse(source, flags)

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        pending = {pool.submit(parse, files, flags, f"unused{n}"): (files, flags, strict)
                   for n, (files, flags, strict) in enumerate(groups)}
        while pending:
            done, _ = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for future in done:
                files, flags, strict = pending.pop(future)
                unit = future.result()
                in_error = unused_functions.files_in_error(unit)
                if in_error and len(files) > 1:
                    # Read file by file instead: all of a unit of the program, only
                    # the files in error of a unit of tests (the rest counts as read).
                    if not strict:
                        program.read(unit)
                    for file in files:
                        if strict or file in in_error:
                            pending[pool.submit(parse, [file], flags, "")] = ([file], flags, strict)
                elif in_error and strict:
                    failed.append(f"{os.path.relpath(files[0], ROOT)}: does not compile for libclang")
                else:
                    program.read(unit)
    return sum(len(files) for files, _, _ in groups), failed + program.unused()


def run_cppcheck(jobs):
    sources = sorted(os.path.join(path, name) for folder in ("src/win32", "src/ui", "src/app")
                     for path, _, names in os.walk(os.path.join(ROOT, folder)) for name in names
                     if name.endswith(".cpp"))
    result = subprocess.run(
        ["cppcheck", "--quiet", "--library=windows", "--platform=win64", "--std=c++20", "-D_WIN32", "-D_WIN64",
         "-DUNICODE", "-D_UNICODE", "-DWIN32_LEAN_AND_MEAN", "-DNOMINMAX", "-D_WIN32_WINNT=0x0601",
         "-I", os.path.join(ROOT, "src"), "--enable=warning,performance,portability", "--inline-suppr",
         "--suppress=missingIncludeSystem", "--error-exitcode=1", "-j", str(jobs)] + sources,
        capture_output=True, text=True, cwd=ROOT, check=False)
    return len(sources), result.returncode == 0, (result.stdout + result.stderr).strip()


def main():
    args = sys.argv[1:]
    jobs = 2
    if args[:1] == ["-j"]:
        jobs = int(args[1])
        args = args[2:]
    only = {os.path.relpath(os.path.abspath(arg), ROOT) for arg in args}
    os.makedirs(OUT, exist_ok=True)
    status = 0

    start = time.monotonic()
    count, found = run_tidy(jobs, only)
    for first, rest in sorted(found.items()):
        print("\n".join([first] + rest))
    if found:
        print(f"clang-tidy: {len(found)} findings")
        status = 1
    else:
        print(f"clang-tidy: no findings in {count} files ({time.monotonic() - start:.0f} s)")

    start = time.monotonic()
    count, clean, output = run_cppcheck(jobs)
    if clean:
        print(f"cppcheck: no findings in {count} files ({time.monotonic() - start:.0f} s)")
    else:
        print(output)
        print("cppcheck: findings above")
        status = 1

    if only:
        print("unused functions: read over the whole program only, when no file is named")
        return status
    start = time.monotonic()
    count, unused = run_unused(jobs)
    if unused:
        print("\n".join(unused))
        print(f"unused functions: {len(unused)} findings")
        status = 1
    else:
        print(f"unused functions: none in {count} files ({time.monotonic() - start:.0f} s)")
    return status


if __name__ == "__main__":
    sys.exit(main())
