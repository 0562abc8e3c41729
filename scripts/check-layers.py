#!/usr/bin/env python3
"""Checks that every include in src/ points down the folder layers.

The layers are the README's layout table, read from the bottom up: a row `src/<folder>/` (or a
sub-folder row such as `src/platform/sdl/`) names a layer, each row above the one below it. A file
belongs to the deepest row its path starts with, and so does an included header. A file may include
from its own layer and from lower layers; an include from a higher layer, or from a top folder the
table does not list, is an error. Inside the platform layer, only the desktop backend (platform/sdl) and app may include
platform/sdl. A game header is there or it is not: `__has_include` of one is an error too.

    check-layers.py [ROOT]     ROOT holds src/ and README.md (default: the repository)
"""
import os
import re
import sys

ROW = re.compile(r"^\|\s*`src/([A-Za-z0-9_]+(?:/[A-Za-z0-9_]+)*)/`\s*\|")
INCLUDE = re.compile(r'^\s*#\s*(?:include|(?:el)?if\s+__has_include\s*\()\s*"([^"]+)"')


def read_layers(readme):
    layers = []
    with open(readme, encoding="utf-8") as f:
        for line in f:
            m = ROW.match(line)
            if m and m.group(1) not in layers:
                layers.append(m.group(1))
    return layers


def layer_of(path, rank):
    """The deepest row of the table that the path (relative to src/) lies in, or None."""
    parts = path.split("/")[:-1]
    while parts:
        name = "/".join(parts)
        if name in rank:
            return name
        parts.pop()
    return None


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    src = os.path.join(root, "src")
    layers = read_layers(os.path.join(root, "README.md"))
    if not layers:
        print("check-layers: the README's layout table names no src/ folder")
        return 1
    rank = {name: i for i, name in enumerate(layers)}
    problems = []
    for folder in sorted(os.listdir(src)):
        if os.path.isdir(os.path.join(src, folder)) and layer_of(folder + "/x", rank) is None:
            problems.append(f"src/{folder}/: not in the README's layout table")
    for dirpath, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            own = layer_of(rel, rank)
            if own is None:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    target = m.group(1)
                    folder = target.split("/")[0]
                    if not os.path.isdir(os.path.join(src, folder)):
                        continue  # a library header (fmt/, nlohmann/, SDL2/)
                    where = f"src/{rel}:{number}: includes {target}"
                    if "__has_include" in line:
                        problems.append(f"src/{rel}:{number}: asks __has_include for the game's own {target}")
                    elif layer_of(target, rank) is None:
                        problems.append(f"{where}, whose folder is not in the layout table")
                    elif rank[layer_of(target, rank)] > rank[own]:
                        problems.append(f"{where} from the higher layer {layer_of(target, rank)}/ ({own}/ is below it)")
                    elif target.startswith("platform/sdl/") and not (rel.startswith("platform/sdl/") or own == "app"):
                        problems.append(f"{where}: only platform/sdl and app may use the desktop backend")
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layers: {len(problems)} problem(s); the layers from the bottom up: "
              f"{' < '.join(layers)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
