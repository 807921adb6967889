#!/usr/bin/env python3
"""drillbook as a screen reader and a keyboard-only pupil meet it.

Starts the built drillbook on a private X server (Xvfb) with a private D-Bus
session bus, reads its accessibility tree over AT-SPI and checks that every
push button and every answer box has a name and that no two keys share one.
Then it answers box 1 with the keyboard alone, a root included (F7 writes
"√", F8 "√off"), commits with Enter and checks that the answer was stored:
the record file holds it and the box still reads it. Last it reads the page
in words (figures as images with their numbers, boxes described by their
problem, hot spots as links named by their explanation's title), presses
"ページ 2" and reads page 2 the same way.

Usage: atspi_drillbook.py <drillbook> <private home>
Exit 0: passed; 1: a check failed; 77: no X server or no session bus here.
"""
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import time

SKIP = 77
START_TIMEOUT = 15.0    # Xvfb, the bus
WAIT_TIMEOUT = 40.0     # anything drillbook has to do (slow under sanitizers)
POLL = 0.1

USER_NUMBER = "12"
WORD_ANSWER_MS = 1000   # a word query answers within a second
# libatspi's own time-outs (a call, and the grace given to a new program)
ATSPI_CALL_MS = 800
ATSPI_STARTUP_MS = 15000
TYPED = "2√7"               # keys: 2, F7, 7, F8
READ_ALOUD = "2ルート7"     # the box's value once typed
BOX1 = "解答欄 １"
RECORD_PREFIX = "Yk361_1_0_"  # page 1, box 1 (counted from 0), any answer number
BOX_NAMES = ["解答欄 " + c for c in "１２３４５６７８"]

XK = {"Return": 0xff0d, "F7": 0xffc4, "F8": 0xffc5}


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def log(msg):
    print(msg, flush=True)


def wait_for(what, probe, timeout=WAIT_TIMEOUT):
    """Polls probe() until it returns something true; fails after timeout."""
    end = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Failure:
            raise
        except Exception:  # the tree changes under us while windows open
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(POLL)


def read_line(stream, timeout):
    """One line from a child's pipe, or None when it gives none in time."""
    end = time.monotonic() + timeout
    data = b""
    fd = stream.fileno()
    while not data.endswith(b"\n"):
        left = end - time.monotonic()
        if left <= 0:
            return None
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            return None
        chunk = os.read(fd, 1)
        if not chunk:
            return None
        data += chunk
    return data.decode().strip()


class Children:
    """Processes this test started; each in its own process group."""

    def __init__(self):
        self.procs = []

    def start(self, args, **kw):
        p = subprocess.Popen(args, start_new_session=True, **kw)
        self.procs.append(p)
        return p

    def stop_all(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    continue
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(p.pid, signal.SIGKILL)
                    p.wait()


def private_home(home):
    shutil.rmtree(home, ignore_errors=True)
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("DBUS_", "AT_SPI", "XDG_", "QT_", "WAYLAND"))
           and k not in ("DISPLAY", "XAUTHORITY")}
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local/share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_RUNTIME_DIR": os.path.join(home, "run"),
    })
    for d in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
        os.makedirs(env[d], exist_ok=True)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    return env


def start_display(children, env, size="1280x1024"):
    if not shutil.which("Xvfb"):
        raise Skip("Xvfb is not installed")
    # -noreset: a server resets when its last client leaves (the probe below,
    # the accessibility bus's launcher) and refuses clients meanwhile.
    r, w = os.pipe()
    xvfb_log = open(os.path.join(env["HOME"], "xvfb.log"), "wb")
    try:
        children.start(["Xvfb", "-displayfd", str(w), "-screen", "0", size + "x24",
                        "-nolisten", "tcp", "-noreset"], pass_fds=(w,), env=env,
                       stdout=subprocess.DEVNULL, stderr=xvfb_log)
    finally:
        os.close(w)
        xvfb_log.close()
    with os.fdopen(r, "rb", buffering=0) as f:
        number = read_line(f, START_TIMEOUT)
    if not number:
        raise Skip("Xvfb did not start")
    try:
        wait_for("display :%s to take clients" % number, lambda: x_answers(number),
                 timeout=START_TIMEOUT)
    except Failure as e:
        raise Skip(str(e))
    env["DISPLAY"] = ":" + number


def x_answers(number):
    """Whether the X server of display number accepts a client (no cookie)."""
    with socket.socket(socket.AF_UNIX) as s:
        s.settimeout(2)
        s.connect("/tmp/.X11-unix/X" + number)
        s.sendall(b"l\0\x0b\0\0\0\0\0\0\0\0\0")  # setup request, protocol 11.0
        return s.recv(1) == b"\x01"


def start_bus(children, env):
    if not shutil.which("dbus-daemon"):
        raise Skip("dbus-daemon is not installed")
    bus = children.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    address = read_line(bus.stdout, START_TIMEOUT)
    if not address:
        raise Skip("the session bus did not start")
    env["DBUS_SESSION_BUS_ADDRESS"] = address


# ---- the accessibility tree ------------------------------------------------

def walk(node, depth=0, limit=40):
    """Every accessible below node (node included), depth first."""
    if node is None or depth > limit:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1, limit)


def find_app(pyatspi, pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find(root, pred):
    for node in walk(root):
        if pred(node):
            return node
    return None


def value_text(node):
    text = node.queryText()
    return text.getText(0, -1)


def check_word_at_end(pyatspi, node, what):
    """Asks for the word at the end of node's text, as a screen reader does
    on Ctrl+Left after typing: the answer must come within a second. A reply
    late only because the machine is loaded is told from a program that no
    longer answers anything by a second, patient question."""
    from gi.repository import Atspi
    text = node.queryText()
    value = text.getText(0, -1)
    end = text.characterCount

    def ask(timeout_ms):
        Atspi.set_timeout(timeout_ms, 0)
        try:
            started = time.monotonic()
            word = text.getTextAtOffset(end, pyatspi.TEXT_BOUNDARY_WORD_START)
            return word, time.monotonic() - started
        except Exception as e:  # the bus's time-out
            return e, None
        finally:
            Atspi.set_timeout(ATSPI_CALL_MS, ATSPI_STARTUP_MS)

    for attempt in range(3):
        word, took = ask(WORD_ANSWER_MS)
        if took is not None and took <= WORD_ANSWER_MS / 1000.0:
            break
        Atspi.set_timeout(int(WAIT_TIMEOUT * 1000), 0)
        try:
            text.getText(0, -1)
        except Exception:
            raise Failure("%s: no answer to the word at the end of %r (the program hangs)"
                          % (what, value))
        finally:
            Atspi.set_timeout(ATSPI_CALL_MS, ATSPI_STARTUP_MS)
    else:
        raise Failure("%s: the word at the end of %r took more than %d ms three times"
                      % (what, value, WORD_ANSWER_MS))
    got, start, stop = word[0], word[1], word[2]
    if not got or not value.endswith(got) or stop != end or start >= stop:
        raise Failure("%s: the word at the end of %r is %r (%d, %d)"
                      % (what, value, got, start, stop))
    log("%s: word at the end of %r is %r" % (what, value, got))


def check_heard(told, reading):
    """The text events of a box: what was inserted, put together, is its
    reading, and the caret was reported at its end."""
    from gi.repository import GLib
    context = GLib.MainContext.default()

    def complete():
        while context.pending():
            context.iteration(False)
        inserted = "".join(str(d) for t, d, _ in told if t.startswith("object:text-changed:insert"))
        carets = [n for t, _, n in told if t.startswith("object:text-caret-moved")]
        return inserted == reading and len(reading) in carets
    try:
        wait_for("text events saying %r" % reading, complete, timeout=10)
    except Failure:
        raise Failure("box 1 told screen readers %r" % told)
    log("box 1 was heard as it was written: %r" % reading)


def has_state(pyatspi, node, state):
    return node.getState().contains(state)


def press(pyatspi, keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    time.sleep(0.05)


def type_text(pyatspi, text):
    for ch in text:
        press(pyatspi, ord(ch))


def check_names(pyatspi, window):
    buttons = [n for n in walk(window) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    boxes = [n for n in walk(window) if n.getRole() == pyatspi.ROLE_TEXT
             and has_state(pyatspi, n, pyatspi.STATE_EDITABLE)]
    if len(buttons) < 20:
        raise Failure("only %d push buttons in the tree" % len(buttons))
    log("%d push buttons, %d editable texts" % (len(buttons), len(boxes)))
    for b in buttons:
        if not b.name.strip():
            raise Failure("a push button without a name: %s" % b.description)
    for b in boxes:
        if not b.name.strip():
            raise Failure("an answer box without a name")
    box_names = [b.name for b in boxes]
    for n in BOX_NAMES:
        if n not in box_names:
            raise Failure("no answer box named %s (have %s)" % (n, box_names))
    seen = {}
    for b in buttons:
        if b.name in seen:
            raise Failure("two keys are both named %r" % b.name)
        seen[b.name] = b
    for key, name in (("√", "平方根"), ("分母", "分数の分母へ")):
        if name not in seen:
            raise Failure("no key named %s (the %s key)" % (name, key))


# What the page shows, as words (the page files' descriptions): figures are
# images named with their numbers, boxes are described by their problem,
# hot spots are links named by the title of the explanation they open.
PAGE_CONTENT = {
    1: {"images": ["図①：直角三角形ＡＢＣ、角Ｃ＝９０度、ＢＣ＝４、ＡＢ＝７、ｘ＝ＡＣ",
                   "ａの２乗＝"],
        "box": ("解答欄 ４", "（２）図①：直角三角形ＡＢＣ"),
        "links": ["（１）三平方の定理の証明", "（２）②　ｘ を求める"]},
    2: {"images": ["図⑤：中心Ｏ、半径５の円、弦ＡＢ、ＯＨはＡＢへの垂線、ＯＨ＝３、ＡＢ＝ｘ"],
        "box": ("解答欄 ９", "（３）②：２点Ｃ（－２，１）、Ｄ（３，－１）の間の距離ＣＤ"),
        "links": ["（１）④　３０°、６０°、９０°の直角三角形",
                  "（３）座標平面上の２点間の距離"]},
}


def check_page_content(pyatspi, window, page):
    """The page's figures, boxes and hot spots in words (see PAGE_CONTENT)."""
    want = PAGE_CONTENT[page]
    showing = [n for n in walk(window) if has_state(pyatspi, n, pyatspi.STATE_SHOWING)]
    images = [n.name for n in showing if n.getRole() == pyatspi.ROLE_IMAGE]
    links = [n for n in showing if n.getRole() == pyatspi.ROLE_LINK]
    for name in want["images"]:
        if name not in images:
            raise Failure("page %d: no image named %r (have %r)" % (page, name, images))
    unnamed = [n for n in images if not n.strip()]
    if unnamed:
        raise Failure("page %d: %d images without a name" % (page, len(unnamed)))
    for name in want["links"]:
        if name not in [n.name for n in links]:
            raise Failure("page %d: no link named %r (have %r)"
                          % (page, name, [n.name for n in links]))
    box_name, problem = want["box"]
    boxes = [n for n in showing if n.getRole() == pyatspi.ROLE_TEXT and n.name == box_name]
    if not boxes or not boxes[0].description.startswith(problem):
        raise Failure("page %d: %s is not described by its problem (%r)"
                      % (page, box_name, boxes[0].description if boxes else None))
    log("page %d: %d images, %d links, %s described" % (page, len(images), len(links), box_name))


def record_files(home):
    root = os.path.join(home, "Documents")
    out = []
    for d, _, files in os.walk(root):
        out += [os.path.join(d, f) for f in files if f.startswith(RECORD_PREFIX)]
    return out


def record_cells(path):
    """The symbols of an answer record: one cell a line, the symbol first."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp932").splitlines()
    return [line.split(",")[0] for line in lines if line]


def run(drillbook, home):
    children = Children()
    env = private_home(home)
    try:
        start_display(children, env)
        start_bus(children, env)
        os.environ.clear()
        os.environ.update(env)
        import pyatspi  # connects to the accessibility bus of the session above

        app_env = dict(env)
        app_env.update({"QT_QPA_PLATFORM": "xcb", "QT_ACCESSIBILITY": "1",
                        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        app_log = open(os.path.join(home, "drillbook.log"), "wb")
        app = children.start([drillbook], env=app_env, stdout=app_log, stderr=subprocess.STDOUT)
        try:
            drive(pyatspi, app, home)
        finally:
            if app.poll() is not None and app.returncode != 0:
                log("drillbook ended with %d" % app.returncode)
            app_log.close()
    except Failure:
        dump_log(home)
        raise
    finally:
        children.stop_all()


def dump_log(home):
    for name in ("xvfb.log", "drillbook.log"):
        path = os.path.join(home, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                tail = f.read()[-4000:]
            log("--- %s ---\n%s" % (name, tail.decode(errors="replace")))


def drive(pyatspi, app, home):
    def alive():
        if app.poll() is not None:
            raise Failure("drillbook ended early (%d)" % app.returncode)

    # the user-number dialog: its text field has the focus
    def number_field():
        alive()
        a = find_app(pyatspi, app.pid)
        return a and find(a, lambda n: n.getRole() == pyatspi.ROLE_TEXT
                          and has_state(pyatspi, n, pyatspi.STATE_FOCUSED))
    field = wait_for("the user-number dialog", number_field)
    dialog = find_app(pyatspi, app.pid)
    unnamed = [b for b in walk(dialog) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON
               and not b.name.strip()]
    if unnamed:
        raise Failure("%d push buttons of the user-number dialog have no name" % len(unnamed))
    if not field.name.strip():
        raise Failure("the user-number field has no name")
    log("user-number dialog: %r" % field.name)
    type_text(pyatspi, USER_NUMBER)
    wait_for("the number in the dialog", lambda: value_text(field) == USER_NUMBER)
    check_word_at_end(pyatspi, field, "the user-number field")
    press(pyatspi, XK["Return"])

    # after the splash, the main window with the page
    def box1():
        alive()
        a = find_app(pyatspi, app.pid)
        return a and find(a, lambda n: n.getRole() == pyatspi.ROLE_TEXT and n.name == BOX1
                          and has_state(pyatspi, n, pyatspi.STATE_SHOWING))
    box = wait_for("the main window's first answer box", box1)
    window = box
    while window.parent is not None and window.getRole() != pyatspi.ROLE_FRAME:
        window = window.parent
    log("main window: %r" % window.name)

    def splash_closed():
        alive()
        a = find_app(pyatspi, app.pid)
        tops = [a.getChildAtIndex(i) for i in range(a.childCount)]
        return all(t == window or not has_state(pyatspi, t, pyatspi.STATE_SHOWING)
                   for t in tops if t is not None)
    wait_for("the splash window to close", splash_closed)
    check_names(pyatspi, window)

    # The keyboard alone. Xvfb has no window manager to hand the new window
    # the keyboard: the pointer is rested on it (X then sends it the keys)
    # and the box is focused through AT-SPI, as a screen reader would.
    # what a screen reader hears of box 1 while it is written
    told = []

    def heard(event):
        try:
            if event.source is not None and event.source.name == BOX1:
                told.append((event.type, event.any_data, event.detail1))
        except Exception:
            pass
    pyatspi.Registry.registerEventListener(heard, "object:text-changed", "object:text-caret-moved")

    x, y, w, h = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, "abs")
    box.queryComponent().grabFocus()
    for ch in TYPED:
        if ch == "√":
            press(pyatspi, XK["F7"])
        else:
            press(pyatspi, ord(ch))
    press(pyatspi, XK["F8"])
    wait_for("box 1 to read %r" % READ_ALOUD,
             lambda: value_text(box) == READ_ALOUD)
    check_word_at_end(pyatspi, box, "box 1")
    check_heard(told, READ_ALOUD)
    pyatspi.Registry.deregisterEventListener(heard, "object:text-changed",
                                             "object:text-caret-moved")
    press(pyatspi, XK["Return"])

    # stored: the record file holds what was typed
    files = wait_for("the answer record of box 1", lambda: record_files(home))
    log("answer record: %s" % os.path.relpath(files[0], home))
    cells = wait_for("the record to hold the answer", lambda: record_cells(files[0]))
    if cells != list(TYPED):
        raise Failure("the record holds %r, typed %r" % (cells, TYPED))
    if value_text(box) != READ_ALOUD:
        raise Failure("box 1 reads %r after the commit" % value_text(box))
    alive()

    # the page in words, then page 2 by its button (as a screen reader
    # presses it: the button's action)
    check_page_content(pyatspi, window, 1)
    button = find(window, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                  and n.name == "ページ 2")
    if button is None:
        raise Failure("no page button named ページ 2")
    button.queryAction().doAction(0)

    def page2():
        alive()
        return find(window, lambda n: n.getRole() == pyatspi.ROLE_TEXT
                    and n.name == "解答欄 ９" and has_state(pyatspi, n, pyatspi.STATE_SHOWING))
    wait_for("page 2", page2)
    check_page_content(pyatspi, window, 2)
    alive()


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        run(os.path.abspath(argv[1]), os.path.abspath(argv[2]))
    except Skip as e:
        log("SKIP: %s" % e)
        return SKIP
    except Failure as e:
        log("FAIL: %s" % e)
        return 1
    log("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
