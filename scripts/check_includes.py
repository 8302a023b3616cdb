#!/usr/bin/env python3
"""Checks the direction of the includes: a file includes only what stands on a lower floor, or a unit
of its own folder, and no two source units include each other, directly or around a ring.

A unit is a header and its source file (X.h, X.cpp); X...Private.h belongs to unit X. Floors, from
the bottom: see FLOORS. Tests and benchmarks stand above everything and are not checked.

Usage: python3 scripts/check_includes.py [--list]   (exit status 1 on any finding)
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# folder (longest prefix wins) -> floor; a higher floor may include a lower one
FLOORS = [
    ("data/", 0),
    ("nfe/", 1),
    ("transferencia/", 1),  # categories moved between databases as JSON: data/ only, no widgets
    ("dfe/", 1.5),  # the tax authority's services: uses nfe/ and data/, no widgets
    ("platform/", 2),
    ("webservices/", 3),
    ("routines/", 3),
    ("framework/", 4),
    ("lookup/", 5),
    ("errors/", 5),
    ("categories/", 6),
    ("module/", 7),
    ("host/", 8),
]
SEARCH = ["", "platform/"]  # include folders, after the including file's own
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def floor(path):
    best = None
    for prefix, level in FLOORS:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, level)
    return best


def unit(path):
    stem, _ = os.path.splitext(path)
    if stem.endswith("Private"):
        stem = stem[: -len("Private")]
    return stem


def sources():
    for prefix, _ in FLOORS:
        top = os.path.join(ROOT, prefix)
        for dirpath, _, files in os.walk(top):
            for name in files:
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(dirpath, name), ROOT)


def resolve(src, inc):
    for base in [os.path.dirname(src)] + SEARCH:
        cand = os.path.normpath(os.path.join(base, inc))
        if os.path.isfile(os.path.join(ROOT, cand)):
            return cand
    return None


def main():
    listing = "--list" in sys.argv
    problems = []
    graph = {}
    for src in sorted(sources()):
        with open(os.path.join(ROOT, src), encoding="utf-8") as f:
            text = f.read()
        for inc in INCLUDE.findall(text):
            dst = resolve(src, inc)
            if dst is None or floor(dst) is None:
                continue  # generated or third-party
            if listing:
                print(f"{src} -> {dst}")
            a, b = floor(src), floor(dst)
            if b[1] > a[1] or (b[1] == a[1] and a[0] != b[0]):
                problems.append(f"up: {src} includes {dst} ({a[0]} floor {a[1]} -> {b[0]} floor {b[1]})")
            if unit(src) != unit(dst):
                graph.setdefault(unit(src), set()).add(unit(dst))
    # circles between units (Tarjan's strongly connected components)
    index, low, stack, on, comps = {}, {}, [], set(), []
    counter = [0]

    def strong(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in graph.get(v, ()):
            if w not in index:
                strong(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                comps.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in list(graph):
        if v not in index:
            strong(v)
    for comp in comps:
        problems.append("circle: " + " <-> ".join(comp))
    for p in problems:
        print(p)
    if not problems:
        print("includes: every arrow points down, no circle")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
