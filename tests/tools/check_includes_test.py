#!/usr/bin/env python3
"""The link check of tools/check-includes over small edge lists and link graphs: one line a fault."""

import importlib.machinery
import importlib.util
import os
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
loader = importlib.machinery.SourceFileLoader("check_includes",
                                              os.path.join(ROOT, "tools", "check-includes"))
spec = importlib.util.spec_from_loader("check_includes", loader)
check_includes = importlib.util.module_from_spec(spec)
loader.exec_module(check_includes)

EDGES = "low\nmid -> low\ntop -> mid\ntop -> low\n"
CASES = [
    # (what, edges file, links CMake made, expected lines)
    ("the listed graph", EDGES, "low:\nmid:low\ntop:mid;low;SDL2::SDL2\n", []),
    ("a planted upward link", EDGES, "low:top\nmid:low\ntop:mid\n",
     ["low links top: an upward link (top stands above low in cmake/library-edges.txt)"]),
    ("a downward link the file does not list", "low\nmid -> low\ntop -> mid\n",
     "low:\nmid:low\ntop:mid;low\n",
     ["top links low, a link cmake/library-edges.txt does not list"]),
    ("a library the file does not name", EDGES, "low:\nmid:low\ntop:mid\nnew:low\n",
     ["new is not listed in cmake/library-edges.txt"]),
    ("an edge that reaches up in the file", EDGES + "low -> top\n", "low:\nmid:low\ntop:mid\n",
     ["cmake/library-edges.txt:5: low -> top reaches up: top does not stand above low"]),
]

failed = 0
for what, edges, links, expected in CASES:
    with tempfile.TemporaryDirectory() as build_dir:
        edges_path = os.path.join(build_dir, "edges.txt")
        with open(edges_path, "w") as f:
            f.write(edges)
        with open(os.path.join(build_dir, "library-links.txt"), "w") as f:
            f.write(links)
        got = check_includes.check_links(build_dir, edges_path)
    if got != expected:
        failed += 1
        print("FAIL %s:\n  expected %s\n  got      %s" % (what, expected, got))
print("%d passed, %d failed" % (len(CASES) - failed, failed))
sys.exit(1 if failed else 0)
