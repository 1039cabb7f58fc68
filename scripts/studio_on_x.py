"""Drives the real studio programs on an X display, as a customer does.

Shared by the soak (bench/soak/soak.py) and the illustrated guide
(scripts/screens.py): a program folder of their own for the programs, a
private CUPS scheduler, waits on what the studio leaves behind (files,
windows, print jobs), and the key presses of each screen in one place.
Python 3 standard library only; needs xdotool, and gst-launch-1.0 for
pictures of the screen.
"""

import os
import shutil
import socket
import struct
import subprocess
import time

TITLE = "^星趣拍$"
SAVE_DIALOG = "请选择路径保存大头贴"
# Questions and answers to the customer are titled 提示, errors 错误.
QUESTION = "^提示$"
REFUSAL = "^错误$"


class StudioFailure(Exception):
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
            raise StudioFailure("timed out waiting for " + what)
        time.sleep(0.05)


# ---------------------------------------------------------------- X display

def end_process(process, grace):
    """Asks a running process to end, and kills it after `grace` seconds."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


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
            raise StudioFailure("cupsd ended at its start")
        try:
            socket.create_connection(("127.0.0.1", self.port), timeout=0.2).close()
            return True
        except OSError:
            return False

    def client(self, *command):
        env = dict(os.environ, CUPS_SERVER=self.server)
        result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise StudioFailure(f"{command[0]} failed: {result.stderr.strip()}")
        return result.stdout

    def jobs(self, which):
        """Job ids of the queue: 'completed' or 'not-completed'."""
        lines = self.client("lpstat", "-W", which, "-o", self.QUEUE).splitlines()
        return [line.split()[0] for line in lines if line.strip()]

    def stop(self):
        end_process(self.process, 10)


# ---------------------------------------------------------------- the studio

class Studio:
    """The real xingqu in a program folder of its own, with the virtual camera."""

    # No banner fetch, no self-timer, A6 at 100 % chosen by hand.
    SETTINGS = {"adurl": "", "delay": "0", "pssize": "2", "sfhm": "50", "sfbfb": "2", "autosize": "0"}

    def __init__(self, app, work, cups_server, settings=None):
        self.app = app
        self.home = os.path.join(work, "home")
        self.photo = os.path.join(self.home, "photo")
        self.config = os.path.join(work, "config")
        copy_shipped_data(app, self.home)
        os.makedirs(os.path.join(self.config, "xqpai"))
        with open(os.path.join(self.config, "xqpai", "xqpai.ini"), "w") as f:
            f.write("[config]\n" + "".join(f"{k}={v}\n" for k, v in {**self.SETTINGS, **(settings or {})}.items()))
        # A home of its own: the picture dialogs start there.
        self.user_home = os.path.join(work, "user")
        os.makedirs(self.user_home)
        self.env = dict(os.environ, HOME=self.user_home, XQPAI_HOME=self.home, XDG_CONFIG_HOME=self.config,
                        XDG_STATE_HOME=os.path.join(work, "state"), QT_QPA_PLATFORM="xcb",
                        XQPAI_CAMERA="test", CUPS_SERVER=cups_server)
        self.log = open(os.path.join(work, "programs.log"), "w")
        self.process = None
        self.main_window = None
        self.refused_shots = 0

    def set_settings(self, settings):
        """Changes settings in xqpai.ini while no screen that reads them is
        open: the line of each key in [config] is replaced, the rest of the
        file (what the studio wrote) stays, and the file is replaced whole."""
        path = os.path.join(self.config, "xqpai", "xqpai.ini")
        with open(path) as f:
            lines = f.read().splitlines()
        section, left = None, dict(settings)
        for i, line in enumerate(lines):
            if line.startswith("["):
                if section == "[config]":
                    break
                section = line.strip()
            elif section == "[config]" and line.split("=", 1)[0] in left:
                key = line.split("=", 1)[0]
                lines[i] = f"{key}={left.pop(key)}"
        if left:
            at = lines.index("[config]") + 1
            lines[at:at] = [f"{k}={v}" for k, v in left.items()]
        with open(path + ".new", "w") as f:
            f.write("\n".join(lines) + "\n")
        shutil.copymode(path, path + ".new")
        os.replace(path + ".new", path)

    def prepare_frames(self):
        """The frames' masks and thumbnails made ahead, as an operator does: a
        frame without its mask makes the frame screen busy while it is made,
        and keys pressed then are lost."""
        self.tool("prepare", os.path.join(self.home, "bkg"))

    def start(self, program="xingqu"):
        self.process = subprocess.Popen([os.path.join(self.app, program)], env=self.env,
                                        stdout=self.log, stderr=subprocess.STDOUT)

    def check_alive(self):
        code = self.process.poll()
        if code is not None:
            raise StudioFailure(f"{self.process.args[0]} ended with status {code} (log: {self.log.name})")

    def tool(self, *args):
        result = subprocess.run([os.path.join(self.app, "xqtool"), *args], env=self.env,
                                capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            raise StudioFailure(f"xqtool {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def sets(self):
        if not os.path.isdir(self.photo):
            raise StudioFailure("the photo folder is gone")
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

    def peak(self):
        """The most resident memory (kB) xingqu has had so far."""
        with open(f"/proc/{self.process.pid}/status") as f:
            return next(int(line.split()[1]) for line in f if line.startswith("VmHWM:"))

    def stop(self):
        if self.process:
            end_process(self.process, 15)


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
        raise StudioFailure("xqtool lists no templates")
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
    studio.prepare_frames()
    studio.start()
    splash = wait_for("the splash", studio.front_window, 60, studio)
    # The main screen takes the keyboard once the splash has handed over.
    studio.main_window = studio.wait_for_front(
        "the main screen", lambda w: w != splash and xdotool("getwindowfocus") == [w], 60)


def open_templates(studio):
    """Main screen → template selection (开始制作 has the first focus)."""
    press("Return")
    return studio.wait_other_screen("the template selection")


def pick_template(studio, selection, index):
    """Template selection: the index-th template confirmed → frame selection."""
    if index:
        press("Up")  # 下一个 lies above 确定 (上一个 is greyed at the first template)
        press(*["Return"] * index)
        press("Down")
    press("Return")
    return studio.wait_for_front("the frame selection", lambda w: w != selection)


def choose_template(studio, index):
    pick_template(studio, open_templates(studio), index)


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


def take_shots(studio, name, count, first=1, after_press=None):
    """Enter shoots the next slot; each shot is a file in the set's folder.
    A shot the studio refuses because the camera has not yet sent a picture
    since the screen came back is closed with Enter and taken again, as a
    customer would, and counted. `after_press` runs after each press."""
    for shot in range(first, first + count):
        shot_file = os.path.join(studio.photo, name, f"{shot}.bmp")
        for _attempt in range(10):
            press("Return")
            if after_press:
                after_press()
            outcome = wait_for(f"shot {shot} of set {name}",
                               lambda: (os.path.exists(shot_file) and "shot") or
                                       (visible_windows(REFUSAL) and "refused"), 30, studio)
            if outcome == "shot":
                break
            studio.refused_shots += 1
            press("Return")
            wait_for("the refusal to close", lambda: not visible_windows(REFUSAL), 10, studio)
        else:
            raise StudioFailure(f"shot {shot} of set {name} refused again and again")


def give_up(studio):
    """Esc gives the set up (放弃游戏): back to idle without the rest of the shots."""
    press("Escape")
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


def print_and_save(studio, cups, name):
    """Print screen after the last shot: 保存相片 (above 打印相片, which has the
    first focus) into the studio's home folder, where the dialog starts, as
    a file named after the set, then 打印相片 to the default queue. Only the
    name is typed, and each sheet has a name of its own: the dialog's
    completion would otherwise offer a folder or an earlier sheet and take
    keys or the Enter meant for it."""
    wait_for("the set's psinfo.dat", lambda: os.path.exists(os.path.join(studio.photo, name, "psinfo.dat")),
             30, studio)
    studio.wait_other_screen("the print screen")
    saved = os.path.join(studio.user_home, name + ".bmp")
    press("Up", "Return")
    wait_for("the save dialog", lambda: visible_windows(SAVE_DIALOG), 30, studio)
    subprocess.run(["xdotool", "type", "--delay", "5", name + ".bmp"], check=True)
    press("Return")
    wait_for("the saved sheet", lambda: bmp_size(saved) == (1280, 960), 60, studio)
    wait_for("the save dialog to close", lambda: not visible_windows(SAVE_DIALOG), 10, studio)
    close_answer(studio, "the answer to the save")
    os.remove(saved)

    printed = len(cups.jobs("completed"))
    press("Down", "Return")
    wait_for("the print job", lambda: len(cups.jobs("completed")) > printed, 60, studio)
    close_answer(studio, "the answer to the print")


def close_answer(studio, what):
    """The box that tells the customer how it went (相片已保存, 已发送到打印机)
    is closed with Enter; an error box ends the run."""
    def shown():
        if visible_windows(REFUSAL):
            raise StudioFailure(f"the studio reported an error instead of {what}")
        return visible_windows(QUESTION)
    wait_for(what, shown, 60, studio)
    press("Return")
    wait_for(what + " to close", lambda: not visible_windows(QUESTION), 10, studio)


def back_home(studio):
    """Esc leaves the print screen (放弃打印) for the idle main screen."""
    press("Escape")
    studio.wait_idle()


def open_history(studio):
    """打印/ 浏览, above 开始制作: the print screen shows the newest set."""
    press("Up", "Return")
    studio.wait_other_screen("the history")


def delete_shown_set(studio):
    """删除相片 on the set the history shows, three buttons above 打印相片 (the
    first focus), asked and answered 是."""
    count = len(studio.sets())
    press("Up", "Up", "Up", "Return")
    answer_yes_if_asked(studio)
    wait_for("the set to go", lambda: len(studio.sets()) < count, 30, studio)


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
