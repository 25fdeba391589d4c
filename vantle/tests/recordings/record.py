#!/usr/bin/env python3
"""Records real programs through a pseudo-terminal, once, as fixtures of the terminal tests.

Each recording is the exact byte stream a program wrote to a terminal of 80 x 24 (or the
size given) while a short script of keys drove it (TERM=xterm-256color, LANG=C.UTF-8, a
scratch HOME). Nothing answers the programs' device queries, as on a dumb pty, unless a
recording asks for answers: then the device-attribute queries get the replies Korvane's
terminal sends. The tests replay the bytes; after a new recording, scripts/write-recorded-screens
writes the screens the tests expect of it (<name>_on_<cols>x<rows>.screen) and shows where
libvterm's differ.

Usage: record.py [--size COLSxROWS] [name ...]
  records the named ones (all without names) into <name>.vt, or <name>_COLSxROWS.vt for a
  size other than 80 x 24
"""

import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

DEFAULT_SIZE = (80, 24)
COLS, ROWS = DEFAULT_SIZE
HERE = os.path.dirname(os.path.abspath(__file__))

UP, DOWN, RIGHT, LEFT = b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D"
ESC, ENTER = b"\x1b", b"\r"
F10 = b"\x1b[21~"

# What Korvane's terminal answers to the device-attribute queries (DA1, DA2).
TERMINAL_ANSWERS = {b"\x1b[c": b"\x1b[?1;2c", b"\x1b[>c": b"\x1b[>0;0;0c"}


def ctrl(letter):
    return bytes([ord(letter.upper()) - 64])


class Session:
    """A program on the slave side of a pty; everything it writes is kept."""

    def __init__(self, argv, cwd, home, extra_env=None, answers=None):
        env = {
            "TERM": "xterm-256color",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "HOME": home,
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "SHELL": "/bin/bash",
            "USER": "demo",
            "LOGNAME": "demo",
            "COLUMNS": str(COLS),
            "LINES": str(ROWS),
        }
        env.update(extra_env or {})
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
            os.chdir(cwd)
            os.execvpe(argv[0], argv, env)
        self.output = bytearray()
        self.answers = answers or {}
        self.answered = 0  # the output up to here has been searched for queries

    def read_for(self, seconds):
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                return
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return
            if not data:
                return
            self.output += data
            self.answer_queries()

    def answer_queries(self):
        """Answers each query that ends in the output read since the last call."""
        for query, reply in self.answers.items():
            at = self.output.find(query, max(0, self.answered - len(query) + 1))
            while at >= 0:
                os.write(self.fd, reply)
                at = self.output.find(query, at + len(query))
        self.answered = len(self.output)

    def expect(self, text, timeout=5.0):
        """Reads until `text` shows in the last output (what came while typing counts), or
        the timeout."""
        start = max(0, len(self.output) - 256)
        deadline = time.monotonic() + timeout
        while text not in self.output[start:] and time.monotonic() < deadline:
            self.read_for(0.05)
        if text not in self.output[start:]:
            print(f"  (did not see {text!r})", file=sys.stderr)

    def send(self, data, pause=0.15):
        os.write(self.fd, data)
        self.read_for(pause)

    def type(self, text, pause=0.02):
        for byte in text.encode():
            self.send(bytes([byte]), pause)

    def finish(self, timeout=5.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.read_for(0.1)
            pid, _ = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                break
        else:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        self.read_for(0.2)
        os.close(self.fd)
        return bytes(self.output)


SAMPLE_TEXT = """\
# Notes on the terminal
Plain ASCII lines come first, then some that are longer than the screen is wide, so that the editor has to wrap or scroll them sideways when it shows them.
中文的行：终端把每个汉字画成两列，光标也要走两列。
日本語の行：全角文字と半角文字が混ざっています。 ｶﾀｶﾅ
Accents: café, naïve, résumé, Ångström, façade, Œuvre.
Box drawing: ┌──┬──┐ │ab│cd│ └──┴──┘ and arrows ← ↑ → ↓
\tA line that starts with a tab\tand has another one inside.
"""


def sample_file(workdir):
    path = os.path.join(workdir, "notes.txt")
    with open(path, "w") as f:
        f.write(SAMPLE_TEXT)
        for n in range(1, 121):
            f.write(f"line {n:3}: {'lorem ipsum dolor sit amet ' * (1 + n % 4)}\n")
    return path


def record_vim(workdir, home):
    path = sample_file(workdir)
    s = Session(["vim", "-N", "-u", "DEFAULTS", "-i", "NONE", "-n", path], workdir, home)
    s.read_for(1.5)
    s.type(":set number hlsearch laststatus=2 ruler\r")
    s.send(ctrl("f"), 0.4)
    s.send(ctrl("d"), 0.4)
    s.type("/lorem\r", 0.05)
    s.send(b"n", 0.3)
    s.send(b"gg", 0.4)
    s.send(b"4j", 0.2)
    s.send(b"V3j", 0.4)
    s.send(ESC, 0.3)
    s.send(b"o", 0.2)
    s.type("新しい行 with mixed 文字 and ascii\x1b", 0.03)
    s.type(":split\r", 0.05)
    s.send(ctrl("w") + b"j", 0.3)
    s.send(b"G", 0.4)
    s.send(ctrl("b"), 0.4)
    s.send(b"dd", 0.3)
    s.send(b"u", 0.3)
    s.type(":q!\r:q!\r", 0.1)
    return s.finish()


def record_less(workdir, home):
    source = "/usr/share/common-licenses/GPL-3"
    s = Session(["less", source], workdir, home)
    s.read_for(1.0)
    s.send(b" ", 0.4)
    s.send(b" ", 0.4)
    s.type("/software\r", 0.05)
    s.read_for(0.4)
    s.send(b"n", 0.3)
    s.send(b"b", 0.4)
    s.send(b"G", 0.4)
    s.send(b"g", 0.4)
    s.send(b"q", 0.3)
    return s.finish()


def record_top(workdir, home):
    s = Session(["top", "-d", "0.4", "-n", "4"], workdir, home)
    return s.finish(10.0)


def record_nano(workdir, home):
    path = sample_file(workdir)
    s = Session(["nano", "--ignorercfiles", path], workdir, home)
    s.read_for(1.0)
    s.send(DOWN * 3, 0.3)
    s.type("Typed in nano: 你好, world. ", 0.03)
    s.send(ctrl("k"), 0.3)
    s.send(ctrl("u"), 0.3)
    s.send(ctrl("v"), 0.4)
    s.send(ctrl("w"), 0.3)
    s.type("ipsum\r", 0.05)
    s.read_for(0.3)
    s.send(ctrl("x"), 0.4)
    s.send(b"n", 0.5)
    return s.finish()


def record_ls(workdir, home):
    s = Session(["ls", "-l", "--color=always", "/usr/bin"], workdir, home)
    output = s.finish()
    # Twenty-odd screens of listing are enough.
    return output[:48 * 1024]


def make_repository(workdir):
    repo = os.path.join(workdir, "repo")
    os.makedirs(repo)
    env = dict(os.environ, GIT_AUTHOR_NAME="Demo", GIT_AUTHOR_EMAIL="demo@example.invalid",
               GIT_COMMITTER_NAME="Demo", GIT_COMMITTER_EMAIL="demo@example.invalid",
               GIT_AUTHOR_DATE="2024-01-02T03:04:05Z", GIT_COMMITTER_DATE="2024-01-02T03:04:05Z")

    def git(*args):
        subprocess.run(["git", *args], cwd=repo, env=env, check=True, capture_output=True)

    git("init", "-q", "-b", "main")
    for n in range(1, 4):
        with open(os.path.join(repo, "file.txt"), "a") as f:
            f.write(f"change {n}\n")
        git("add", ".")
        git("commit", "-qm", f"Main change {n}")
    for branch in ("feature", "fix"):
        git("checkout", "-qb", branch, "main~1")
        for n in range(1, 3):
            with open(os.path.join(repo, f"{branch}.txt"), "a") as f:
                f.write(f"{branch} {n}\n")
            git("add", ".")
            git("commit", "-qm", f"{branch.capitalize()} step {n}: 修正 and more words")
    git("checkout", "-q", "main")
    git("merge", "-q", "--no-ff", "-m", "Merge feature", "feature")
    git("merge", "-q", "--no-ff", "-m", "Merge fix", "fix")
    git("tag", "v1.0")
    return repo


def record_git(workdir, home):
    repo = make_repository(workdir)
    s = Session(["git", "log", "--graph", "--color=always", "--decorate", "--all"], repo, home,
                {"GIT_PAGER": "less -R", "LESS": ""})
    s.read_for(1.0)
    s.send(b" ", 0.4)
    s.send(b"q", 0.3)
    first = s.finish()
    s = Session(["git", "--no-pager", "log", "--graph", "--oneline", "--color=always",
                 "--decorate", "--all"], repo, home)
    return first + s.finish()


def record_bash(workdir, home):
    s = Session(["bash", "--norc", "--noprofile", "-i"], workdir, home,
                {"PS1": "demo$ ", "HISTFILE": os.path.join(home, ".history")})
    s.expect(b"demo$ ")
    s.type("echo one two three\r", 0.02)
    s.expect(b"demo$ ")
    long_line = "echo " + " ".join(f"word{n:02}" for n in range(1, 19))
    s.type(long_line, 0.01)
    s.send(LEFT * 25, 0.3)
    s.type("INSERTED ", 0.02)
    s.send(ctrl("a"), 0.2)
    s.send(ctrl("e"), 0.2)
    s.send(b"\x7f" * 30, 0.4)
    s.type(" tail after the edge of the screen", 0.01)
    s.send(ENTER, 0.3)
    s.expect(b"demo$ ")
    s.send(ctrl("r"), 0.2)
    s.type("one", 0.05)
    s.send(ENTER, 0.3)
    s.expect(b"demo$ ")
    s.send(UP, 0.2)
    s.send(UP, 0.2)
    s.send(ctrl("c"), 0.2)
    s.type("printf '\\e[1mbold\\e[0m \\e[31mred\\e[0m \\e[38;5;208morange\\e[0m\\n'\r", 0.005)
    s.expect(b"demo$ ")
    s.type("exit\r", 0.02)
    return s.finish()


def record_whiptail(workdir, home):
    s = Session(["whiptail", "--title", "Pick one", "--menu", "Choose a fruit:", "18", "60", "8",
                 "apple", "Red and round", "banana", "Yellow", "cherry", "Small, 小さい",
                 "date", "Sweet", "elderberry", "Dark"], workdir, home)
    s.read_for(1.0)
    s.send(DOWN, 0.3)
    s.send(DOWN, 0.3)
    s.send(b"\t", 0.3)
    s.send(b"\t", 0.3)
    s.send(ENTER, 0.3)
    first = s.finish()
    s = Session(["whiptail", "--yesno", "Keep the changes to the configuration?", "10", "50"],
                workdir, home)
    s.read_for(1.0)
    s.send(RIGHT, 0.3)
    s.send(ENTER, 0.3)
    return first + s.finish()


def record_tmux(workdir, home):
    """tmux with extended keys: it turns the key-modifier options on (CSI > 4 ; 1 m) once
    the terminal has answered its query, and off (CSI > 4 m) when it leaves."""
    conf = os.path.join(workdir, "tmux.conf")
    with open(conf, "w") as f:
        f.write("set -s extended-keys always\n"
                "set -as terminal-features 'xterm*:extkeys'\n"
                "set -g status off\n")
    socket = f"record-{os.getpid()}"
    s = Session(["tmux", "-L", socket, "-f", conf, "new-session",
                 "env PS1='demo$ ' bash --norc --noprofile -i"], workdir, home,
                answers=TERMINAL_ANSWERS)
    s.expect(b"demo$ ")
    s.type("printf '\\e[1mbold\\e[0m \\e[4munderlined\\e[0m plain\\n'; seq 1 30\r", 0.01)
    s.expect(b"30")
    s.send(ctrl("b") + b'"', 0.6)
    s.expect(b"demo$ ")
    s.type("ls -l --color=always /usr/share/common-licenses\r", 0.01)
    s.expect(b"demo$ ")
    s.type("exit\r", 0.02)
    s.read_for(0.5)
    s.type("exit\r", 0.02)
    return s.finish()


def record_mc(workdir, home):
    """Midnight Commander, which saves mouse mode 1001 (CSI ? 1001 s) before it turns the
    mouse on and restores it (CSI ? 1001 r) when it leaves. It sets cursor-key application
    mode and reads only the keys of that mode."""
    sample_file(workdir)
    os.makedirs(os.path.join(workdir, "folder"))
    config = os.path.join(home, ".config", "mc")
    os.makedirs(config)
    with open(os.path.join(config, "ini"), "w") as f:
        f.write("[Midnight-Commander]\nxterm_title=false\n")
    down = b"\x1bOB"
    output = b""
    for colours in (["--nocolor"], []):
        s = Session(["mc", "-u", *colours, workdir, workdir], workdir, home)
        s.read_for(1.5)
        s.send(down, 0.3)
        s.send(down, 0.3)
        s.send(b"\t", 0.3)
        s.send(down, 0.3)
        s.send(F10, 0.5)
        output += s.finish()
    return output


def record_reset(workdir, home):
    """A shell whose terminal a program left in a bad state (alternate screen, a scroll
    region, a pen, line drawing, no auto-wrap, insert mode, no cursor), then reset, which
    sends a full and a soft reset, and tput init, which sends the soft reset alone."""
    s = Session(["bash", "--norc", "--noprofile", "-i"], workdir, home,
                {"PS1": "demo$ ", "HISTFILE": os.path.join(home, ".history")})
    prompt = b"\x1b[?2004hdemo$ "
    s.expect(prompt)
    s.type("printf '\\e[?1049h\\e[5;10r\\e[4;31m\\e(0\\e[?7l\\e[4h\\e[?25lleft behind\\n'\r",
           0.005)
    s.expect(b"left behind\r\n" + prompt)
    s.type("echo typed into it\r", 0.02)
    s.expect(b"it\r\n" + prompt)
    s.type("reset\r", 0.02)
    s.expect(b"\x1b[?69l\r" + prompt, 10.0)
    s.type("echo after reset; seq 1 30\r", 0.02)
    s.expect(b"30\r\n" + prompt)
    s.type("printf '\\e[1;7m\\e[3;8r\\e[4h'; tput init; echo after tput init\r", 0.005)
    s.expect(b"init\r\n" + prompt)
    s.type("exit\r", 0.02)
    return s.finish()


RECORDINGS = {
    "vim": record_vim,
    "less": record_less,
    "top": record_top,
    "nano": record_nano,
    "ls": record_ls,
    "git_log": record_git,
    "bash": record_bash,
    "whiptail": record_whiptail,
    "tmux": record_tmux,
    "mc": record_mc,
    "reset": record_reset,
}


def main(args):
    global COLS, ROWS
    suffix = ""
    if args[:1] == ["--size"]:
        COLS, ROWS = (int(n) for n in args[1].split("x"))
        suffix = "" if (COLS, ROWS) == DEFAULT_SIZE else f"_{COLS}x{ROWS}"
        args = args[2:]
    for name in args or RECORDINGS:
        workdir = tempfile.mkdtemp(prefix="vt-record-")
        home = os.path.join(workdir, "home")
        os.makedirs(home)
        try:
            data = RECORDINGS[name](workdir, home)
        finally:
            shutil.rmtree(workdir)
        with open(os.path.join(HERE, f"{name}{suffix}.vt"), "wb") as f:
            f.write(data)
        print(f"{name}{suffix}: {len(data)} bytes")


if __name__ == "__main__":
    main(sys.argv[1:])
