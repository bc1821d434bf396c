#!/usr/bin/env python3
"""Finds the Debian packages whose files or programs a traced test pass used and that a fresh
machine would not have: neither in the base system nor installed, directly or through their
dependencies, by the packages that scripts/deps declares for the tests.

    strace -f -q -z -y -e signal=none -e trace=open,openat,openat2,execve,execveat,mmap,clone,
        clone3,fork,vfork -s 4096 -o FIFO ctest ...
    packages_used.py --tests TESTS.json --declared 'PKG PKG ...' < FIFO

It reads the trace as it comes (from a pipe, so that no trace file of hundreds of megabytes is
kept) and prints, for every package used but not present, the files used and the tests that used
them. Exit status: 0 when every package used is present, 1 when some are not, 2 when the trace or
the package database cannot be read (never a silent pass).

What counts as present on a fresh Debian machine:
  - the base system: every installed package marked Essential or of priority "required" (what
    debootstrap's minbase and the official Debian container images hold), and their dependencies;
  - the declared packages and their dependencies (Depends and Pre-Depends; scripts/deps installs
    without recommendations). Of alternatives ("a | b") the first is what apt installs on a
    fresh machine, so it is followed when it is installed here; otherwise the installed ones are.
    A virtual package stands for its installed providers.
Only installed packages are looked at: a package that is not installed here cannot have been used.

What counts as used: every file that a test's process opened successfully, every program it
started and every shared library it mapped as code, found in dpkg's lists of installed files under the name it was asked by, under the name
the kernel resolved it to, and under every link in between (a link and its target may come from
different packages). A shared library that is opened but never mapped as code is not used: the
toolkit opens every plugin of a kind it looks for to read its description, and loads only the
one it chooses. Directories are left out (many packages share them), so are files of no package
(caches, generated files, the build tree), and so are the few kinds of files that programs read
from every package that has them, needed or not (INCIDENTAL below).
"""

import argparse
import json
import os
import re
import subprocess
import sys
from collections import defaultdict

DPKG_INFO = "/var/lib/dpkg/info"
# On a merged-/usr system /bin, /lib ... are links into /usr, and dpkg lists a file under
# whichever name its package ships it.
MERGED_DIRS = ("/bin/", "/sbin/", "/lib/", "/lib32/", "/lib64/", "/libx32/")
# Kernel and scratch file systems: never a package's files.
SKIPPED_PREFIXES = ("/proc/", "/sys/", "/dev/", "/run/", "/tmp/", "/var/tmp/")
# Files that programs read from whatever packages the machine happens to have, because they read
# every one of their kind, and without which they work the same: no test depends on them, and
# declaring them would only install what nothing needs. Anything else is a use.
INCIDENTAL = [
    # The dynamic linker's cache tool reads the search-path file of every installed package.
    (re.compile(r"^/etc/ld\.so\.conf\.d/"), "linker search paths"),
    # Name service modules that the machine's /etc/nsswitch.conf names.
    (re.compile(r"/libnss_[^/]*\.so[.0-9]*$"), "name service modules"),
    # Python reads the path hooks of every installed module at start-up.
    (re.compile(r"^/usr/lib/python3[^/]*/dist-packages/[^/]*\.pth$"), "Python path hooks"),
    # Icon and cursor themes, looked up by name where present; the program draws its own.
    (re.compile(r"^/usr/share/icons/"), "icon and cursor themes"),
    # OpenSSL's configuration, which libssl reads at start wherever the openssl package has put
    # it (ctest through libcurl, Orca through its libraries), and does without.
    (re.compile(r"^(/usr/lib/ssl|/etc/ssl)/openssl\.cnf$"), "OpenSSL's configuration"),
    # The desktop entries of every installed program, which KWin and the desktop-file tools read
    # all of to match windows to programs; the program's own entry is in the build tree.
    (re.compile(r"^/usr/share/applications/[^/]*\.desktop$"), "desktop entries"),
    # apt's configuration snippets of every installed package, read by apt-config (lintian).
    (re.compile(r"^/etc/apt/apt\.conf\.d/"), "apt configuration snippets"),
]


def fail(message):
    print(f"packages_used: {message}", file=sys.stderr)
    sys.exit(2)


def bare_name(name):
    """libc6:amd64 -> libc6, python3:any -> python3."""
    return name.split(":", 1)[0].strip()


def dependency_groups(field):
    """'a (>= 1) | b, c' -> [['a', 'b'], ['c']]"""
    groups = []
    for group in field.split(","):
        names = [bare_name(re.sub(r"[\s(\[<].*", "", alt.strip())) for alt in group.split("|")]
        names = [n for n in names if n]
        if names:
            groups.append(names)
    return groups


class PackageDatabase:
    def __init__(self):
        self.installed = {}  # name -> (essential, priority, dependency groups)
        self.providers = defaultdict(set)  # virtual or real name -> installed packages
        fmt = "${Package}\\t${Status}\\t${Essential}\\t${Priority}\\t${Provides}\\t${Depends}\\t${Pre-Depends}\\n"
        try:
            out = subprocess.run(
                ["dpkg-query", "-W", "-f", fmt], check=True, capture_output=True, text=True
            ).stdout
        except (OSError, subprocess.CalledProcessError) as error:
            fail(f"cannot read the package database: {error}")
        for line in out.splitlines():
            fields = line.split("\t")
            if len(fields) != 7 or fields[1] != "install ok installed":
                continue
            name, _, essential, priority, provides, depends, pre_depends = fields
            groups = dependency_groups(depends) + dependency_groups(pre_depends)
            self.installed[name] = (essential == "yes", priority, groups)
            self.providers[name].add(name)
            for group in dependency_groups(provides):
                self.providers[group[0]].add(name)
        if not self.installed:
            fail("the package database lists no installed package")
        self.owners = self._read_file_lists()

    def _read_file_lists(self):
        owners = defaultdict(set)
        try:
            names = os.listdir(DPKG_INFO)
        except OSError as error:
            fail(f"cannot read {DPKG_INFO}: {error}")
        for file_name in names:
            if not file_name.endswith(".list"):
                continue
            package = bare_name(file_name[: -len(".list")])
            if package not in self.installed:
                continue
            with open(os.path.join(DPKG_INFO, file_name), encoding="utf-8", errors="replace") as f:
                for path in f:
                    owners[path.rstrip("\n")].add(package)
        return owners

    def closure(self, roots):
        present, todo = set(), [r for r in roots if r in self.installed]
        while todo:
            name = todo.pop()
            if name in present:
                continue
            present.add(name)
            for group in self.installed[name][2]:
                first = self.providers.get(group[0], set())
                chosen = first or set().union(*(self.providers.get(n, set()) for n in group))
                todo.extend(chosen - present)
        return present

    def base_system(self):
        return [
            name
            for name, (essential, priority, _) in self.installed.items()
            if essential or priority == "required"
        ]

    def owners_of(self, path):
        """The packages that ship PATH under this very name (merged-/usr aliases included)."""
        found = set(self.owners.get(path, ()))
        if path.startswith("/usr/") and path[4:].startswith(MERGED_DIRS):
            found |= self.owners.get(path[4:], set())
        elif path.startswith(MERGED_DIRS):
            found |= self.owners.get("/usr" + path, set())
        return found


def link_chain(path):
    """PATH, every link it passes through, and where it ends."""
    names, current = [path], path
    for _ in range(40):
        if not os.path.islink(current):
            break
        target = os.readlink(current)
        current = os.path.normpath(
            os.path.join(os.path.realpath(os.path.dirname(current)), target)
        )
        names.append(current)
    names.append(os.path.realpath(path))
    return names


ESCAPE = re.compile(r"\\(x[0-9a-fA-F]{2}|[0-7]{1,3}|.)")
SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "v": "\v", "f": "\f", "\\": "\\", '"': '"'}


def unescape(text):
    def replace(match):
        code = match.group(1)
        if code[0] == "x":
            return chr(int(code[1:], 16))
        if code[0].isdigit():
            return chr(int(code, 8))
        return SIMPLE_ESCAPES.get(code, code)

    return ESCAPE.sub(replace, text)


STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
LINE = re.compile(r"^(\d+)\s+(.*)$")
CALL = re.compile(r"^(\w+)\((.*)$")
RESUMED = re.compile(r"^<\.\.\. (\w+) resumed>(.*)$")
RESULT = re.compile(r"\)\s+=\s+(\d+|0x[0-9a-f]+)(?:<(.*)>)?(?:\s.*)?$")
# The file of a descriptor, as -y shows it: 3</usr/lib/x86_64-linux-gnu/libc.so.6>
DESCRIPTOR = re.compile(r"\b\d+<(/[^>]*)>")
SHARED_LIBRARY = re.compile(r"\.so(\.[0-9.]+)?$")


class Life:
    """One process (or thread) between its creation and its end; pids are reused."""

    __slots__ = ("parent", "argv", "used")

    def __init__(self, parent=None):
        self.parent = parent
        self.argv = None  # of its first program
        self.used = defaultdict(set)  # missing packages -> paths


class Trace:
    def __init__(self, is_missing):
        self.is_missing = is_missing  # path -> frozenset of missing packages (cached)
        self.current = {}  # pid -> Life
        self.parent_of_next = {}  # pid -> parent Life, for a child whose first line is to come
        self.orphans = {}  # pid -> Life seen before its parent's clone returned
        self.pending = {}  # pid -> (call, arguments) of an unfinished call
        self.root = None
        self.lives = []

    def life(self, pid):
        life = self.current.get(pid)
        if life is None:
            life = Life(self.parent_of_next.pop(pid, None))
            if life.parent is None:
                self.orphans[pid] = life
            self.current[pid] = life
            self.lives.append(life)
            if self.root is None:
                self.root = life
        return life

    def feed(self, line):
        match = LINE.match(line)
        if not match:
            return
        pid, rest = int(match.group(1)), match.group(2)
        if rest.startswith("+++"):  # exited or killed: the pid may now be reused
            self.life(pid)
            self.current.pop(pid, None)
            self.pending.pop(pid, None)
            return
        if rest.startswith("---"):
            return
        resumed = RESUMED.match(rest)
        if resumed:
            call, earlier = resumed.group(1), self.pending.pop(pid, (None, ""))
            arguments = (earlier[1] if earlier[0] == call else "") + resumed.group(2)
        else:
            called = CALL.match(rest)
            if not called:
                return
            call, arguments = called.group(1), called.group(2)
            if arguments.endswith("<unfinished ...>"):
                self.pending[pid] = (call, arguments)
                return
        result = RESULT.search(arguments)
        if not result:
            return
        life = self.life(pid)
        if call in ("clone", "clone3", "fork", "vfork"):
            child = int(result.group(1))
            waiting = self.orphans.pop(child, None)
            if waiting is not None and waiting.parent is None:
                waiting.parent = life
            else:
                self.parent_of_next[child] = life
            return
        if call == "mmap":
            if "PROT_EXEC" not in arguments:
                return
            mapped = DESCRIPTOR.search(arguments)
            paths = [unescape(mapped.group(1))] if mapped else []
        else:
            strings = STRING.findall(arguments)
            if not strings:
                return
            named = unescape(strings[0])
            paths = [named] if named.startswith("/") else []
            if call in ("execve", "execveat"):
                if life.argv is None:
                    argv = re.search(r"\[(.*?)\](?:, 0x|, \[|, NULL|\))", arguments)
                    life.argv = [unescape(s) for s in STRING.findall(argv.group(1))] if argv else []
            else:
                if result.group(2):
                    paths.append(unescape(result.group(2)))
                # Counted once mapped as code (above), not when only read.
                paths = [p for p in paths if not SHARED_LIBRARY.search(p)]
        for path in paths:
            missing = self.is_missing(path)
            if missing:
                life.used[missing].add(path)

    def test_of(self, life, names):
        """The name of the test that LIFE ran for: its ancestor that ctest started."""
        while life.parent is not None and life.parent is not self.root:
            life = life.parent
        if life.parent is None:
            return "ctest"
        argv = life.argv or []
        return names.get(tuple(argv), " ".join(argv) or "(unknown)")


def missing_owners(path, database, present):
    """The packages that PATH comes from when none of them is PRESENT; empty when one is, when
    it comes from no package, or when it does not count as a use."""
    if any(pattern.search(path) for pattern, _ in INCIDENTAL):
        return frozenset()
    if path.startswith(SKIPPED_PREFIXES) or os.path.isdir(path):
        return frozenset()
    owners = set()
    for name in link_chain(path):
        # A file that several packages ship (multi-arch copies) needs one of them.
        shipped_by = database.owners_of(name)
        if shipped_by and not shipped_by & present:
            owners |= shipped_by
    return frozenset(owners)


def test_names(path):
    """ctest --show-only=json-v1 output -> {command tuple: test name}."""
    if not path:
        return {}
    try:
        with open(path, encoding="utf-8") as f:
            tests = json.load(f).get("tests", [])
    except (OSError, ValueError) as error:
        fail(f"cannot read the test list {path}: {error}")
    # Tests that run the same command in different settings cannot be told apart by it.
    names = defaultdict(list)
    for t in tests:
        names[tuple(t.get("command", []))].append(t.get("name", "?"))
    return {command: " or ".join(sorted(found)) for command, found in names.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--declared", required=True, help="the declared packages, blank-separated")
    parser.add_argument("--tests", help="ctest --show-only=json-v1 output, to name the tests")
    args = parser.parse_args()

    database = PackageDatabase()
    declared = args.declared.split()
    unknown = [p for p in declared if p not in database.installed]
    if unknown:
        fail(f"declared but not installed: {' '.join(unknown)} (run ./scripts/deps)")
    present = database.closure(database.base_system()) | database.closure(declared)

    cache = {}

    def is_missing(path):
        answer = cache.get(path)
        if answer is None:
            answer = cache[path] = missing_owners(path, database, present)
        return answer

    trace = Trace(is_missing)
    for line in sys.stdin:
        trace.feed(line.rstrip("\n"))
    if trace.root is None or trace.root.argv is None:
        fail("the trace holds no started program: was the test pass traced?")

    names = test_names(args.tests)
    by_package = defaultdict(lambda: {"paths": set(), "tests": set()})
    for life in trace.lives:
        for packages, paths in life.used.items():
            test = trace.test_of(life, names)
            for package in packages:
                by_package[package]["paths"] |= paths
                by_package[package]["tests"].add(test)

    if not by_package:
        print(f"packages_used: the tests used {len(cache)} distinct files and programs over "
              f"{len(trace.lives)} processes; every package they come from is installed by "
              f"scripts/deps or is part of the base system")
        return 0
    print("packages_used: the tests use packages that scripts/deps does not install for them "
          "(add them to its test list):", file=sys.stderr)
    for package in sorted(by_package):
        entry = by_package[package]
        paths, tests = sorted(entry["paths"]), sorted(entry["tests"])
        print(f"  {package}", file=sys.stderr)
        for path in paths[:5]:
            print(f"      file: {path}", file=sys.stderr)
        if len(paths) > 5:
            print(f"      ... and {len(paths) - 5} more files", file=sys.stderr)
        for test in tests[:5]:
            print(f"      used by: {test}", file=sys.stderr)
        if len(tests) > 5:
            print(f"      ... and {len(tests) - 5} more tests", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
