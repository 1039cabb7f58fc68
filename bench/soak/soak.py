#!/usr/bin/env python3
"""A long day at the booth, pressed out on the keyboard.

Drives the real xingqu on the X display (no window manager needed) with key
presses only: N photo sets, each chosen template, frames, every shot, then
on the print screen a save and a print to a private CUPS queue, and back to
the idle screen; every tenth set is given up half-way. Afterwards it opens
the history and deletes every set. Resident memory, open descriptors and
threads are sampled at the start, every 50 sets and at the end.

Exit status: 0 when every check holds, 1 when one fails, 77 when there is no
X display or no xdotool, cupsd or lpadmin (nothing was run).

    bench/soak/soak.py --sets 500 --app build/app
"""

import argparse
import os
import shutil
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
TITLE = "^星趣拍$"
SAVE_DIALOG = "请选择路径保存大头贴"
QUESTION = "^提示$"
REFUSAL = "^错误$"
SAMPLE_EVERY = 50
# Memory is held to the figure after this many sets: the first sets fill
# caches (fonts, frame thumbnails, templates) that then stay.
WARM_UP_SETS = 20
RSS_GROWTH_LIMIT_KB = 10 * 1024


class SoakFailure(Exception):
    pass


# ---------------------------------------------------------------- waiting

def wait_for(what, test, timeout=30.0, studio=None):
    """Polls `test` until it gives a true value, which it returns."""
    deadline = time.monotonic() + timeout
    while True:
        value = test()
        if value:
            return value
        if studio is not None:
            studio.check_alive()
        if time.monotonic() > deadline:
            raise SoakFailure("timed out waiting for " + what)
        time.sleep(0.05)


# ---------------------------------------------------------------- X display

def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def press(*keys):
    for key in keys:
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)


def screenshot(png):
    subprocess.run(["gst-launch-1.0", "-q", "ximagesrc", "num-buffers=1", "!", "videoconvert", "!", "pngenc", "!",
                    "filesink", f"location={png}"], capture_output=True, timeout=60)


def visible_windows(name):
    return xdotool("search", "--onlyvisible", "--name", name)


# ---------------------------------------------------------------- private CUPS

class PrivateCups:
    """cupsd in the foreground on a free loopback port, with its own folders
    and one raw queue that throws the documents away but keeps the job list."""

    QUEUE = "xqsoak"

    def __init__(self, folder):
        self.folder = folder
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            self.port = probe.getsockname()[1]
        for sub in ("conf", "spool/temp", "log", "cache", "state"):
            os.makedirs(os.path.join(folder, sub), exist_ok=True)
        conf = os.path.join(folder, "conf/cupsd.conf")
        files = os.path.join(folder, "conf/cups-files.conf")
        with open(conf, "w") as f:
            f.write(f"Listen 127.0.0.1:{self.port}\nBrowsing Off\nLogLevel warn\nWebInterface No\n"
                    "PreserveJobFiles No\nPreserveJobHistory Yes\nMaxJobs 0\nDefaultAuthType None\n"
                    "<Location />\n  Order Allow,Deny\n  Allow all\n</Location>\n"
                    "<Policy default>\n  <Limit All>\n    Order Allow,Deny\n    Allow all\n"
                    "  </Limit>\n</Policy>\n")
        with open(files, "w") as f:
            f.write(f"FileDevice Yes\nServerRoot {folder}/conf\nStateDir {folder}/state\n"
                    f"CacheDir {folder}/cache\nRequestRoot {folder}/spool\nTempDir {folder}/spool/temp\n"
                    f"AccessLog {folder}/log/access_log\nErrorLog {folder}/log/error_log\n"
                    f"PageLog {folder}/log/page_log\n")
        self.process = subprocess.Popen(["cupsd", "-f", "-c", conf, "-s", files],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("cupsd to listen", self._listening, timeout=20)
        self.client("lpadmin", "-p", self.QUEUE, "-E", "-v", "file:/dev/null")
        self.client("lpadmin", "-d", self.QUEUE)

    @property
    def server(self):
        return f"127.0.0.1:{self.port}"

    def _listening(self):
        if self.process.poll() is not None:
            raise SoakFailure("cupsd ended at its start")
        try:
            socket.create_connection(("127.0.0.1", self.port), timeout=0.2).close()
            return True
        except OSError:
            return False

    def client(self, *command):
        env = dict(os.environ, CUPS_SERVER=self.server)
        result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise SoakFailure(f"{command[0]} failed: {result.stderr.strip()}")
        return result.stdout

    def jobs(self, which):
        """Job ids of the queue: 'completed' or 'not-completed'."""
        lines = self.client("lpstat", "-W", which, "-o", self.QUEUE).splitlines()
        return [line.split()[0] for line in lines if line.strip()]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


# ---------------------------------------------------------------- the studio

class Studio:
    """The real xingqu in a program folder of its own, with the virtual camera."""

    def __init__(self, app, work, cups_server):
        self.app = app
        self.home = os.path.join(work, "home")
        self.photo = os.path.join(self.home, "photo")
        self.config = os.path.join(work, "config")
        copy_shipped_data(app, self.home)
        os.makedirs(os.path.join(self.config, "xqpai"))
        with open(os.path.join(self.config, "xqpai", "xqpai.ini"), "w") as f:
            # No banner fetch, no self-timer, A6 at 100 % chosen by hand.
            f.write("[config]\nadurl=\ndelay=0\npssize=2\nsfhm=50\nsfbfb=2\nautosize=0\n")
        self.env = dict(os.environ, XQPAI_HOME=self.home, XDG_CONFIG_HOME=self.config,
                        XDG_STATE_HOME=os.path.join(work, "state"), QT_QPA_PLATFORM="xcb",
                        XQPAI_CAMERA="test", CUPS_SERVER=cups_server)
        self.log = open(os.path.join(work, "xingqu.log"), "w")
        self.process = None
        self.main_window = None
        self.refused_shots = 0

    def start(self):
        self.process = subprocess.Popen([os.path.join(self.app, "xingqu")], env=self.env,
                                        stdout=self.log, stderr=subprocess.STDOUT)

    def check_alive(self):
        code = self.process.poll()
        if code is not None:
            raise SoakFailure(f"xingqu ended with status {code} (log: {self.log.name})")

    def tool(self, *args):
        result = subprocess.run([os.path.join(self.app, "xqtool"), *args], env=self.env,
                                capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            raise SoakFailure(f"xqtool {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def sets(self):
        return sorted(e for e in os.listdir(self.photo) if os.path.isdir(os.path.join(self.photo, e)))

    def front_window(self):
        """The one screen of the studio on show, or None while screens change."""
        shown = visible_windows(TITLE)
        return shown[0] if len(shown) == 1 else None

    def wait_for_front(self, what, test, timeout=30.0):
        def front():
            window = self.front_window()
            return window if window is not None and test(window) else None
        return wait_for(what, front, timeout, self)

    def wait_idle(self):
        self.wait_for_front("the idle main screen", lambda w: w == self.main_window)

    def wait_other_screen(self, what):
        return self.wait_for_front(what, lambda w: w != self.main_window)

    def usage(self):
        """Resident memory (kB), open descriptors and threads of xingqu."""
        proc = f"/proc/{self.process.pid}"
        with open(proc + "/status") as f:
            rss = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
        return rss, len(os.listdir(proc + "/fd")), len(os.listdir(proc + "/task"))

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def copy_shipped_data(app, home):
    """The data files of the built program folder, as a fresh install has them."""
    for root, _dirs, files in os.walk(app):
        target = os.path.join(home, os.path.relpath(root, app))
        os.makedirs(target, exist_ok=True)
        for name in files:
            source = os.path.join(root, name)
            if not os.access(source, os.X_OK):
                shutil.copy2(source, target)
    os.makedirs(os.path.join(home, "photo"), exist_ok=True)


def templates(studio):
    """Slot counts of the shipped templates, in the selection screen's order."""
    counts = []
    for line in studio.tool("templates", studio.home).splitlines():
        words = line.split()  # id, slot count, slot rectangles
        if len(words) >= 2 and words[1].isdigit():
            counts.append(int(words[1]))
    if not counts:
        raise SoakFailure("xqtool lists no templates")
    return counts


# ---------------------------------------------------------------- key sequences, one screen each
#
# Every press below is what the screen's keypad path defines: the first
# focus of a screen, Up/Down between its buttons, Enter to click, keypad
# digits for frames. Progress is read from what the studio leaves behind.

def start_studio(studio):
    """Starts xingqu and waits until the main screen has taken over from the
    splash (which comes first and stays two seconds after the main screen
    is shown)."""
    studio.start()
    splash = wait_for("the splash", studio.front_window, 60, studio)
    studio.main_window = studio.wait_for_front("the main screen", lambda w: w != splash, 60)


def choose_template(studio, index):
    """Main screen → template selection → the index-th template confirmed."""
    press("Return")  # 开始制作 has the first focus
    selection = studio.wait_other_screen("the template selection")
    for _ in range(index):
        press("Up", "Return", "Down")  # 下一个 lies above 确定
    press("Return")
    studio.wait_for_front("the frame selection", lambda w: w != selection)


def choose_frames(studio, slots, before):
    """Frame selection: one keypad digit per slot (a choice moves to the next
    slot), then OK, which makes the set's folder."""
    for slot in range(slots):
        press(f"KP_{slot % 5 + 1}")
    press("Return")
    new = wait_for("the new set's folder", lambda: [s for s in studio.sets() if s not in before], 30, studio)
    studio.wait_idle()  # the main screen shoots
    return new[0]


def shot_files(studio, name):
    folder = os.path.join(studio.photo, name)
    return sorted(f for f in os.listdir(folder) if f.endswith(".bmp")) if os.path.isdir(folder) else []


def take_shots(studio, name, count):
    """Enter shoots the next slot; each shot is a file in the set's folder.
    A shot the studio refuses because the camera has not yet sent a picture
    since the screen came back is closed with Enter and taken again, as a
    customer would, and counted."""
    for shot in range(1, count + 1):
        shot_file = os.path.join(studio.photo, name, f"{shot}.bmp")
        for _attempt in range(10):
            press("Return")
            outcome = wait_for(f"shot {shot} of set {name}",
                               lambda: (os.path.exists(shot_file) and "shot") or
                                       (visible_windows(REFUSAL) and "refused"), 30, studio)
            if outcome == "shot":
                break
            studio.refused_shots += 1
            press("Return")
            wait_for("the refusal to close", lambda: not visible_windows(REFUSAL), 10, studio)
        else:
            raise SoakFailure(f"shot {shot} of set {name} refused again and again")


def give_up(studio):
    """放弃游戏, below the shot button: back to idle without the rest of the shots."""
    press("Down", "Return")
    answer_yes_if_asked(studio)
    studio.wait_idle()


def answer_yes_if_asked(studio, timeout=1.5):
    """A question before something is lost is answered 是."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if visible_windows(QUESTION):
            press("Tab", "Return")  # 否 has the first focus
            wait_for("the question to close", lambda: not visible_windows(QUESTION), 10, studio)
            return
        time.sleep(0.05)


def print_and_save(studio, cups, name, saved):
    """Print screen after the last shot: 保存相片 (above 打印相片, which has the
    first focus) into `saved`, then 打印相片 to the default queue."""
    wait_for("the set's psinfo.dat", lambda: os.path.exists(os.path.join(studio.photo, name, "psinfo.dat")),
             30, studio)
    studio.wait_other_screen("the print screen")
    if os.path.exists(saved):
        os.remove(saved)
    press("Up", "Return")
    wait_for("the save dialog", lambda: visible_windows(SAVE_DIALOG), 30, studio)
    subprocess.run(["xdotool", "type", "--delay", "5", saved], check=True)
    press("Return")
    wait_for("the saved sheet", lambda: bmp_size(saved) == (1280, 960), 60, studio)
    wait_for("the save dialog to close", lambda: not visible_windows(SAVE_DIALOG), 10, studio)

    printed = len(cups.jobs("completed"))
    press("Down", "Return")
    wait_for("the print job", lambda: len(cups.jobs("completed")) > printed, 60, studio)


def back_home(studio):
    """放弃打印, below 打印相片: the idle main screen."""
    press("Down", "Return")
    studio.wait_idle()


def open_history(studio):
    """打印/ 浏览, above 开始制作: the print screen shows the newest set."""
    press("Up", "Return")
    studio.wait_other_screen("the history")


def delete_shown_set(studio, count_before):
    """删除相片 from the first focus (打印相片): up past 保存相片 and 编辑相片."""
    press("Up", "Up", "Up", "Return")
    answer_yes_if_asked(studio)
    wait_for("the set to go", lambda: len(studio.sets()) < count_before, 30, studio)


def bmp_size(path):
    try:
        with open(path, "rb") as f:
            head = f.read(26)
    except OSError:
        return None
    if len(head) < 26 or head[:2] != b"BM" or struct.unpack("<I", head[2:6])[0] != os.path.getsize(path):
        return None  # not written completely yet
    width, height = struct.unpack("<ii", head[18:26])
    return width, abs(height)


# ---------------------------------------------------------------- the run

class Report:
    def __init__(self, out):
        self.out = out
        self.samples = []  # (sets done, rss kB, fds, threads)
        self.set_seconds = []

    def sample(self, studio, done, label=""):
        rss, fds, threads = studio.usage()
        self.samples.append((done, rss, fds, threads))
        recent = self.set_seconds[-SAMPLE_EVERY:]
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
        # The frames' masks made ahead, as an operator does: a frame without
        # one makes the frame screen busy, and keys pressed then are lost.
        studio.tool("prepare", os.path.join(studio.home, "bkg"))
        start_studio(studio)
        saved = os.path.join(work, "sheet.bmp")
        report.line(f"xingqu {studio.process.pid}, program folder {studio.home}, "
                    f"{len(slot_counts)} templates, CUPS {cups.server}")
        report.line(" sets       RSS    descriptors  threads   time")
        report.sample(studio, 0)

        kept, given_up = {}, []
        warm_up = min(WARM_UP_SETS, args.sets // 2)
        for number in range(1, args.sets + 1):
            began = time.monotonic()
            index = (number - 1) % len(slot_counts)
            slots = slot_counts[index]
            before = studio.sets()
            choose_template(studio, index)
            name = choose_frames(studio, slots, before)
            if number % 10 == 0:
                take_shots(studio, name, slots // 2)
                give_up(studio)
                given_up.append(name)
            else:
                take_shots(studio, name, slots)
                print_and_save(studio, cups, name, saved)
                back_home(studio)
                kept[name] = slots
            report.set_seconds.append(time.monotonic() - began)
            if number % SAMPLE_EVERY == 0 or number in (warm_up, args.sets):
                report.sample(studio, number)

        failures += check_sets(studio, kept, given_up)
        failures += check_usage(report, warm_up)
        if cups.jobs("not-completed"):
            failures.append("print jobs left unfinished: " + " ".join(cups.jobs("not-completed")))

        # Browse the history and delete every set, newest first.
        began = time.monotonic()
        while studio.sets():
            count = len(studio.sets())
            open_history(studio)
            delete_shown_set(studio, count)
            back_home(studio)
        report.sample(studio, args.sets, f"after deleting every set ({time.monotonic() - began:.0f} s)")
        if studio.tool("sets", studio.home).strip():
            failures.append("xqtool still lists sets after they were all deleted")
        seconds = report.set_seconds
        report.line(f"shots refused for want of a camera picture (taken again): {studio.refused_shots}")
        report.line(f"time per set: mean {statistics.mean(seconds):.2f} s, median {statistics.median(seconds):.2f} s,"
                    f" max {max(seconds):.2f} s over {len(seconds)} sets")
    except SoakFailure as failure:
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
    """Every kept set is listed whole and opens; a given-up set never does."""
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
        if listed.get(name, (0, ""))[1] == "opens":
            failures.append(f"the given-up set {name} opens as if it were complete")
    return failures


def check_usage(report, warm_up):
    """After the warm-up: memory grows less than the limit, descriptors and
    threads not at all."""
    base = next(s for s in report.samples if s[0] >= warm_up)
    end = report.samples[-1]
    failures = []
    if end[1] - base[1] >= RSS_GROWTH_LIMIT_KB:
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
    args = parser.parse_args()
    args.app = os.path.abspath(args.app)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(run(args, Report(sys.stdout)))


if __name__ == "__main__":
    main()
