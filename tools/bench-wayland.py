#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""CPU per captured text on a Wayland desktop against X11, with one feed.

The real program runs, with AutoSave on and its window shown, on:
  x11            a private Xvfb with openbox and trayer (as tools/bench.py)
  sway-xwayland  headless sway with XWayland: the window on XWayland, the clipboard read through
                 data control
  sway-native    headless sway without XWayland: a Wayland window
  sway-xwayland-float, sway-native-float
                 the same with the window floating at its own size (a `for_window` rule), as on
                 X11, instead of tiled over the whole output
and is fed the same short texts at the same pace: on X11 by benchowner, on sway by wlbenchowner
(the same texts, put through data control). CPU is utime+stime of the program's own process from
/proc/PID/stat (every thread), from just before the first text until it is idle after the last;
divided by the texts found in the archive pages. sway refuses root, so it runs as the
unprivileged test user of tools/test-user.sh; this script must run as root.

  --hidden     the program starts with --hidden: its window stays in the tray all along (on sway,
               swaybar's tray on a session bus of the test user's own)
  --perf DIR   also records each setup once with `perf record -g` (a run of its own, not counted)
               and writes DIR/SETUP.perf.data and a report DIR/SETUP.txt
Build first: cmake --build build --target zepaclip benchowner wlbenchowner
"""
import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache files left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench  # noqa: E402  (its /proc readings and the X server)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TITLE = "Zepa剪贴板2.2版"
SETUPS = ("x11", "sway-xwayland", "sway-native")
MORE_SETUPS = ("sway-xwayland-float", "sway-native-float")
CLK = os.sysconf("SC_CLK_TCK")


def log(msg):
    print(msg, file=sys.stderr, flush=True)


def test_user():
    out = subprocess.run(["bash", "-c", f"source {ROOT}/tools/test-user.sh; ensure_test_user; "
                          "echo $ZEPA_TEST_USER"], capture_output=True, text=True, check=True)
    return out.stdout.strip()


def process_cpu(pid):
    """CPU seconds of the process, every thread (also those that have ended), from /proc/PID/stat."""
    with open(f"/proc/{pid}/stat") as f:
        s = f.read()
    fields = s[s.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / CLK


def thread_cpu(pid):
    """Run time in seconds of each live thread, by thread name (same names summed), from the
    nanosecond counters of /proc/PID/task/*/schedstat; and the times the thread went to sleep
    (its wakeups) under "NAME wakeups"."""
    out = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return out
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = "main" if tid == str(pid) else f.read().strip()
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                out[name] = out.get(name, 0) + int(f.read().split()[0]) / 1e9
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        out[f"{name} wakeups"] = out.get(f"{name} wakeups", 0) + int(line.split()[1])
        except (OSError, ValueError, IndexError):
            pass
    return out


def wait_until(pred, timeout, step=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if pred():
            return True
        time.sleep(step)
    return pred()


class Desktop:
    """Where the program runs: how to start a process there, and whether its window is shown."""

    def popen(self, argv, **kw):
        raise NotImplementedError

    def window_shown(self):
        raise NotImplementedError

    def stop(self):
        pass


class X11Desktop(Desktop):
    def __init__(self, tmp):
        self.x = bench.XServer()
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("DBUS_", "WAYLAND_"))}
        self.env.update(DISPLAY=self.x.display, QT_QPA_PLATFORM="xcb")
        self.owner_exe = "benchowner"

    def popen(self, argv, env=None, **kw):
        return subprocess.Popen(argv, env=dict(self.env, **(env or {})), **kw)

    def window_shown(self):
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$"], env=self.env,
                              capture_output=True).returncode == 0

    def stop(self):
        self.x.stop()


class SwayDesktop(Desktop):
    def __init__(self, tmp, xwayland, floating, tray=False):
        self.user = test_user()
        self.runtime = f"{tmp}/run-sway"
        os.makedirs(self.runtime, mode=0o700)
        shutil.chown(self.runtime, self.user)
        conf = f"{tmp}/sway.conf"
        with open(conf, "w") as f:
            f.write(f"xwayland {'enable' if xwayland else 'disable'}\noutput HEADLESS-1 resolution 1920x1080\n")
            if floating:
                f.write('for_window [app_id="zepaclip"] floating enable\n'
                        'for_window [class="zepaclip"] floating enable\n')
            if tray:  # swaybar's tray: the StatusNotifierWatcher and host on a session bus of its own
                f.write("bar {\n  position top\n  tray_output *\n}\n")
        self.base = {"HOME": f"/home/{self.user}", "USER": self.user, "PATH": "/usr/local/bin:/usr/bin:/bin",
                     "LANG": "C.UTF-8", "XDG_RUNTIME_DIR": self.runtime}
        self.bus = None
        if tray:
            self.bus = self._popen(["dbus-daemon", "--session", "--nofork", f"--address=unix:path={self.runtime}/bus"],
                                   {}, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if not wait_until(lambda: os.path.exists(f"{self.runtime}/bus"), 10):
                raise RuntimeError("no session bus")
            self.base["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={self.runtime}/bus"
        self.sway = self._popen(["sway", "-c", conf], dict(WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                                                           WLR_LIBINPUT_NO_DEVICES="1"),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        sock = []
        if not wait_until(lambda: sock.extend(f for f in os.listdir(self.runtime) if f.startswith("sway-ipc."))
                          or sock, 20):
            raise RuntimeError("sway did not start")
        self.env = dict(SWAYSOCK=f"{self.runtime}/{sock[0]}")
        envfile = f"{self.runtime}/session.env"
        self.swaymsg("exec", f"printenv WAYLAND_DISPLAY DISPLAY > {envfile}")
        if not wait_until(lambda: os.path.exists(envfile) and os.path.getsize(envfile) > 0, 10):
            raise RuntimeError("sway started no program")
        names = open(envfile).read().split()
        self.env["WAYLAND_DISPLAY"] = names[0]
        if xwayland:
            if len(names) < 2:
                raise RuntimeError("sway started without XWayland")
            self.env["DISPLAY"] = names[1]
        self.owner_exe = "wlbenchowner"
        # The program picks its kind of tray icon when it starts: the host must be there before.
        if tray and not wait_until(lambda: "true" in self.popen(
                ["gdbus", "call", "--session", "--dest", "org.kde.StatusNotifierWatcher", "--object-path",
                 "/StatusNotifierWatcher", "--method", "org.freedesktop.DBus.Properties.Get",
                 "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered"],
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).communicate(timeout=20)[0].decode(), 20):
            raise RuntimeError("swaybar registered no tray host")

    def _popen(self, argv, env, **kw):
        words = [f"{k}={v}" for k, v in dict(self.base, **env).items()]
        return subprocess.Popen(["runuser", "-u", self.user, "--", "env", "-i", *words, *argv], **kw)

    def popen(self, argv, env=None, **kw):
        return self._popen(argv, dict(self.env, **(env or {})), **kw)

    def swaymsg(self, *args):
        p = self.popen(["swaymsg", *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return p.communicate(timeout=20)[0].decode()

    def window_shown(self):
        return f'"name": "{TITLE}"' in self.swaymsg("-t", "get_tree")

    def stop(self):
        try:
            os.killpg(self.sway.pid, signal.SIGTERM)
            self.sway.wait(10)
        except (OSError, subprocess.TimeoutExpired):
            os.killpg(self.sway.pid, signal.SIGKILL)
            self.sway.wait()
        if self.bus:
            self.bus.terminate()
            self.bus.wait(10)


class Owner(bench.Owner):
    """benchowner or wlbenchowner, started on the desktop."""

    def __init__(self, desktop, build):  # pylint: disable=super-init-not-called
        self.proc = desktop.popen([f"{build}/bench/{desktop.owner_exe}"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)


def program_pid(launcher):
    """The program's own process: the one started, or the one a user switch started below it."""
    pid = launcher.pid
    for _ in range(100):
        try:
            with open(f"/proc/{pid}/comm") as f:
                if f.read().strip() == "zepaclip":
                    return pid
        except OSError:
            pass
        children = subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True).stdout.split()
        if children:
            pid = int(children[0])
        else:
            time.sleep(0.05)
    raise RuntimeError("the program's process was not found")


def count_kept(app, owner):
    """Short texts, each once read, until an archive page holds one: from then on every text
    captured before them is in the pages (a text missed would otherwise keep its page unwritten)."""
    for i in range(300):
        before = owner.stats()["done"]
        owner.cmd(f"text fill-{i:05d}")
        owner.wait(lambda s: s["done"] > before, 3)
        if wait_until(lambda: "fill-" in bench.archived_texts(app), 0.05, step=0.01):
            break
    return len(set(re.findall(r"run-(\d{5})", bench.archived_texts(app))))


def one_run(setup, build, texts, pace_ms, tmp, perf_out=None, hidden=False):
    """Starts the desktop, the owner and the program; feeds the texts; returns the figures."""
    work = tempfile.mkdtemp(prefix=f"{setup}-", dir=tmp)
    os.chmod(work, 0o755)
    desktop = (X11Desktop(work) if setup == "x11" else
               SwayDesktop(work, setup.startswith("sway-xwayland"), setup.endswith("-float"), tray=hidden))
    owner = prog = perf = None
    try:
        app = f"{work}/app"
        os.makedirs(app)
        shutil.copy2(f"{build}/zepaclip", app)
        for f in ("readme.htm", "skin.she"):
            if os.path.exists(f"{build}/{f}"):
                shutil.copy2(f"{build}/{f}", app)
        for d in ("data/text", "data/image/temp", "data/other", "config", "share", "cache"):
            os.makedirs(f"{app}/{d}" if d.startswith("data") else f"{work}/{d}", exist_ok=True)
        with open(f"{work}/config/Zepa超级剪贴板.ini", "w") as f:
            f.write("[Option]\nAutoSave=True\n")
        if setup != "x11":
            subprocess.run(["chown", "-R", desktop.user, work], check=True)
        owner = Owner(desktop, build)
        owner.cmd("clear")
        env = dict(XDG_CONFIG_HOME=f"{work}/config", XDG_DATA_HOME=f"{work}/share", XDG_CACHE_HOME=f"{work}/cache")
        if setup == "x11":
            os.makedirs(f"{work}/run", mode=0o700)
            env["XDG_RUNTIME_DIR"] = f"{work}/run"
        prog = desktop.popen([f"{app}/zepaclip", *(["--hidden"] if hidden else [])], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pid = program_pid(prog)
        if not hidden and not wait_until(desktop.window_shown, 20):
            raise RuntimeError("the main window did not appear")
        tree = bench.Tree(pid)
        time.sleep(0.5)
        tree.wait_idle(quiet=1.0, timeout=15)
        if hidden and desktop.window_shown():
            raise RuntimeError("the main window is shown although started hidden")

        if perf_out:
            perf = subprocess.Popen(["perf", "record", "--call-graph", "dwarf", "-F", os.environ.get("PERF_FREQ", "1000"), "-o", f"{perf_out}/{setup}.perf.data",
                                     "-p", str(pid)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1.0)
        owner.cmd("reset")
        threads0 = thread_cpu(pid)
        cpu0 = process_cpu(pid)
        owner.cmd(f"texts {texts} {pace_ms} run-")
        owner.wait(lambda s: s["series_left"] == 0, texts * pace_ms / 1000 + 20, step=0.2)
        tree.wait_idle(quiet=0.5, timeout=60)
        threads1 = thread_cpu(pid)
        cpu = process_cpu(pid) - cpu0
        if perf:
            perf.send_signal(signal.SIGINT)
            perf.wait(30)
        served = owner.stats()
        kept = count_kept(app, owner)
        per_thread = {k: round((v - threads0.get(k, 0)) / max(1, kept) * 1000, 3) for k, v in threads1.items()
                      if v - threads0.get(k, 0) > 0 and not k.endswith(" wakeups")}
        wakeups = {k[:-len(" wakeups")]: round((v - threads0.get(k, 0)) / max(1, kept), 2)
                   for k, v in threads1.items() if k.endswith(" wakeups") and v - threads0.get(k, 0) > 0}
        return {"kept": kept, "served": served["done"], "cpu_s": cpu,
                "cpu_per_text_ms": cpu / max(1, kept) * 1000, "threads_ms_per_text": per_thread,
                "threads_wakeups_per_text": wakeups}
    finally:
        if perf and perf.poll() is None:
            perf.kill()
        if prog:
            try:
                os.kill(program_pid(prog), signal.SIGTERM)
            except (OSError, RuntimeError):
                pass
            try:
                prog.wait(10)
            except subprocess.TimeoutExpired:
                prog.kill()
        if owner:
            owner.stop()
        desktop.stop()
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--runs", type=int, default=3, help="0: only the --perf recordings")
    ap.add_argument("--texts", type=int, default=500, help="a multiple of 100 (one archive page each)")
    ap.add_argument("--pace", type=int, default=20, help="milliseconds between two texts")
    ap.add_argument("--setups", default=",".join(SETUPS), help=f"of {', '.join(SETUPS + MORE_SETUPS)}")
    ap.add_argument("--build", default=f"{ROOT}/build")
    ap.add_argument("--perf", metavar="DIR")
    ap.add_argument("--hidden", action="store_true", help="the window hidden in the tray")
    ap.add_argument("--json", help="write every run's figures here")
    args = ap.parse_args()
    if os.geteuid() != 0:
        sys.exit("bench-wayland: run as root (sway is started as the test user)")
    build = os.path.abspath(args.build)
    setups = args.setups.split(",")
    tmp = tempfile.mkdtemp(prefix="zepa-benchwl-")
    os.chmod(tmp, 0o755)  # the test user reaches its own folders below
    runs = {s: [] for s in setups}
    try:
        for n in range(args.runs):
            for setup in setups:  # interleaved, so that a change of load hits every setup alike
                r = one_run(setup, build, args.texts, args.pace, tmp, hidden=args.hidden)
                runs[setup].append(r)
                log(f"run {n + 1}/{args.runs} {setup}: {json.dumps(r)}")
        if args.perf:
            os.makedirs(args.perf, exist_ok=True)
            for setup in setups:
                one_run(setup, build, args.texts, args.pace, tmp, perf_out=os.path.abspath(args.perf), hidden=args.hidden)
                with open(f"{args.perf}/{setup}.txt", "w") as out:
                    subprocess.run(["perf", "report", "--stdio", "--no-children", "--percent-limit", "0.5",
                                    "-i", f"{args.perf}/{setup}.perf.data"], stdout=out,
                                   stderr=subprocess.DEVNULL)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(runs, f, indent=1)
    if not args.runs:
        return
    print(f"\n{args.texts} texts, one every {args.pace} ms; medians of {args.runs} runs\n")
    print("| setup | kept | CPU per text (ms) | runs (ms) | main thread (ms) | other threads (ms) |")
    print("|---|---|---|---|---|---|")
    for setup, rs in runs.items():
        per = [r["cpu_per_text_ms"] for r in rs]
        main_ms = statistics.median(r["threads_ms_per_text"].get("main", 0) for r in rs)
        other_ms = statistics.median(sum(v for k, v in r["threads_ms_per_text"].items() if k != "main") for r in rs)
        print(f"| {setup} | {statistics.median(r['kept'] for r in rs):.0f}/{args.texts} | "
              f"{statistics.median(per):.2f} | {' '.join(f'{p:.2f}' for p in per)} | {main_ms:.2f} | {other_ms:.2f} |")


if __name__ == "__main__":
    main()
