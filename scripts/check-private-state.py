#!/usr/bin/env python3
"""Checks that no class or struct in src/ has a public member whose name starts with `_`.

The `_` prefix marks a class's own state: such a member is private (or protected) and reached
through the class's constructor, an init struct or a narrow accessor. A plain data struct names
its public fields without the prefix. The check reads every header and source file, follows the
access sections of each class and struct body (nested ones too) and reports each public member,
data or function, whose name begins with `_` and a letter or digit.

    check-private-state.py [ROOT]     ROOT holds src/ (default: the repository)
"""
import os
import re
import sys

RECORD = re.compile(r"\b(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(?:alignas\s*\([^)]*\)\s*)?"
                    r"([A-Za-z_]\w*)?\s*(?:final\b)?\s*(?::[^{;]*)?$")
ENUM = re.compile(r"\benum\b")
ACCESS = re.compile(r"^(public|protected|private)$")
IDENT = re.compile(r"[A-Za-z_~]\w*")
SKIP_HEADS = ("using ", "friend ", "typedef ", "static_assert", "template<>")


def strip_code(text):
    """The text with comments, string and character literals blanked (line breaks kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + (m.group(1) if m else "") + '"', i)
            j = n if end < 0 else end + len(m.group(1) if m else "") + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(" " * (min(j, n) + 1 - i))
            i = j + 1
        elif c == "#" and (i == 0 or text[i - 1] == "\n" or text[:i].rstrip(" \t").endswith("\n")):
            j = i
            while True:  # a preprocessor line, with its continuations
                k = text.find("\n", j)
                k = n if k < 0 else k
                if k > 0 and text[k - 1] == "\\":
                    j = k + 1
                    continue
                break
            out.append(re.sub(r"[^\n]", " ", text[i:k]))
            i = k
        else:
            out.append(c)
            i += 1
    return "".join(out)


def declared_name(head):
    """The name a member declaration at class level declares, or None."""
    head = " ".join(head.split())
    if not head or head.startswith(SKIP_HEADS) or head in ("public", "private", "protected"):
        return None
    head = re.sub(r"^template\s*<.*?>\s*", "", head)
    head = re.sub(r"\[\[[^\]]*\]\]", "", head)
    paren = head.find("(")
    if paren >= 0:
        before = head[:paren].rstrip()
        if before.endswith(")") or before.endswith("operator"):
            return None
        names = IDENT.findall(before)
        return names[-1] if names else None
    for stop in ("=", "[", "{"):
        k = head.find(stop)
        if k >= 0:
            head = head[:k]
    head = re.sub(r":\s*\d+\s*$", "", head)  # a bit-field's width
    names = IDENT.findall(head)
    return names[-1] if names else None


def check_file(path, rel, problems):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip_code(f.read())
    # Each open scope: [kind, access, name]; kind is "record", "enum" or "block".
    stack = []
    head = []
    head_line = 1
    line = 1
    i, n = 0, len(text)

    def in_record():
        return bool(stack) and stack[-1][0] == "record"

    def report(name):
        if name and re.match(r"_[A-Za-z0-9]", name) and in_record() and stack[-1][1] == "public":
            problems.append(f"src/{rel}:{head_line}: {stack[-1][2]}::{name} is public")

    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
        if c == "{":
            h = "".join(head).strip()
            m = RECORD.search(h)
            if m and not ENUM.search(h) and "(" not in h.split(m.group(1))[-1]:
                kind = m.group(1)
                stack.append(["record", "private" if kind == "class" else "public", m.group(2) or "<anonymous>"])
            elif ENUM.search(h) and "(" not in h:
                stack.append(["enum", None, None])
            else:
                if in_record():
                    report(declared_name(h))
                stack.append(["block", None, None])
            head = []
            head_line = line
        elif c == "}":
            if stack:
                stack.pop()
            head = []
            head_line = line
        elif c == ";":
            if in_record():
                report(declared_name("".join(head)))
            head = []
            head_line = line
        elif c == ":" and in_record() and text[i + 1:i + 2] != ":" and text[i - 1:i] != ":" \
                and ACCESS.match("".join(head).strip()):
            stack[-1][1] = "".join(head).strip()
            head = []
            head_line = line
        else:
            if not c.isspace() and not "".join(head).strip():
                head_line = line  # the line a declaration starts on
            head.append(c)
        i += 1


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    src = os.path.join(root, "src")
    problems = []
    for dirpath, dirs, names in os.walk(src):
        dirs.sort()
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(dirpath, name)
                check_file(path, os.path.relpath(path, src).replace(os.sep, "/"), problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-private-state: {len(problems)} public member(s) with the private `_` prefix")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
