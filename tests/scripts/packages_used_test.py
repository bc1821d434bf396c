#!/usr/bin/env python3
"""The package check's reading of a trace and of the package database, on small hand-made traces
and databases: whose test a process ran for, which calls count as a use, and which packages a
fresh machine has."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "lib"))
import packages_used  # noqa: E402

CTEST = '100 execve("/usr/bin/ctest", ["ctest"], 0x1 /* 9 vars */) = 0'


def trace_of(lines, missing):
    """Feeds LINES (after ctest's start) to a trace where the paths in MISSING come from the
    package "extra"; returns {test name: sorted paths used}."""
    trace = packages_used.Trace(lambda path: frozenset({"extra"}) if path in missing else frozenset())
    for line in [CTEST] + lines:
        trace.feed(line)
    used = {}
    for life in trace.lives:
        for paths in life.used.values():
            used.setdefault(trace.test_of(life, {}), set()).update(paths)
    return {test: sorted(paths) for test, paths in used.items()}


class TraceTest(unittest.TestCase):
    def test_uses(self):
        # name | trace lines after ctest's start | expected {test: paths}
        cases = [
            ("a file opened by a test", [
                '100 clone(child_stack=NULL, flags=SIGCHLD) = 101',
                '101 execve("/t/a", ["/t/a"], 0x1 /* 9 vars */) = 0',
                '101 openat(AT_FDCWD</w>, "/usr/share/x.conf", O_RDONLY) = 3</usr/share/x.conf>',
            ], {"/t/a": ["/usr/share/x.conf"]}),
            ("a relative name, known by what the kernel opened", [
                '100 clone(child_stack=NULL, flags=SIGCHLD) = 101',
                '101 execve("/t/a", ["/t/a"], 0x1 /* 9 vars */) = 0',
                '101 openat(AT_FDCWD</usr/share>, "x.conf", O_RDONLY) = 3</usr/share/x.conf>',
            ], {"/t/a": ["/usr/share/x.conf"]}),
            ("a child that runs before its parent's clone returns, and its grandchild", [
                '102 execve("/usr/bin/tool", ["tool"], 0x1 /* 9 vars */) = 0',
                '100 clone3({flags=CLONE_VM, exit_signal=SIGCHLD}, 88) = 101',
                '101 execve("/t/b", ["/t/b", "case"], 0x1 /* 9 vars */) = 0',
                '101 vfork() = 102',
            ], {"/t/b case": ["/usr/bin/tool"]}),
            ("a reused pid belongs to its new parent", [
                '100 clone(child_stack=NULL, flags=SIGCHLD) = 101',
                '101 execve("/t/a", ["/t/a"], 0x1 /* 9 vars */) = 0',
                '101 +++ exited with 0 +++',
                '100 clone(child_stack=NULL, flags=SIGCHLD) = 103',
                '103 execve("/t/c", ["/t/c"], 0x1 /* 9 vars */) = 0',
                '103 clone(child_stack=NULL, flags=SIGCHLD) = 101',
                '101 execve("/usr/bin/tool", ["tool"], 0x1 /* 9 vars */) = 0',
            ], {"/t/c": ["/usr/bin/tool"]}),
            ("a call split by another process's", [
                '100 clone(child_stack=NULL, flags=SIGCHLD) = 101',
                '101 execve("/t/a", ["/t/a"], 0x1 /* 9 vars */) = 0',
                '101 openat(AT_FDCWD</w>, "/usr/share/x.conf", O_RDONLY <unfinished ...>',
                '100 openat(AT_FDCWD</w>, "/etc/other", O_RDONLY) = 4</etc/other>',
                '101 <... openat resumed>) = 3</usr/share/x.conf>',
            ], {"/t/a": ["/usr/share/x.conf"]}),
            ("a library read for its description only is not used", [
                '100 clone(child_stack=NULL, flags=SIGCHLD) = 101',
                '101 execve("/t/a", ["/t/a"], 0x1 /* 9 vars */) = 0',
                '101 openat(AT_FDCWD</w>, "/usr/lib/p/libplugin.so", O_RDONLY) = 3</usr/lib/p/libplugin.so>',
                '101 mmap(NULL, 4096, PROT_READ, MAP_PRIVATE, 3</usr/lib/p/libplugin.so>, 0) = 0x7f0000',
            ], {}),
            ("a library mapped as code is", [
                '100 clone(child_stack=NULL, flags=SIGCHLD) = 101',
                '101 execve("/t/a", ["/t/a"], 0x1 /* 9 vars */) = 0',
                '101 openat(AT_FDCWD</w>, "/usr/lib/p/libplugin.so", O_RDONLY) = 3</usr/lib/p/libplugin.so>',
                '101 mmap(0x7f0000, 8192, PROT_READ|PROT_EXEC, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3</usr/lib/p/libplugin.so>, 0x1000) = 0x7f0000',
            ], {"/t/a": ["/usr/lib/p/libplugin.so"]}),
        ]
        missing = {"/usr/share/x.conf", "/usr/bin/tool", "/usr/lib/p/libplugin.so"}
        for name, lines, expected in cases:
            with self.subTest(name):
                self.assertEqual(trace_of(lines, missing), expected)


def database(packages, files=None):
    """A package database of PACKAGES: {name: (essential, priority, depends, provides)}."""
    db = packages_used.PackageDatabase.__new__(packages_used.PackageDatabase)
    db.installed, db.providers = {}, packages_used.defaultdict(set)
    for name, (essential, priority, depends, provides) in packages.items():
        db.installed[name] = (essential, priority, packages_used.dependency_groups(depends))
        db.providers[name].add(name)
        for group in packages_used.dependency_groups(provides):
            db.providers[group[0]].add(name)
    db.owners = packages_used.defaultdict(set, files or {})
    return db


class DatabaseTest(unittest.TestCase):
    def test_closure(self):
        db = database({
            "tool": (False, "optional", "liba (>= 1.0) | libb, virtual-bus, helper:any", ""),
            "liba": (False, "optional", "", ""),
            "libb": (False, "optional", "", ""),
            "bus-impl": (False, "optional", "", "virtual-bus (= 2)"),
            "helper": (False, "optional", "", ""),
            "other": (False, "optional", "libb", ""),
            "base": (True, "required", "baselib", ""),
            "baselib": (False, "optional", "", ""),
            "extra": (False, "optional", "", ""),
        })
        # The first alternative when it is installed; a virtual package's providers; an
        # architecture qualifier read past.
        self.assertEqual(db.closure(["tool"]), {"tool", "liba", "bus-impl", "helper"})
        self.assertEqual(db.closure(db.base_system()), {"base", "baselib"})
        # A declared package that is not installed brings nothing.
        self.assertEqual(db.closure(["absent"]), set())

    def test_owners_across_merged_usr(self):
        db = database({"libc": (True, "required", "", "")},
                      {"/lib/x86_64-linux-gnu/libc.so.6": {"libc"}, "/usr/bin/env": {"libc"}})
        self.assertEqual(db.owners_of("/usr/lib/x86_64-linux-gnu/libc.so.6"), {"libc"})
        self.assertEqual(db.owners_of("/bin/env"), {"libc"})
        self.assertEqual(db.owners_of("/usr/share/none"), set())

    def test_what_counts_as_a_use(self):
        db = database({"extra": (False, "optional", "", ""), "libc": (True, "required", "", "")},
                      {"/usr/share/extra/data": {"extra"}, "/usr/lib/libc.so.6": {"libc"},
                       "/usr/share/icons/Theme/cursors/left_ptr": {"extra"},
                       "/usr/lib/x86_64-linux-gnu/libnss_extra.so.2": {"extra"}})
        present = {"libc"}
        # path | packages missing
        cases = [
            ("/usr/share/extra/data", {"extra"}),
            ("/usr/lib/libc.so.6", set()),
            ("/usr/share/none", set()),
            ("/usr/share/icons/Theme/cursors/left_ptr", set()),
            ("/usr/lib/x86_64-linux-gnu/libnss_extra.so.2", set()),
        ]
        for path, expected in cases:
            with self.subTest(path):
                self.assertEqual(packages_used.missing_owners(path, db, present), expected)

    def test_link_chain_reaches_every_link(self):
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "real")
            open(target, "w").close()
            os.symlink("real", os.path.join(folder, "middle"))
            os.symlink(os.path.join(folder, "middle"), os.path.join(folder, "first"))
            chain = packages_used.link_chain(os.path.join(folder, "first"))
            real = os.path.realpath(folder)
            self.assertIn(os.path.join(folder, "first"), chain)
            self.assertIn(os.path.join(real, "middle"), chain)
            self.assertIn(os.path.join(real, "real"), chain)


if __name__ == "__main__":
    unittest.main()
