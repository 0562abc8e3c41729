#!/usr/bin/env python3
"""Checks the tracked text files against .editorconfig's plain rules.

UTF-8, LF line ends, a final newline (JSON data keeps the form its writer gives it), no trailing blanks (Markdown may keep them), no tabs for
indenting outside Makefiles. Binary files, the reference images and the fuzz corpora are skipped.

The C++ files must also be as clang-format 14 lays them out (.clang-format); without clang-format 14
that part is skipped with a line saying so, except under CI (CI set), where it is an error.

    check-style.py [ROOT]
"""
import os
import shutil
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
    problems += check_layout(root, files)
    for problem in problems[:200]:
        print(problem)
    if problems:
        print(f"check-style: {len(problems)} problem(s)")
        return 1
    return 0


def clang_format():
    """clang-format 14, which the layout is written for (another version lays some lines out otherwise)."""
    for name in ("clang-format-14", "clang-format"):
        path = shutil.which(name)
        if path:
            out = subprocess.run([path, "--version"], capture_output=True, text=True).stdout
            if "version 14." in out:
                return path
    return None


def check_layout(root, files):
    sources = [f for f in files if f.endswith((".h", ".cpp")) and not f.startswith("fuzz/corpus/")
               and os.path.isfile(os.path.join(root, f))]
    tool = clang_format()
    if tool is None:
        if os.environ.get("CI"):
            return ["clang-format 14 is not installed (scripts/install-deps.sh --test installs it)"]
        print("check-style: clang-format 14 not found, the C++ layout is not checked")
        return []
    problems = []
    # JavaScript inside EM_JS / EM_ASM is not C++: clang-format would break it, so it stands
    # between "// clang-format off" and "// clang-format on".
    for rel in sources:
        lines = open(os.path.join(root, rel), encoding="utf-8", errors="replace").read().split("\n")
        for number, line in enumerate(lines, 1):
            stripped = line.strip()
            if ("EM_JS(" in line or "EM_ASM(" in line) and not stripped.startswith(("//", "#")):
                if number < 2 or lines[number - 2].strip() != "// clang-format off":
                    problems.append(f"{rel}:{number}: EM_JS/EM_ASM without \"// clang-format off\" on the line above")
    for start in range(0, len(sources), 100):
        chunk = sources[start:start + 100]
        r = subprocess.run([tool, "--dry-run", "-Werror", "--style=file"] + chunk, cwd=root,
                           capture_output=True, text=True)
        seen = set()
        for line in r.stderr.splitlines():
            if ": error:" in line:
                rel = line.split(":", 1)[0]
                if rel not in seen:
                    seen.add(rel)
                    problems.append(f"{rel}: not as clang-format lays it out (run: {os.path.basename(tool)} -i {rel})")
    return problems


if __name__ == "__main__":
    sys.exit(main(sys.argv))
