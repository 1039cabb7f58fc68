#!/usr/bin/env python3
"""Pictures of every screen of xingqu and camtune, for the illustrated guide.

Runs the built programs on the X display with the virtual camera, walks a
whole session by keys (the designer, manager and camtune's dialogs by
pointer, as an operator reaches them) and saves one PNG per screen, cut to
its window, into OUT (default docs/screens/). Exit status 0 when every
picture was made, 1 otherwise, 77 when there is no X display or no xdotool,
gst-launch-1.0 or cupsd.

    xvfb-run -a -s "-screen 0 1280x1024x24" scripts/screens.py --app build/app
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from studio_on_x import (TITLE, PrivateCups, Studio, StudioFailure, back_home, choose_frames,  # noqa: E402
                         open_history, open_templates, pick_template, press, screenshot, start_studio, take_shots,
                         visible_windows, wait_for, xdotool)

SKIP = 77
# Every picture the guide shows, in the order the walk makes them.
PICTURES = ["main-idle", "about", "designer", "manager", "templates", "frames", "frame-grid", "main-shooting",
            "countdown", "print", "print-mode-b", "editor", "history", "camtune", "camtune-resolution",
            "camtune-video"]
# A screen paints its pictures (previews, thumbnails, the camera) just after
# it appears; the picture waits this long.
SETTLE_SECONDS = 1.5


def picture(window, out, name):
    """Saves the window as it is on the screen, cut to its place."""
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)  # the pointer out of the picture
    time.sleep(SETTLE_SECONDS)
    geometry = dict(line.split("=") for line in
                    subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                   capture_output=True, text=True, check=True).stdout.split())
    x, y, w, h = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    subprocess.run(["gst-launch-1.0", "-q", "ximagesrc", f"startx={x}", f"starty={y}", f"endx={x + w - 1}",
                    f"endy={y + h - 1}", "use-damage=false", "num-buffers=1", "!", "videoconvert", "!", "pngenc",
                    "!", "filesink", f"location={os.path.join(out, name + '.png')}"],
                   capture_output=True, timeout=60, check=True)


def click(window, x, y):
    """A pointer click at a place of the window, for what the keypad leaves to the operator."""
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"], check=True)


def new_window(name, known):
    """A window of that name that is not among `known`."""
    fresh = [w for w in visible_windows(name) if w not in known]
    return fresh[0] if fresh else None


def xingqu_screens(studio, out):
    start_studio(studio)
    main = studio.main_window
    picture(main, out, "main-idle")

    press("Up", "Up", "Return")  # 打印/ 浏览, then 关于大头贴 (合成切换 is greyed)
    about = wait_for("the about box", lambda: visible_windows("^关于 星趣拍$"), 30, studio)[0]
    picture(about, out, "about")
    press("Escape")
    studio.wait_idle()

    for button, name in (((740, 409), "designer"), ((740, 449), "manager")):  # 设计模板, 模板管理
        click(main, *button)
        picture(studio.wait_other_screen("the " + name), out, name)
        press("Escape")
        studio.wait_idle()

    selection = open_templates(studio)
    picture(selection, out, "templates")
    before = studio.sets()
    frames = pick_template(studio, selection, 0)  # one slot
    picture(frames, out, "frames")
    click(frames, 118, 556)  # the first category button lays its grid over the template
    picture(frames, out, "frame-grid")
    press("Escape")  # and again from the start, by keys alone
    studio.wait_idle()
    pick_template(studio, open_templates(studio), 0)
    name = choose_frames(studio, 1, before)
    picture(main, out, "main-shooting")

    # The self-timer is on (see the settings below): a digit counts down.
    take_shots(studio, name, 1, after_press=lambda: picture(main, out, "countdown"))
    print_screen = studio.wait_other_screen("the print screen")
    picture(print_screen, out, "print")
    press("Down", "Down", "Return")  # 放弃打印, then 预览模式
    picture(print_screen, out, "print-mode-b")
    press("Up", "Up", "Up", "Up", "Return")  # 放弃打印, 打印相片, 保存相片, 编辑相片
    editor = wait_for("the editor", lambda: new_window(TITLE, [main, print_screen]), 30, studio)
    picture(editor, out, "editor")
    press("Escape")
    wait_for("the editor to close", lambda: not new_window(TITLE, [main, print_screen]), 30, studio)
    back_home(studio)

    open_history(studio)
    picture(studio.front_window(), out, "history")
    back_home(studio)
    studio.stop()


def camtune_screens(studio, out):
    studio.start("camtune")
    window = wait_for("camtune", lambda: visible_windows("^星趣拍设置程序$"), 60, studio)[0]
    picture(window, out, "camtune")
    for button, title, name in (((740, 387), "^分辨率设置$", "camtune-resolution"),
                                ((740, 429), "^视频其它设置$", "camtune-video")):
        click(window, *button)
        dialog = wait_for(name, lambda: visible_windows(title), 30, studio)[0]
        picture(dialog, out, name)
        press("Escape")
        wait_for(name + " to close", lambda: not visible_windows(title), 30, studio)
    studio.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--app", default=os.path.join(here, "../build/app"), help="the built program folder")
    parser.add_argument("--out", default=os.path.join(here, "../docs/screens"), help="where the pictures go")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY") or not all(shutil.which(p) for p in ("xdotool", "gst-launch-1.0", "cupsd")):
        print("skipped: needs an X display, xdotool, gst-launch-1.0 and cupsd")
        return SKIP
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    for name in PICTURES:  # a picture left from an earlier run proves nothing
        if os.path.exists(os.path.join(out, name + ".png")):
            os.remove(os.path.join(out, name + ".png"))
    work = tempfile.mkdtemp(prefix="xq-screens-")
    cups = studio = None
    try:
        cups = PrivateCups(os.path.join(work, "cups"))
        studio = Studio(os.path.abspath(args.app), work, cups.server, {"delay": "1"})
        xingqu_screens(studio, out)
        camtune_screens(studio, out)
    except StudioFailure as failure:
        print("FAILED:", failure)
        screenshot(os.path.join(work, "failure.png"))
    finally:
        if studio:
            studio.stop()
        if cups:
            cups.stop()
    missing = [p for p in PICTURES
               if not os.path.exists(os.path.join(out, p + ".png")) or not os.path.getsize(os.path.join(out, p + ".png"))]
    for name in missing:
        print("missing:", name)
    if missing:
        print("kept for a look:", work)
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print(f"{len(PICTURES)} pictures in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
