#!/usr/bin/env python3
"""A long day at the booth, pressed out on the keyboard.

Drives the real xingqu on the X display (no window manager needed) with key
presses only: N photo sets, each chosen template, frames, every shot, then
on the print screen a save and a print to a private CUPS queue, and back to
the idle screen; every tenth set is given up half-way (after the frames,
before the first shot), and every tenth set (the fifth of each ten) takes
the nine-slot template and prints it fitted to the queue's A4 page, the
largest print there is. Afterwards it opens the history and deletes every
set. Resident memory, open descriptors and threads are sampled at the
start, every 50 sets and at the end.

Exit status: 0 when every check holds, 1 when one fails, 77 when there is no
X display or no xdotool, cupsd or lpadmin (nothing was run).

    bench/soak/soak.py --sets 500 --app build/app

Memory under large prints alone: --a4-every 1 makes every set an A4 print.
"""

import argparse
import os
import shutil
import signal
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../scripts"))
from studio_on_x import (PrivateCups, Studio, StudioFailure, back_home, choose_frames,  # noqa: E402
                         choose_template, delete_shown_set, give_up, open_history, print_and_save, screenshot,
                         shot_files, start_studio, take_shots, templates, visible_windows, xdotool)

SKIP = 77
SAMPLE_EVERY = 50
# Memory is held to the figure after this many sets: the first sets fill
# caches (fonts, frame thumbnails, templates) that then stay.
WARM_UP_SETS = 20
RSS_GROWTH_LIMIT_KB = 10 * 1024
# A second after a session ends the studio gives its free heap back to the
# system; every sample waits for that.
SETTLE_SECONDS = 2
# Worker threads that the thread pools keep idle for a while (Qt's for 30 s,
# GLib's, which also runs the sound player's streaming, for 15 s) come and go
# with the work of the moment. The samples that the descriptor and thread
# checks compare (the start, the end of the warm-up and the end) wait until
# such idle workers have ended.
REST_SECONDS = 35
# The large print: this many slots, fitted to the page (自动适应纸张).
A4_SLOTS = 9
A4_SETTINGS = {"autosize": "1"}


# ---------------------------------------------------------------- the run

class Report:
    def __init__(self, out, every):
        self.out = out
        self.every = every
        self.samples = []  # (sets done, rss kB, fds, threads)
        self.set_seconds = []

    def sample(self, studio, done, label="", rest=False):
        time.sleep(REST_SECONDS if rest else SETTLE_SECONDS)
        rss, fds, threads = studio.usage()
        if rest:
            label = (label + " at rest").strip()
        self.samples.append((done, rss, fds, threads))
        recent = self.set_seconds[-self.every:]
        timing = f"{statistics.mean(recent):6.2f} s/set" if recent else ""
        self.line(f"{done:>5} {rss / 1024:9.1f} MB {fds:5} fds {threads:4} threads  {timing} {label}")

    def line(self, text):
        print(text, file=self.out, flush=True)


def run(args, report):
    if not os.environ.get("DISPLAY") or not all(shutil.which(p) for p in ("xdotool", "cupsd", "lpadmin", "lpstat")):
        report.line("skipped: needs an X display, xdotool, cupsd, lpadmin and lpstat")
        return SKIP
    work = tempfile.mkdtemp(prefix="xq-soak-")
    cups = studio = None
    failures = []
    try:
        cups = PrivateCups(os.path.join(work, "cups"))
        studio = Studio(args.app, work, cups.server)
        slot_counts = templates(studio)
        start_studio(studio)
        report.line(f"xingqu {studio.process.pid}, program folder {studio.home}, "
                    f"{len(slot_counts)} templates, CUPS {cups.server}")
        report.line(" sets       RSS    descriptors  threads   time")
        report.sample(studio, 0, rest=True)

        kept, given_up = {}, []
        warm_up = WARM_UP_SETS if args.sets > WARM_UP_SETS else args.sets // 2
        if A4_SLOTS not in slot_counts:
            raise StudioFailure(f"no template of {A4_SLOTS} slots among {slot_counts}")
        a4_prints = 0
        for number in range(1, args.sets + 1):
            began = time.monotonic()
            large = number % args.a4_every == args.a4_every // 2
            index = slot_counts.index(A4_SLOTS) if large else (number - 1) % len(slot_counts)
            slots = slot_counts[index]
            # The print screen reads how to size the sheet when it opens.
            studio.set_settings(A4_SETTINGS if large else {k: Studio.SETTINGS[k] for k in A4_SETTINGS})
            before = studio.sets()
            choose_template(studio, index)
            name = choose_frames(studio, slots, before)
            if number % 10 == 0:
                give_up(studio)  # half-way: template and frames chosen, no shot yet
                given_up.append(name)
            else:
                take_shots(studio, name, slots)
                print_and_save(studio, cups, name)
                back_home(studio)
                kept[name] = slots
                a4_prints += large
            report.set_seconds.append(time.monotonic() - began)
            if number % args.sample_every == 0 or number in (warm_up, args.sets):
                report.sample(studio, number, rest=number == warm_up)

        failures += check_sets(studio, kept, given_up)
        if cups.jobs("not-completed"):
            failures.append("print jobs left unfinished: " + " ".join(cups.jobs("not-completed")))

        # Browse the history and delete every set, newest first.
        began = time.monotonic()
        while studio.sets():
            open_history(studio)
            delete_shown_set(studio)
            back_home(studio)
        report.sample(studio, args.sets, f"after deleting every set ({time.monotonic() - began:.0f} s),", rest=True)
        if studio.tool("sets", studio.home).strip():
            failures.append("xqtool still lists sets after they were all deleted")
        failures += check_usage(report, warm_up)
        seconds = report.set_seconds
        report.line(f"A4 prints of {A4_SLOTS} slots: {a4_prints}; peak resident memory {studio.peak() / 1024:.1f} MB")
        report.line(f"shots refused for want of a camera picture (taken again): {studio.refused_shots}")
        report.line(f"time per set: mean {statistics.mean(seconds):.2f} s, median {statistics.median(seconds):.2f} s,"
                    f" max {max(seconds):.2f} s over {len(seconds)} sets")
    except StudioFailure as failure:
        failures.append(str(failure))
        screenshot(os.path.join(work, "failure.png"))
        for window in visible_windows("."):
            failures.append(f"  window {window} {' '.join(xdotool('getwindowname', window))} "
                            f"{' '.join(xdotool('getwindowgeometry', window))}")
        if studio:
            failures.append(f"  main screen {studio.main_window}")
    finally:
        if studio:
            studio.stop()
        if cups:
            cups.stop()
    for failure in failures:
        report.line("FAILED: " + failure)
    if failures:
        report.line(f"kept for a look: {work}")
        return 1
    shutil.rmtree(work, ignore_errors=True)
    report.line("passed")
    return 0


def check_sets(studio, kept, given_up):
    """Every kept set is listed whole and opens; a set given up before its
    first shot leaves nothing behind."""
    listed = {}
    for line in studio.tool("sets", studio.home).splitlines():
        words = line.split()
        listed[words[0]] = (int(words[4]), words[5])
    failures = []
    for name, slots in kept.items():
        if listed.get(name) != (slots, "opens"):
            failures.append(f"set {name} of {slots} slots is listed as {listed.get(name)}")
        elif shot_files(studio, name) != sorted(f"{i}.bmp" for i in range(1, slots + 1)):
            failures.append(f"set {name} lacks shots: {shot_files(studio, name)}")
    for name in given_up:
        if name in listed:
            failures.append(f"the set {name}, given up before its first shot, is still there")
    return failures


def check_usage(report, warm_up):
    """After the warm-up: memory grows less than the limit, descriptors and
    threads not at all. A run no longer than the warm-up still fills its
    caches (every template is new to it), so its memory is only reported.
    Both ends are samples at rest."""
    base = next(s for s in report.samples if s[0] >= warm_up)
    end = report.samples[-1]
    failures = []
    if warm_up == WARM_UP_SETS and end[1] - base[1] >= RSS_GROWTH_LIMIT_KB:
        failures.append(f"resident memory grew {(end[1] - base[1]) / 1024:.1f} MB after set {base[0]}")
    seen = [s for s in report.samples if s[0] <= base[0]]
    if end[2] > max(s[2] for s in seen):
        failures.append(f"open descriptors grew from {base[2]} to {end[2]}")
    if end[3] > max(s[3] for s in seen):
        failures.append(f"threads grew from {base[3]} to {end[3]}")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sets", type=int, default=500, help="photo sets to make (default 500)")
    parser.add_argument("--app", default=os.path.join(os.path.dirname(__file__), "../../build/app"),
                        help="the built program folder (default build/app)")
    parser.add_argument("--a4-every", type=int, default=10,
                        help="every how many sets one is a fitted A4 print of 9 slots (default 10)")
    parser.add_argument("--sample-every", type=int, default=SAMPLE_EVERY,
                        help=f"sets between samples (default {SAMPLE_EVERY})")
    args = parser.parse_args()
    args.app = os.path.abspath(args.app)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(run(args, Report(sys.stdout, args.sample_every)))


if __name__ == "__main__":
    main()
