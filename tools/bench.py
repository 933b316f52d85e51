#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Capture-path benchmark: a private Xvfb, a clipboard owner of our own in another process, and the
clipboard program under test (ours and, when installed, CopyQ) started fresh for every session.

Every figure is measured from outside the program:
  CPU      utime+stime (+ reaped children) from /proc/PID/stat over the program's process tree
  busy     the per-thread run time in /proc/PID/task/*/schedstat, sampled every 10 ms
  memory   VmRSS from /proc/PID/status, PSS from /proc/PID/smaps_rollup
  reads    the transfers of the content the owner served (TARGETS and TIMESTAMP not counted)
  kept     ours: the texts found in the archive pages (AutoSave on, then short texts until a page
           holds one of them, so everything before is archived); CopyQ: its item list
Run by tools/bench.sh; see the README section "Benchmark".
"""
import argparse
import json
import os
import random
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLK = os.sysconf("SC_CLK_TCK")
PAGE_KB = os.sysconf("SC_PAGE_SIZE") // 1024


def log(msg):
    print(msg, file=sys.stderr, flush=True)


# ---------------------------------------------------------------------------------------------
# /proc readings over a process tree


def _stat_fields(pid):
    with open(f"/proc/{pid}/stat") as f:
        s = f.read()
    return s[s.rindex(")") + 2:].split()  # fields from "state" on


def _all_parents():
    parents = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                parents[int(name)] = int(_stat_fields(name)[1])
            except (OSError, ValueError, IndexError):
                pass
    return parents


class Tree:
    """A started process and every process below it."""

    def __init__(self, pid):
        self.root = pid
        self._pids = [pid]
        self._refreshed = 0.0

    def pids(self, fresh=False):
        if fresh or time.monotonic() - self._refreshed > 0.25:
            parents = _all_parents()
            found, todo = [], [self.root]
            while todo:
                p = todo.pop()
                if p in parents:
                    found.append(p)
                    todo.extend(c for c, pp in parents.items() if pp == p)
            self._pids = found or [self.root]
            self._refreshed = time.monotonic()
        return self._pids

    def cpu(self):
        """Seconds of CPU of the tree; children already reaped are in their parent's c-fields."""
        total = 0
        for p in self.pids(fresh=True):
            try:
                f = _stat_fields(p)
                total += int(f[11]) + int(f[12]) + int(f[13]) + int(f[14])
            except (OSError, ValueError, IndexError):
                pass
        return total / CLK

    def run_ns(self):
        total = 0
        for p in self.pids():
            try:
                for t in os.listdir(f"/proc/{p}/task"):
                    with open(f"/proc/{p}/task/{t}/schedstat") as f:
                        total += int(f.read().split()[0])
            except (OSError, ValueError):
                pass
        return total

    def memory(self):
        """(VmRSS of the started process, VmRSS of the tree, PSS of the tree) in MB."""
        rss_root = rss = pss = 0
        for p in self.pids(fresh=True):
            try:
                with open(f"/proc/{p}/status") as f:
                    for line in f:
                        if line.startswith("VmRSS:"):
                            kb = int(line.split()[1])
                            rss += kb
                            if p == self.root:
                                rss_root = kb
                with open(f"/proc/{p}/smaps_rollup") as f:
                    for line in f:
                        if line.startswith("Pss:"):
                            pss += int(line.split()[1])
            except (OSError, ValueError):
                pass
        return rss_root / 1024, rss / 1024, pss / 1024

    def alive(self):
        try:
            return _stat_fields(self.root)[0] not in ("Z", "X")
        except OSError:
            return False

    def wait_idle(self, quiet=0.5, window=0.05, busy_share=0.2, timeout=30.0):
        """Waits until the tree has used less than busy_share of one core in every window for
        `quiet` seconds; returns the monotonic time at which the last busy window ended. A window
        of 50 ms at a fifth of a core passes over a blinking text cursor, not over real work."""
        start = last_busy = time.monotonic()
        prev = self.run_ns()
        prev_t = start
        while True:
            time.sleep(window)
            now = time.monotonic()
            cur = self.run_ns()
            if (cur - prev) / 1e9 > busy_share * (now - prev_t):
                last_busy = now
            prev, prev_t = cur, now
            if now - last_busy >= quiet or now - start > timeout:
                return last_busy


# ---------------------------------------------------------------------------------------------
# The X server, the owner and the programs


class XServer:
    def __init__(self):
        self.procs = []
        for _ in range(200):
            n = random.randint(150, 250)
            if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
                break
        self.display = f":{n}"
        self.procs.append(subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        for _ in range(200):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                break
            time.sleep(0.05)
        time.sleep(0.2)
        env = dict(os.environ, DISPLAY=self.display)
        # A desktop like the tests': a window manager and a notification area.
        for cmd in (["openbox"], ["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                                  "--width", "120", "--heighttype", "pixel", "--height", "24"]):
            if shutil.which(cmd[0]):
                self.procs.append(subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL,
                                                   stderr=subprocess.DEVNULL))
        time.sleep(0.5)

    def stop(self):
        for p in reversed(self.procs):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


class Owner:
    def __init__(self, exe, display):
        self.proc = subprocess.Popen([exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                     env=dict(os.environ, DISPLAY=display))

    def cmd(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline().strip()
        if not answer.startswith("ok"):
            raise RuntimeError(f"owner: {line!r} -> {answer!r}")
        return dict(kv.split("=", 1) for kv in answer.split()[1:])

    def stats(self):
        return {k: int(v) for k, v in self.cmd("stats").items()}

    def wait(self, pred, timeout, step=0.005):
        end = time.monotonic() + timeout
        while True:
            s = self.stats()
            if pred(s) or time.monotonic() > end:
                return s
            time.sleep(step)

    def stop(self):
        try:
            self.cmd("clear")
            self.proc.stdin.write("quit\n")
            self.proc.stdin.flush()
            self.proc.wait(5)
        except (OSError, RuntimeError, subprocess.TimeoutExpired):
            self.proc.kill()


def archived_texts(app):
    """Every archive page in the application folder app, decoded and joined."""
    texts = []
    folder = f"{app}/data/text"
    for name in sorted(os.listdir(folder)):
        if name.endswith(".htm"):
            with open(f"{folder}/{name}", "rb") as f:
                texts.append(f.read().decode("gb18030", errors="replace"))
    return "\n".join(texts)


class Program:
    """One session of a program under test, in its own folders."""

    name = ""

    def __init__(self, display, tmp):
        self.tmp = tempfile.mkdtemp(prefix=f"{self.name}-", dir=tmp)
        self.env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                        XDG_CONFIG_HOME=f"{self.tmp}/config", XDG_DATA_HOME=f"{self.tmp}/share",
                        XDG_CACHE_HOME=f"{self.tmp}/cache", XDG_RUNTIME_DIR=f"{self.tmp}/run")
        for d in ("config", "share", "cache", "run"):
            os.makedirs(f"{self.tmp}/{d}", mode=0o700, exist_ok=True)
        self.proc = None
        self.tree = None

    def launch(self, argv):
        self.proc = subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        self.tree = Tree(self.proc.pid)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
                self.proc.wait(10)
            except (OSError, subprocess.TimeoutExpired):
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)


class Zepa(Program):
    name = "zepaclip"

    def __init__(self, display, tmp, build, autosave):
        super().__init__(display, tmp)
        self.app = f"{self.tmp}/app"
        os.makedirs(self.app)
        shutil.copy2(f"{build}/zepaclip", self.app)
        for f in ("readme.htm", "skin.she"):
            if os.path.exists(f"{build}/{f}"):
                shutil.copy2(f"{build}/{f}", self.app)
        for d in ("data/text", "data/image/temp", "data/other"):
            os.makedirs(f"{self.app}/{d}")
        with open(f"{self.tmp}/config/Zepa超级剪贴板.ini", "w") as f:
            f.write(f"[Option]\nAutoSave={'True' if autosave else 'False'}\n")

    def start(self, args=()):
        self.launch([f"{self.app}/zepaclip", *args])

    def archived_texts(self):
        return archived_texts(self.app)

    def count_kept(self, owner):
        """Short texts, each once read, until an archive page holds one: from then on every text
        captured before them is in the pages."""
        pages_seen = 0
        for i in range(150):
            before = owner.stats()["done"]
            owner.cmd(f"text fill-{i:05d}")
            owner.wait(lambda s: s["done"] > before, 3)
            pages = len(os.listdir(f"{self.app}/data/text"))
            if pages != pages_seen:
                pages_seen = pages
                self.tree.wait_idle(quiet=0.05, timeout=5)
                if "fill-" in self.archived_texts():
                    break
        self.tree.wait_idle(quiet=0.2, timeout=10)
        pages = self.archived_texts()
        return {prefix: set(int(n) for n in re.findall(prefix + r"-(\d{5})", pages))
                for prefix in ("run", "burst")}


class CopyQ(Program):
    name = "copyq"

    def __init__(self, display, tmp):
        super().__init__(display, tmp)
        self.session = f"zb{os.getpid()}{random.randint(0, 99999)}"
        cfg = f"{self.tmp}/config/copyq-{self.session}"
        os.makedirs(cfg)
        with open(f"{cfg}/copyq-{self.session}.conf", "w") as f:
            f.write("[Options]\ntabs=&clipboard\nmaxitems=10000\n")

    def start(self, args=()):
        self.launch(["copyq", "-s", self.session, *args])

    def client(self, *args):
        return subprocess.run(["copyq", "-s", self.session, *args], env=self.env, capture_output=True,
                              text=True, timeout=60).stdout

    def count_kept(self, owner):
        script = ("var r=[]; for (var i=0;i<size();++i){var t=str(read(i)); var m=t.match(/^(run|burst)-(\\d{5})/);"
                  " if(m) r.push(m[1]+'-'+m[2]);} print(r.join(' '))")
        out = self.client("eval", "--", script)
        found = re.findall(r"(run|burst)-(\d{5})", out)
        return {prefix: set(int(n) for p, n in found if p == prefix) for prefix in ("run", "burst")}

    def stop(self):
        if self.proc and self.proc.poll() is None:
            try:
                self.client("exit")
                self.proc.wait(10)
            except (OSError, subprocess.TimeoutExpired):
                pass
        super().stop()


# ---------------------------------------------------------------------------------------------
# Scenarios


TEXTS = 1000
PACE_MS = 20
BURST = 1000
BURST_MS = 16
PICTURES = 100


def session_texts(prog, owner):
    """Launch, idle memory, 1000 texts at 20 ms, a burst of 1000 within 16 ms."""
    r = {}
    owner.cmd("clear")
    owner.cmd("reset")
    t0 = time.monotonic()
    prog.start()
    # From the launch on, a new text every 5 ms until the program has fetched one.
    owner.cmd("texts 4000 5 launch- stop")
    s = owner.wait(lambda s: s["done"] >= 1, 20)
    r["launch_s"] = s["first_done_us"] / 1e6 - t0 if s["done"] else None
    prog.tree.wait_idle(quiet=1.0, timeout=10)
    time.sleep(1.0)
    r["rss_main_mb"], r["rss_tree_mb"], r["pss_tree_mb"] = prog.tree.memory()
    r["processes"] = len(prog.tree.pids(fresh=True))

    owner.cmd("reset")
    cpu0 = prog.tree.cpu()
    owner.cmd(f"texts {TEXTS} {PACE_MS} run-")
    owner.wait(lambda s: s["series_left"] == 0, TEXTS * PACE_MS / 1000 + 10, step=0.2)
    prog.tree.wait_idle(quiet=0.5, timeout=60)
    pace_cpu = prog.tree.cpu() - cpu0
    s = owner.stats()
    r["pace_reads"] = s["requests"]

    owner.cmd("reset")
    prog.tree.wait_idle(quiet=0.3, timeout=10)
    cpu0 = prog.tree.cpu()
    b = owner.cmd(f"burst {BURST} {BURST_MS} burst-")
    burst_end = int(b["end_us"]) / 1e6
    r["burst_window_ms"] = (int(b["end_us"]) - int(b["start_us"])) / 1000
    last_busy = prog.tree.wait_idle(quiet=1.0, timeout=30)
    r["burst_busy_s"] = max(0.0, last_busy - burst_end)
    r["burst_cpu_s"] = prog.tree.cpu() - cpu0
    s = owner.stats()
    r["burst_reads"] = s["requests"]
    r["burst_last_read"] = s["last_done_gen"] == int(b["gen"])

    kept = prog.count_kept(owner)
    r["pace_kept"] = len(kept["run"])
    r["cpu_per_text_ms"] = pace_cpu / max(1, r["pace_kept"]) * 1000
    r["burst_kept"] = len(kept["burst"])
    r["burst_kept_last"] = (BURST - 1) in kept["burst"]
    return r


def session_hidden(prog, owner, display):
    """The same 1000 texts at 20 ms with the window hidden in the tray (started with --hidden), as
    users keep it most of the day."""
    r = {}
    owner.cmd("clear")
    prog.start(["--hidden"])
    time.sleep(0.5)
    prog.tree.wait_idle(quiet=1.0, timeout=10)
    env = dict(os.environ, DISPLAY=display)
    r["hidden_window_shown"] = bool(_xdotool(env, "search", "--onlyvisible", "--name", "^Zepa剪贴板2.2版$"))
    owner.cmd("reset")
    cpu0 = prog.tree.cpu()
    owner.cmd(f"texts {TEXTS} {PACE_MS} run-")
    owner.wait(lambda s: s["series_left"] == 0, TEXTS * PACE_MS / 1000 + 10, step=0.2)
    prog.tree.wait_idle(quiet=0.5, timeout=60)
    cpu = prog.tree.cpu() - cpu0
    kept = prog.count_kept(owner)
    r["hidden_kept"] = len(kept["run"])
    r["hidden_cpu_per_text_ms"] = cpu / max(1, r["hidden_kept"]) * 1000
    return r


HUGE = (12000, 12000)
HUGE_DECODED_MB = HUGE[0] * HUGE[1] * 4 / 2**20


def _start_shown(prog, owner, env):
    """An empty clipboard, then the program, waited for until its window is on screen (10 s at most)."""
    owner.cmd("clear")
    prog.start()
    for _ in range(200):
        if _xdotool(env, "search", "--onlyvisible", "--name", "^Zepa剪贴板2.2版$"):
            break
        time.sleep(0.05)


def session_huge(prog, owner, data, display):
    """One 12000×12000 PNG (a full-page screenshot of a long web page) with the window shown: the
    time from the change to its cache file, the window's slowest answer to Ctrl+O while that goes
    on (tried again and again until the file is there), the peak resident memory, and what is left
    after Ctrl+D (delete all texts and pictures)."""
    r = {}
    env = dict(os.environ, DISPLAY=display)
    _start_shown(prog, owner, env)
    prog.tree.wait_idle(quiet=1.0, timeout=10)
    key_to_dialog_s(prog, env)  # the dialog's first opening is slower: not part of the figure
    prog.tree.wait_idle(quiet=1.0, timeout=10)
    time.sleep(0.5)
    idle, _, _ = prog.tree.memory()
    r["huge_idle_rss_mb"] = idle
    cache = f"{prog.app}/data/image/temp"
    seen = {}

    def watch():
        while "t" not in seen and time.monotonic() - t0 < 300:
            try:
                if any(not n.startswith(".") for n in os.listdir(cache)):
                    seen["t"] = time.monotonic()
                    return
            except OSError:
                pass
            time.sleep(0.005)

    reset_peak(prog.proc.pid)
    owner.cmd("reset")
    t0 = time.monotonic()
    owner.cmd(f"png {data['huge_png']}")
    watcher = threading.Thread(target=watch)
    watcher.start()
    answers = []
    while "t" not in seen and time.monotonic() - t0 < 300:
        answers.append(key_to_dialog_s(prog, env))
    watcher.join()
    r["huge_cache_s"] = seen["t"] - t0 if "t" in seen else None
    answered = [a for a in answers if a is not None]
    r["huge_key_s"] = max(answered) if answered else None
    r["huge_key_tries"] = len(answers)
    r["huge_key_unanswered"] = len(answers) - len(answered)
    prog.tree.wait_idle(quiet=1.0, timeout=60)
    r["huge_reads"] = owner.stats()["requests"]
    r["huge_peak_rss_mb"] = peak_mb(prog.proc.pid)
    r["huge_peak_ratio"] = r["huge_peak_rss_mb"] / HUGE_DECODED_MB
    # The owner keeps offering the picture: what the program holds of it is its own doing.
    wins = _xdotool(env, "search", "--onlyvisible", "--name", "^Zepa剪贴板2.2版$")
    if wins:
        _xdotool(env, "windowactivate", "--sync", wins[0])
        subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+d"], env=env)
    prog.tree.wait_idle(quiet=1.0, timeout=30)
    time.sleep(1.0)
    after, _, _ = prog.tree.memory()
    r["huge_cleared_rss_mb"] = after
    r["huge_cleared_over_idle_mb"] = after - idle
    return r


def bare_floor(build, display, tmp, label=None):
    """Idle resident memory of a bare Qt Widgets window with a tray icon (tests/bench/benchbare);
    with a label, the window shows that text instead of its Latin name."""
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=tmp)
    p = subprocess.Popen([f"{build}/bench/benchbare", *([label] if label else [])], env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        tree = Tree(p.pid)
        time.sleep(0.5)
        tree.wait_idle(quiet=1.0, timeout=10)
        time.sleep(1.0)
        return tree.memory()[0]
    finally:
        p.terminate()
        p.wait(10)


def session_big(prog, owner, data):
    """One 3840x2160 PNG, 100 pictures of 1920x1080 one after another, then one 10 MiB text (last,
    so that the memory figures of the pictures do not hold the text), and one 100 MiB text, whose
    peak in the main process is measured."""
    r = {}
    owner.cmd("clear")
    prog.start()
    time.sleep(0.5)
    prog.tree.wait_idle(quiet=1.0, timeout=10)

    def single(key, cmd):
        _, rss0, _ = prog.tree.memory()
        owner.cmd("reset")
        cpu0 = prog.tree.cpu()
        owner.cmd(cmd)
        owner.wait(lambda s: s["done"] >= 1, 60, step=0.01)
        prog.tree.wait_idle(quiet=0.5, timeout=60)
        r[f"{key}_cpu_s"] = prog.tree.cpu() - cpu0
        r[f"{key}_reads"] = owner.stats()["requests"]
        _, rss1, _ = prog.tree.memory()
        r[f"{key}_rss_growth_mb"] = rss1 - rss0

    single("png4k", f"png {data['png4k']}")

    owner.cmd("reset")
    cpu0 = prog.tree.cpu()
    rss = []
    for k in range(PICTURES):
        before = owner.stats()["done"]
        owner.cmd(f"png {data['pictures'][k]}")
        owner.wait(lambda s: s["done"] > before, 20, step=0.005)
        prog.tree.wait_idle(quiet=0.1, timeout=20)
        if k in (9, PICTURES - 1):
            rss.append(prog.tree.memory()[1])
    prog.tree.wait_idle(quiet=0.5, timeout=30)
    r["pictures_cpu_each_ms"] = (prog.tree.cpu() - cpu0) / PICTURES * 1000
    r["pictures_reads"] = owner.stats()["requests"]
    r["pictures_rss_10th_mb"], r["pictures_rss_last_mb"] = rss
    if isinstance(prog, Zepa):
        r["pictures_cache_files"] = len(os.listdir(f"{prog.app}/data/image/temp"))

    single("big_text", f"textfile {data['big_text']}")

    # The peak, not what stays: the whole text passes through the reader and the window once.
    rss0, _, _ = prog.tree.memory()
    owner.cmd("reset")
    reset_peak(prog.proc.pid)
    owner.cmd(f"textfile {data['huge_text']}")
    owner.wait(lambda s: s["done"] >= 1, 120, step=0.01)
    prog.tree.wait_idle(quiet=0.5, timeout=120)
    r["huge_text_reads"] = owner.stats()["requests"]
    r["huge_text_peak_growth_mb"] = peak_mb(prog.proc.pid) - rss0
    return r


def reset_peak(pid):
    """Sets VmHWM back to the present VmRSS (Linux 4.0 and later), so that the peak read later is
    the one of what follows, not of the pictures before."""
    try:
        with open(f"/proc/{pid}/clear_refs", "w") as f:
            f.write("5")
    except OSError:
        pass


def peak_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def _xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True).stdout.split()


def key_to_dialog_s(prog, env):
    """From sending Ctrl+O to the main window until the options dialog is the active window (told
    at once by a running `xprop -spy`, since a search for the window would take longer than the
    dialog); the dialog is closed again afterwards."""
    wins = _xdotool(env, "search", "--onlyvisible", "--name", "^Zepa剪贴板2.2版$")
    if not wins:
        return None
    _xdotool(env, "windowactivate", "--sync", wins[0])
    spy = subprocess.Popen(["xprop", "-spy", "-root", "_NET_ACTIVE_WINDOW"], env=env, stdout=subprocess.PIPE)
    pending = b""

    def active_changes(timeout):
        nonlocal pending
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                yield time.monotonic(), line.decode(errors="replace").split()[-1]
            ready, _, _ = select.select([spy.stdout], [], [], max(0.0, end - time.monotonic()))
            if ready:
                chunk = os.read(spy.stdout.fileno(), 4096)
                if not chunk:
                    return
                pending += chunk

    try:
        next(active_changes(5), None)  # the value at the start
        t0 = time.monotonic()
        subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+o"], env=env)
        for t, win in active_changes(30):
            if win.startswith("0x") and _xdotool_name(env, win) == "选项":
                subprocess.run(["xdotool", "key", "--clearmodifiers", "Escape"], env=env)
                end = time.monotonic() + 10
                while _xdotool(env, "search", "--onlyvisible", "--name", "^选项$") and time.monotonic() < end:
                    time.sleep(0.01)
                return t - t0
        return None
    finally:
        spy.kill()
        spy.wait()


def _xdotool_name(env, win):
    return subprocess.run(["xdotool", "getwindowname", str(int(win, 16))], env=env, capture_output=True,
                          text=True).stdout.strip()


def session_hang(prog, owner, display):
    """The window's answer to a key (Ctrl+O opens the options dialog) while the clipboard owner,
    asked for a change, never answers; then again with nothing going on."""
    r = {}
    env = dict(os.environ, DISPLAY=display)
    _start_shown(prog, owner, env)
    prog.tree.wait_idle(quiet=0.5, timeout=10)
    # The hang first, so that it is the dialog's first opening, the slower one.
    owner.cmd("reset")
    owner.cmd("stall a text that is never sent")
    owner.wait(lambda s: s["unanswered"] >= 1, 10, step=0.002)
    r["hang_key_s"] = key_to_dialog_s(prog, env)
    owner.cmd("clear")
    prog.tree.wait_idle(quiet=0.5, timeout=20)
    r["idle_key_s"] = key_to_dialog_s(prog, env)
    return r


def cpu_of(argv, env, stdout=subprocess.DEVNULL):
    """CPU seconds a command used, from its rusage."""
    p = subprocess.Popen(argv, env=env, stdout=stdout, stderr=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        raise RuntimeError(f"{argv[0]} failed")
    return ru.ru_utime + ru.ru_stime


def floors(owner, data, display, build, tmp):
    """What a bare reader pays: xclip -o of the same content, plus for pictures the PNG decoded
    and written once as BMP."""
    env = dict(os.environ, DISPLAY=display)
    xclip = ["xclip", "-o", "-selection", "clipboard"]
    r = {}
    owner.cmd("text run-00000 the quick brown fox jumps over the lazy dog, 0123456789")
    r["text"] = cpu_of(xclip, env)
    owner.cmd(f"textfile {data['big_text']}")
    r["big_text"] = cpu_of(xclip, env)
    for key, png in (("png4k", data["png4k"]), ("picture", data["pictures"][0])):
        owner.cmd(f"png {png}")
        fetched = f"{tmp}/floor.png"
        with open(fetched, "wb") as out:
            fetch = cpu_of(xclip + ["-t", "image/png"], env, stdout=out)
        res = subprocess.run([f"{build}/bench/benchpictures", "floor", fetched, f"{tmp}/floor.bmp"],
                             capture_output=True, text=True, check=True)
        r[key] = fetch + int(res.stdout.split("=")[1]) / 1e6
    owner.cmd("clear")
    r["bare_rss_mb"] = bare_floor(build, display, tmp)
    # The same with Chinese text, as our window shows: what its CJK font costs alone.
    r["bare_cjk_rss_mb"] = bare_floor(build, display, tmp, "文本数据 图片数据 就绪")
    return r


def make_data(build):
    """The content, made once and kept under build/bench/data."""
    folder = f"{build}/bench/data"
    os.makedirs(folder, exist_ok=True)
    big = f"{folder}/text-10MiB.txt"
    huge = f"{folder}/text-100MiB.txt"
    for path, mib in ((big, 10), (huge, 100)):
        if os.path.exists(path):
            continue
        words = "clipboard history benchmark line with ordinary words and numbers".split()
        rng = random.Random(7)
        with open(path, "w") as f:
            size, n = 0, 0
            while size < mib * 1024 * 1024:
                line = f"{n:07d} " + " ".join(rng.choice(words) for _ in range(10)) + "\n"
                line = line[: mib * 1024 * 1024 - size]
                f.write(line)
                size += len(line)
                n += 1
    tool = f"{build}/bench/benchpictures"
    jobs = []
    png4k = f"{folder}/picture-3840x2160.png"
    if not os.path.exists(png4k):
        jobs.append([tool, "make", "3840", "2160", "1", png4k])
    pictures = [f"{folder}/picture-1920x1080-{k:03d}.png" for k in range(PICTURES)]
    jobs += [[tool, "make", "1920", "1080", str(100 + k), p] for k, p in enumerate(pictures) if not os.path.exists(p)]
    if jobs:
        log(f"making {len(jobs)} pictures (once)")
    running = []
    for job in jobs:
        running.append(subprocess.Popen(job))
        if len(running) >= 2:
            running.pop(0).wait()
    for p in running:
        p.wait()
    huge_png = f"{folder}/picture-{HUGE[0]}x{HUGE[1]}.png"
    if not os.path.exists(huge_png):
        subprocess.run([tool, "make", str(HUGE[0]), str(HUGE[1]), "1", huge_png, "flat"], check=True)
    return {"big_text": big, "huge_text": huge, "png4k": png4k, "pictures": pictures, "huge_png": huge_png}


# ---------------------------------------------------------------------------------------------
# Report

ROWS = [
    # key, label, format, target
    ("launch_s", "launch → first change captured (s)", "{:.3f}", "≤ 0.15"),
    ("rss_main_mb", "resident memory idle after start: VmRSS of the main process (MB)", "{:.1f}", "≤ floor + 5"),
    ("pss_tree_mb", "  PSS over all its processes (MB)", "{:.1f}", ""),
    ("processes", "  processes", "{:.0f}", "1"),
    ("pace_kept", f"{TEXTS} distinct texts, one every {PACE_MS} ms: kept", "{:.0f}", "≥ 995"),
    ("cpu_per_text_ms", "  CPU per captured text (ms)", "{:.2f}", "≤ 0.5"),
    ("hidden_kept", "the same with the window hidden in the tray: kept", "{:.0f}", "≥ 995"),
    ("hidden_cpu_per_text_ms", "  CPU per captured text (ms)", "{:.2f}", "≤ 0.25"),
    ("burst_kept_last", f"{BURST} changes in {BURST_MS} ms: last one kept", "{}", "yes"),
    ("burst_reads", "  texts read", "{:.0f}", ""),
    ("burst_busy_s", "  busy after the burst (s)", "{:.2f}", "≤ 0.2"),
    ("burst_cpu_s", "  CPU (s)", "{:.2f}", ""),
    ("hang_key_s", "window answers a key while an owner hangs: Ctrl+O → options dialog (s)", "{:.3f}", "≤ 0.1"),
    ("idle_key_s", "  the same with no owner hanging (s)", "{:.3f}", ""),
    ("big_text_reads", "one 10 MiB text: reads", "{:.0f}", "1"),
    ("big_text_cpu_s", "  CPU (s)", "{:.3f}", "≤ 0.25"),
    ("big_text_ratio", "  CPU ÷ floor", "{:.1f}", "≤ 2.5"),
    ("big_text_rss_growth_mb", "  resident memory growth (MB)", "{:.0f}", "≤ +100"),
    ("huge_text_peak_growth_mb", "one 100 MiB text: peak resident growth (MB)", "{:.0f}", "≤ 300"),
    ("png4k_reads", "one 3840×2160 PNG: reads", "{:.0f}", "1"),
    ("png4k_cpu_s", "  CPU (s)", "{:.3f}", ""),
    ("png4k_ratio", "  CPU ÷ floor", "{:.2f}", "≤ 2"),
    ("pictures_cpu_each_ms", f"{PICTURES} pictures 1920×1080: CPU each (ms)", "{:.0f}", "≤ 70"),
    ("pictures_ratio", "  CPU each ÷ floor", "{:.2f}", ""),
    ("pictures_rss_10th_mb", "  resident memory after the 10th (MB)", "{:.0f}", ""),
    ("pictures_rss_last_mb", f"  resident memory after the {PICTURES}th (MB)", "{:.0f}", "flat, ≤ 60"),
    ("huge_cache_s", f"one {HUGE[0]}×{HUGE[1]} PNG, window shown: change → cache file (s)", "{:.2f}", ""),
    ("huge_key_s", "  window answers Ctrl+O meanwhile: slowest answer (s)", "{:.3f}", "≤ 0.1"),
    ("huge_key_unanswered", "  tries not answered within 30 s", "{:.0f}", "0"),
    ("huge_peak_rss_mb", "  peak resident memory: VmHWM (MB)", "{:.0f}", ""),
    ("huge_peak_ratio", f"  peak ÷ decoded size ({HUGE_DECODED_MB:.0f} MB)", "{:.2f}", "≤ 1.3"),
    ("huge_cleared_rss_mb", "  resident memory after Ctrl+D (MB)", "{:.0f}", ""),
    ("huge_cleared_over_idle_mb", "  that over the idle memory before the picture (MB)", "{:.0f}", "≤ 10"),
]


def median(values):
    values = [v for v in values if v is not None]
    if not values:
        return None
    if isinstance(values[0], bool):
        return all(values)
    return statistics.median(values)


def summarize(runs, floor_runs):
    out = {}
    floor = {k: median([f[k] for f in floor_runs]) for k in floor_runs[0]}
    for prog, rs in runs.items():
        m = {k: median([r.get(k) for r in rs]) for k in rs[0]}
        m["big_text_ratio"] = m["big_text_cpu_s"] / floor["big_text"]
        m["png4k_ratio"] = m["png4k_cpu_s"] / floor["png4k"]
        m["pictures_ratio"] = m["pictures_cpu_each_ms"] / 1000 / floor["picture"]
        out[prog] = m
    return out, floor


def table(summary, floor):
    progs = list(summary)
    head = "| measure | " + " | ".join(progs) + " | target |"
    lines = [head, "|" + "---|" * (len(progs) + 2)]
    for key, label, fmt, target in ROWS:
        cells = []
        for p in progs:
            v = summary[p].get(key)
            cells.append("–" if v is None else ("yes" if v is True else "no" if v is False else fmt.format(v)))
        lines.append(f"| {label} | " + " | ".join(cells) + f" | {target} |")
    lines.append("")
    lines.append(f"Idle floor: a bare Qt Widgets window with a tray icon, VmRSS {floor['bare_rss_mb']:.1f} MB "
                 f"({floor['bare_cjk_rss_mb']:.1f} MB with a label in Chinese).")
    lines.append("Floor (xclip -o, plus PNG decode and one BMP write for pictures), CPU: "
                 f"short text {floor['text'] * 1000:.1f} ms, 10 MiB text {floor['big_text'] * 1000:.0f} ms, "
                 f"3840×2160 PNG {floor['png4k'] * 1000:.0f} ms, 1920×1080 PNG {floor['picture'] * 1000:.0f} ms.")
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--build", default=f"{ROOT}/build")
    ap.add_argument("--no-copyq", action="store_true", help="measure only our program")
    ap.add_argument("--only", choices=["texts", "hidden", "big", "hang", "huge"], help="run one of the sessions")
    ap.add_argument("--json", help="write every run's figures here")
    args = ap.parse_args()

    build = os.path.abspath(args.build)
    with_copyq = not args.no_copyq and shutil.which("copyq") is not None
    if not with_copyq and not args.no_copyq:
        log("copyq is not installed: measuring our program only")
    data = make_data(build)
    tmp = tempfile.mkdtemp(prefix="zepa-bench-")
    x = XServer()
    owner = Owner(f"{build}/bench/benchowner", x.display)
    programs = ["zepaclip"] + (["copyq"] if with_copyq else [])
    runs = {p: [] for p in programs}
    floor_runs = []
    started = time.monotonic()
    try:
        for n in range(args.runs):
            floor_runs.append(floors(owner, data, x.display, build, tmp))
            for name in programs:
                r = {}
                for session in ("texts", "hidden", "big", "hang", "huge"):
                    if args.only and args.only != session:
                        continue
                    if session in ("hang", "huge", "hidden") and name != "zepaclip":
                        continue  # CopyQ keeps no window on screen to send the key to
                    if name == "zepaclip":
                        prog = Zepa(x.display, tmp, build, autosave=(session in ("texts", "hidden")))
                    else:
                        prog = CopyQ(x.display, tmp)
                    try:
                        if session == "texts":
                            r.update(session_texts(prog, owner))
                        elif session == "hidden":
                            r.update(session_hidden(prog, owner, x.display))
                        elif session == "big":
                            r.update(session_big(prog, owner, data))
                        elif session == "huge":
                            r.update(session_huge(prog, owner, data, x.display))
                        else:
                            r.update(session_hang(prog, owner, x.display))
                    finally:
                        prog.stop()
                runs[name].append(r)
                log(f"run {n + 1}/{args.runs} {name}: " + json.dumps({k: (round(v, 4) if isinstance(v, float) else v)
                                                                       for k, v in r.items()}))
    finally:
        owner.stop()
        x.stop()
        shutil.rmtree(tmp, ignore_errors=True)

    if args.json:
        with open(args.json, "w") as f:
            json.dump({"runs": runs, "floors": floor_runs}, f, indent=1)
    if args.only:
        return
    summary, floor = summarize(runs, floor_runs)
    print(f"\nMedians of {args.runs} runs ({time.monotonic() - started:.0f} s):\n")
    print(table(summary, floor))


if __name__ == "__main__":
    main()
