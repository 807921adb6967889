#!/usr/bin/env python3
"""Window frames on screen under a real window manager.

Starts a program on a private X server (Xvfb) of a given size with openbox
managing it, as a pupil's desktop has a window manager, answers the
user-number dialog over AT-SPI and reads every window of the program from
the X server once openbox has framed it: the frame (the window and the
decorations openbox reports in _NET_FRAME_EXTENTS) must lie wholly on the
screen. drillbook is also asked for an explanation (F1), so that the
explanation window is read too.

Usage: openbox_placement.py <program> <private home> [WxH ...]
Exit 0: passed; 1: a check failed; 77: no X server, window manager or bus.
"""
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_drillbook as common  # noqa: E402  (Xvfb, bus and AT-SPI helpers)

SIZES = ["1280x1024", "1366x768", "1024x768"]
SETTLE = 0.6   # seconds a frame must stay where it is before it is read
XK_F1 = 0xffbe


def x(env, *args):
    return subprocess.run(list(args), env=env, capture_output=True, text=True,
                          timeout=10).stdout


def client_windows(env, pid):
    """The managed windows of process pid: id -> (x, y, w, h, extents)."""
    out = {}
    listed = x(env, "xprop", "-root", "-notype", "_NET_CLIENT_LIST")
    for wid in re.findall(r"0x[0-9a-f]+", listed):
        if ("= %d" % pid) not in x(env, "xprop", "-id", wid, "-notype", "_NET_WM_PID"):
            continue
        info = x(env, "xwininfo", "-id", wid)
        if "IsViewable" not in info:
            continue
        geo = [int(re.search(p, info).group(1)) for p in (
            r"Absolute upper-left X:\s+(-?\d+)", r"Absolute upper-left Y:\s+(-?\d+)",
            r"Width:\s+(\d+)", r"Height:\s+(\d+)")]
        ext = re.findall(r"-?\d+", x(env, "xprop", "-id", wid, "-notype",
                                     "_NET_FRAME_EXTENTS").split("=")[-1])
        if len(ext) != 4:
            continue  # not framed yet
        out[wid] = tuple(geo) + (tuple(int(e) for e in ext),)
    return out


def settled(env, pid, count):
    """The program's framed windows once at least count are there and none
    has moved for SETTLE seconds."""
    last = None
    since = time.monotonic()
    def probe():
        nonlocal last, since
        now = client_windows(env, pid)
        if now != last:
            last, since = now, time.monotonic()
            return None
        return now if len(now) >= count and time.monotonic() - since >= SETTLE else None
    return common.wait_for("%d framed window(s)" % count, probe)


def check_frames(windows, size, what):
    sw, sh = (int(v) for v in size.split("x"))
    for wid, (wx, wy, ww, wh, (left, right, top, bottom)) in windows.items():
        frame = (wx - left, wy - top, wx + ww + right, wy + wh + bottom)
        common.log("%s %s: frame %d,%d to %d,%d on %s" % (what, wid, *frame, size))
        if frame[0] < 0 or frame[1] < 0 or frame[2] > sw or frame[3] > sh:
            raise common.Failure("%s: a frame (%d,%d to %d,%d) leaves the %s screen"
                                 % (what, *frame, size))


def run_one(program, home, size):
    children = common.Children()
    env = common.private_home(home)
    try:
        if not shutil.which("openbox") or not shutil.which("xwininfo") \
                or not shutil.which("xprop"):
            raise common.Skip("openbox or x11-utils is not installed")
        common.start_display(children, env, size)
        common.start_bus(children, env)
        children.start(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        try:
            common.wait_for("openbox to manage the screen", lambda: "window id" in x(
                env, "xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), timeout=common.START_TIMEOUT)
        except common.Failure as e:
            raise common.Skip(str(e))
        os.environ.clear()
        os.environ.update(env)
        import pyatspi
        app_env = dict(env)
        app_env.update({"QT_QPA_PLATFORM": "xcb", "QT_ACCESSIBILITY": "1",
                        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        app_log = open(os.path.join(home, "program.log"), "wb")
        app = children.start([program], env=app_env, stdout=app_log, stderr=subprocess.STDOUT)

        def number_field():
            if app.poll() is not None:
                raise common.Failure("the program ended early (%d)" % app.returncode)
            a = common.find_app(pyatspi, app.pid)
            return a and common.find(a, lambda n: n.getRole() == pyatspi.ROLE_TEXT
                                     and common.has_state(pyatspi, n, pyatspi.STATE_FOCUSED))
        common.wait_for("the user-number dialog", number_field)
        check_frames(settled(env, app.pid, 1), size, "user-number dialog")
        common.type_text(pyatspi, "1")
        common.press(pyatspi, common.XK["Return"])

        def main_window_alone():
            a = common.find_app(pyatspi, app.pid)
            tops = [a.getChildAtIndex(i) for i in range(a.childCount)] if a else []
            shown = [t for t in tops if t is not None
                     and common.has_state(pyatspi, t, pyatspi.STATE_SHOWING)]
            return len(shown) == 1 and shown[0].getRole() == pyatspi.ROLE_FRAME
        common.wait_for("the main window alone", main_window_alone)
        check_frames(settled(env, app.pid, 1), size, "main window")
        if os.path.basename(program).startswith("drillbook"):
            common.press(pyatspi, XK_F1)
            check_frames(settled(env, app.pid, 2), size, "explanation window")
        app_log.close()
    except common.Failure:
        common.dump_log(home)
        raise
    finally:
        children.stop_all()


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, home = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    sizes = argv[3:] or SIZES
    if len(sizes) > 1:
        # one process a screen: AT-SPI binds to the first session bus it meets
        worst = 0
        for size in sizes:
            rc = subprocess.run([sys.executable, os.path.abspath(__file__), program,
                                 os.path.join(home, size), size]).returncode
            if rc == 1 or (rc not in (0, 77)):
                return 1
            worst = max(worst, rc)
        return 0 if worst == 0 else worst
    try:
        run_one(program, home, sizes[0])
    except common.Skip as e:
        common.log("SKIP: %s" % e)
        return common.SKIP
    except common.Failure as e:
        common.log("FAIL: %s" % e)
        return 1
    common.log("PASS %s" % sizes[0])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
