#!/usr/bin/env python3
"""Checks the tracked text files against .editorconfig's plain rules.

UTF-8, LF line ends, a final newline (JSON data keeps the form its writer gives it), no trailing blanks (Markdown may keep them), no tabs for
indenting outside Makefiles. Binary files, the reference images and the fuzz corpora are skipped.

    check-style.py [ROOT]
"""
import os
import subprocess
import sys

SKIP_DIRS = ("fuzz/corpus/", "tests/data/golden/", "docs/screens/", "assets/fonts/", "assets/sounds/")
TEXT = (".cpp", ".h", ".py", ".sh", ".mjs", ".js", ".json", ".md", ".txt", ".cmake", ".html", ".yaml",
        ".yml", ".webmanifest", ".supp")


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    files = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True, check=True).stdout.split()
    problems = []
    for rel in files:
        name = os.path.basename(rel)
        if rel.startswith(SKIP_DIRS) or not (rel.endswith(TEXT) or name in ("Makefile", "CMakeLists.txt", "run")):
            continue
        path = os.path.join(root, rel)
        if not os.path.isfile(path):
            continue
        data = open(path, "rb").read()
        if not data:
            continue
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError:
            problems.append(f"{rel}: not UTF-8")
            continue
        if "\r" in text:
            problems.append(f"{rel}: CR line ends")
        if not text.endswith("\n") and not rel.endswith(".json"):
            problems.append(f"{rel}: no newline at the end")
        for number, line in enumerate(text.split("\n"), 1):
            if line != line.rstrip(" \t") and not rel.endswith(".md"):
                problems.append(f"{rel}:{number}: trailing blanks")
            if line.startswith("\t") and name != "Makefile":
                problems.append(f"{rel}:{number}: a tab indents the line")
    for problem in problems[:200]:
        print(problem)
    if problems:
        print(f"check-style: {len(problems)} problem(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
