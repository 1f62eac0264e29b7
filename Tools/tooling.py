"""What the tools share: the programs as the build lists them, the environment of a program's run,
and in talking to their user the help's layout, the answer to a mistake, lists of numbers, tables
and a missing figure. A tool imports this and its other modules (pacingtrace, labruns) as they lie
beside it: Python puts a script's own folder, its links resolved, first on the path."""

import argparse
import math
import os
import re
import sys

BUILD_HINT = "build them with: cmake --build --preset programs"


def _cmake_lists(path):
    """The lists that a CMake file sets, set(NAME item...), by name."""
    with open(path, encoding="utf-8") as file:
        text = re.sub(r"#[^\n]*", "", file.read())
    return {name: items.split() for name, items in re.findall(r"set\((\w+)\s+([^)]*)\)", text)}


_LISTS = _cmake_lists(os.path.join(os.path.dirname(os.path.dirname(os.path.realpath(__file__))), "cmake",
                                   "Programs.cmake"))
# The ten programs, in the order the tools list them, and the lab's, as cmake/Programs.cmake has them.
PROGRAMS = _LISTS["PLAINPANE_PROGRAMS"]
LAB_PROGRAMS = _LISTS["PLAINPANE_LAB_PROGRAMS"]
# The machine settings that every run of a program needs (PeerVsync's rules reported and the run
# going on), by program, each as its environment variable.
PROGRAM_SETTINGS = {
    program: dict(("PLAINPANE_SIM_" + item).split("=", 1) for item in _LISTS.get(f"PLAINPANE_{program}_SETTINGS", []))
    for program in PROGRAMS + LAB_PROGRAMS
}


class HelpFormatter(argparse.RawDescriptionHelpFormatter):
    """The description as written, and after each option's help its default, where it has one."""

    def _get_help_string(self, action):
        text = action.help or ""
        if action.option_strings and action.default not in (None, False, [], argparse.SUPPRESS):
            text += f" (default: {action.default})"
        return text


def refuse(tool, message):
    """A user's mistake: one line saying what to do, and status 2."""
    sys.stderr.write(f"{tool}: {message}\n")
    sys.exit(2)


def require_program(tool, path):
    """Refuses a path that is not a built program."""
    if not (os.path.isfile(path) and os.access(path, os.X_OK)):
        refuse(tool, f"{path} is not a built program; {BUILD_HINT}, then name one such as "
                     "build/default/bin/Plainpane16")


def machine_environment(settings):
    """The tool's own environment for a program's run: none of the user's machine settings, so that
    the run is the one the tool describes, in virtual time and headless unless `settings` (the
    machine settings of the run) say otherwise."""
    environment = {k: v for k, v in os.environ.items() if not k.startswith("PLAINPANE_SIM_")}
    environment.update({"PLAINPANE_SIM_CLOCK": "virtual", "PLAINPANE_SIM_DISPLAY": "headless"})
    environment.update(settings)
    return environment


def numbers(tool, option, text):
    """A comma-separated list of numbers given with `option`; refuses anything else."""
    try:
        values = [float(item) for item in text.split(",")]
    except ValueError:
        values = None
    if values is None or not all(math.isfinite(value) for value in values):
        refuse(tool, f"{option} {text!r} is not a comma-separated list of numbers (say {option} 60,144)")
    return values


def refresh_rates(tool, option, text):
    """The refresh rates given with `option`; refuses a rate that is not above 0 Hz (the machine
    itself refuses those it does not simulate)."""
    values = numbers(tool, option, text)
    for value in values:
        if value <= 0:
            refuse(tool, f"{option} {value:g}: a refresh rate is above 0 Hz")
    return values


def print_table(headers, lines, markdown):
    """Rows of cells under their headers: as Markdown, or in columns padded to their widest cell."""
    if markdown:
        print("| " + " | ".join(headers) + " |")
        print("|" + "---|" * len(headers))
        for line in lines:
            print("| " + " | ".join(line) + " |")
        return
    widths = [max(len(line[i]) for line in lines + [headers]) for i in range(len(headers))]
    for line in [headers] + lines:
        print("  ".join(cell.ljust(width) for cell, width in zip(line, widths)).rstrip())


def show(value, form, why=None):
    """The value in its form; a dash when there is none, followed by why when the text says it."""
    if value is None:
        return f"- ({why})" if why else "-"
    return form.format(value)
