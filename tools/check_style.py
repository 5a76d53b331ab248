#!/usr/bin/env python3
"""Checks the source tree against the size and formatting rules in docs/conventions.md.

Fails on a file that differs from .clang-format, a source file over 1,500 lines, and a
function with more than 80 lines of logic (non-blank, non-comment lines of its body) that
tools/style_allow.txt does not list. Usage: python3 tools/check_style.py [--no-format] [--root DIR]
"""
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["engine", "game", "app", "tests", "bench", "fuzz", "tools"]
SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
MAX_FILE_LINES = 1500
MAX_FUNCTION_LINES = 80
ALLOW_FILE = os.path.join(ROOT, "tools", "style_allow.txt")

# Words that open a brace block that is not a function body.
NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "do", "else", "try", "return",
                 "namespace", "class", "struct", "union", "enum", "sizeof", "decltype",
                 "requires", "alignas", "static_assert"}


def sources():
    for folder in FOLDERS:
        for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SUFFIXES):
                    yield os.path.join(base, name)


def strip_code(text):
    """Blanks out comments, string and character literals, keeping line breaks and length."""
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
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isdigit())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def function_name(head):
    """The name before the parameter list of a block's head, or None when not a function."""
    head = re.sub(r"\s+", " ", head).strip()
    if not head.endswith(")") and not re.search(r"\)\s*(const|noexcept|override|final|"
                                                 r"mutable|->[^;{]*|\s)*$", head):
        return None
    # Strip trailing qualifiers and the trailing return type, then match the parameter list.
    depth = 0
    for k in range(len(head) - 1, -1, -1):
        if head[k] == ")":
            depth += 1
        elif head[k] == "(":
            depth -= 1
            if depth == 0:
                before = head[:k].rstrip()
                m = re.search(r"([~\w:]+(?:<[^<>]*>)?|operator\s*\S+)$", before)
                if not m:
                    return None
                name = m.group(1)
                last = name.split("::")[-1]
                if last in NOT_FUNCTIONS or before.endswith(("=", ",", "(", "return")):
                    return None
                if "]" in before[-2:]:
                    return None  # a lambda
                return name
    return None


def long_functions(path, text):
    code = strip_code(text)
    lines = code.split("\n")
    found = []
    # Positions of each '{' with its matching '}'.
    stack = []
    line_of = []
    ln = 1
    for ch in code:
        line_of.append(ln)
        if ch == "\n":
            ln += 1
    pairs = []
    for pos, ch in enumerate(code):
        if ch == "{":
            stack.append(pos)
        elif ch == "}" and stack:
            pairs.append((stack.pop(), pos))
    for open_pos, close_pos in pairs:
        start = max(code.rfind(";", 0, open_pos), code.rfind("}", 0, open_pos),
                    code.rfind("{", 0, open_pos), code.rfind("#", 0, open_pos))
        head = code[start + 1:open_pos]
        if head.lstrip().startswith(("define", "include")):
            continue
        # A constructor's initialiser list: take the part before the ':' list.
        m = re.match(r"(.*\))\s*:\s*[\w:]+\s*[({].*", head, re.S)
        name = function_name(m.group(1) if m else head)
        if not name:
            continue
        if name in ("TEST", "TEST_F", "TEST_P"):
            args = re.search(r"\(\s*(\w+)\s*,\s*(\w+)\s*\)", head)
            name = f"{args.group(1)}.{args.group(2)}" if args else name
        first, last = line_of[open_pos], line_of[close_pos]
        body = lines[first:last - 1] if last > first else []
        logic = sum(1 for b in body if b.strip() and b.strip() not in ("{", "}"))
        if logic > MAX_FUNCTION_LINES:
            found.append((name, first, logic))
    return found


def allow_list():
    allowed = set()
    if os.path.exists(ALLOW_FILE):
        with open(ALLOW_FILE, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    allowed.add(line)
    return allowed


def check_format(paths):
    exe = shutil.which("clang-format")
    if not exe:
        return ["clang-format not found"]
    bad = []
    # In batches so the command line stays short.
    for k in range(0, len(paths), 200):
        batch = paths[k:k + 200]
        r = subprocess.run([exe, "--dry-run", "--Werror", *batch], capture_output=True,
                           text=True, cwd=ROOT)
        if r.returncode != 0:
            for line in r.stderr.splitlines():
                m = re.match(r"(.+?):\d+:\d+: (error|warning)", line)
                if m:
                    bad.append(os.path.relpath(m.group(1), ROOT))
    return sorted(set(bad))


def main(argv):
    global ROOT, ALLOW_FILE
    do_format = "--no-format" not in argv
    if "--root" in argv:  # another checkout, e.g. to measure a branch before it is merged
        ROOT = os.path.abspath(argv[argv.index("--root") + 1])
        ALLOW_FILE = os.path.join(ROOT, "tools", "style_allow.txt")
    allowed = allow_list()
    paths = list(sources())
    problems = []
    for path in paths:
        rel = os.path.relpath(path, ROOT)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        count = text.count("\n")
        if count > MAX_FILE_LINES:
            problems.append(f"{rel}: {count} lines (limit {MAX_FILE_LINES})")
        for name, line, logic in long_functions(path, text):
            if f"{rel}:{name}" in allowed or f"{rel}:{name.split('::')[-1]}" in allowed:
                continue
            problems.append(f"{rel}:{line}: {name} has {logic} lines of logic "
                            f"(limit {MAX_FUNCTION_LINES})")
    if do_format:
        for rel in check_format(paths):
            problems.append(f"{rel}: differs from .clang-format")
    for p in problems:
        print(p)
    if problems:
        print(f"check_style: {len(problems)} problem(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
