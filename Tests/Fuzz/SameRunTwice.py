#!/usr/bin/python3
"""Runs a fuzzer's command twice at once and checks that both took the same steps: the same
inputs kept at the same run numbers with the same coverage, line for line (the speed and memory
figures aside). A difference means that something other than the seed and the sources steers the
run, and that the test command's fuzz run could find something new at random.

    SameRunTwice.py RUNS FUZZER ARGUMENTS...   (RUNS replaces the command's own -runs)
"""

import concurrent.futures
import re
import subprocess
import sys

TIMEOUT_SECONDS = 240
# libFuzzer's progress lines: "#1208	NEW    cov: 3357 ft: 7481 corp: 115/33Kb ... exec/s: 3331 rss: 421Mb ..."
PROGRESS = re.compile(r"^#\d+\t")
VARYING = re.compile(r" (exec/s: \d+|rss: \d+Mb)")


def steps(command):
    completed = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               errors="replace", timeout=TIMEOUT_SECONDS, check=False)
    if completed.returncode != 0:
        sys.stdout.write(completed.stdout[-4000:])
        sys.exit(f"SameRunTwice: the fuzzer ended with status {completed.returncode}")
    return [VARYING.sub("", line) for line in completed.stdout.splitlines() if PROGRESS.match(line)]


def main():
    runs, command = sys.argv[1], sys.argv[2:]
    command = command + [f"-runs={runs}"]
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        first, second = pool.map(steps, [command, command])
    for a, b in zip(first, second):
        if a != b:
            sys.exit(f"SameRunTwice: the runs differ:\n  {a}\n  {b}")
    if len(first) != len(second) or not first:
        sys.exit(f"SameRunTwice: the runs printed {len(first)} and {len(second)} steps")
    print(f"SameRunTwice: both runs took the same {len(first)} steps")


if __name__ == "__main__":
    main()
