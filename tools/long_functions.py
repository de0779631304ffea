#!/usr/bin/env python3
"""Lists the C++ functions longer than a limit (60 lines by default): each definition from
the first line of its head to its closing brace, as the file has them.

    tools/long_functions.py [--limit N] [PATH ...]     (PATH: files or folders; src/ if none)

Prints "file:line: name: N lines" for each, longest first, and exits 1 when there is any.
It reads the code as a brace matcher does, not as a compiler: comments, string and
character literals (raw strings too) and preprocessor lines are blanked first; then a block
is a function body when the text before its brace ends in a parameter list (with maybe
const, noexcept, override, a trailing return type or a constructor's initializers after
it) and is not an if, for, while, switch or catch. Namespaces, classes, structs and
extern "C" blocks are read into; lambdas and local classes count as part of the function
they are in. Enough for this tree's code; not a C++ parser.
"""
import argparse
import os
import re
import sys

SUFFIXES = (".cpp", ".cc", ".h", ".hpp", ".inc")
CONTROL = {"if", "for", "while", "switch", "catch", "do", "else", "try", "return", "sizeof", "alignof",
           "decltype", "static_assert", "noexcept", "requires"}


def blank(text):
    """The text with comments, literals and preprocessor lines turned to spaces (newlines kept)."""
    out = list(text)
    i, n = 0, len(text)

    def wipe(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            j = i
            while j < n and text[j] != "\n":   # a directive, with its continuation lines
                j = j + 2 if text.startswith("\\\n", j) else j + 1
            wipe(i, j)
            i = j
            continue
        if c == "\n":
            at_line_start = True
            i += 1
            continue
        if not c.isspace():
            at_line_start = False
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            wipe(i, j)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            wipe(i, j)
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^()\\ ]{0,16})\(', text[i:])
            if not m:
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i + m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            wipe(i, end)
            i = end
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum() and (i + 1 < n and text[i + 1].isalnum()):
                i += 1   # a digit separator (1'000)
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            wipe(i, j + 1)
            i = j + 1
        else:
            i += 1
    return "".join(out)


def matching(code, open_at):
    """The index of the brace that closes the one at open_at."""
    depth = 0
    for k in range(open_at, len(code)):
        if code[k] == "{":
            depth += 1
        elif code[k] == "}":
            depth -= 1
            if depth == 0:
                return k
    return len(code) - 1


def close_paren_before(head):
    """Where the parameter list of head ends: its last top-level ')' before any initializer list."""
    return head.rfind(")")


def classify(head):
    """'scope' (read into), 'function' (with its name) or 'other' (skipped whole)."""
    h = " ".join(head.split())
    if not h:
        return "other", ""
    if re.search(r'\b(namespace|extern\s*"C")\b', h) or re.match(r"^(template\s*<.*>\s*)?(class|struct|union)\b", h):
        if not re.search(r"\)\s*(const\s*)?$", h) or re.match(r"^(template\s*<.*>\s*)?(class|struct|union)\b", h):
            return "scope", ""
    if re.match(r"^(enum)\b", h) or re.search(r"\benum\s+(class\s+)?\w*\s*(:\s*\w+)?\s*$", h):
        return "other", ""
    p = close_paren_before(h)
    if p < 0:
        return "other", ""
    # What follows the parameter list: qualifiers, a trailing return, a constructor's
    # initializers; an '=' there or before the list is a variable's initializer.
    tail = h[p + 1:]
    if "=" in re.sub(r"(==|!=|<=|>=|->)", "", tail.split(":")[0]) and not re.search(r":\s*\w", tail):
        return "other", ""
    depth, start = 0, None
    for k in range(p, -1, -1):
        if h[k] == ")":
            depth += 1
        elif h[k] == "(":
            depth -= 1
            if depth == 0:
                start = k
                break
    if start is None:
        return "other", ""
    before = h[:start].rstrip()
    m = re.search(r"(~?[A-Za-z_]\w*(?:\s*::\s*~?[A-Za-z_]\w*)*|operator\s*[^\s(]+(?:\s*\(\s*\))?)\s*$", before)
    if not m:
        return "other", ""   # a lambda, a cast, an initializer
    name = re.sub(r"\s+", "", m.group(1))
    last = name.split("::")[-1]
    if last in CONTROL:
        return "other", ""
    if "=" in before and not re.search(r"\boperator\b", before):
        return "other", ""   # a variable initialised by a call and a brace list
    return "function", name


def functions(code):
    """(name, head line, last line) of every function of blanked code, 1-based lines."""
    found = []
    line_of = [0] * (len(code) + 1)
    line = 1
    for k, ch in enumerate(code):
        line_of[k] = line
        if ch == "\n":
            line += 1
    line_of[len(code)] = line

    def scope(begin, end):
        head_start = begin
        k = begin
        while k < end:
            ch = code[k]
            if ch in ";}":
                head_start = k + 1
            elif ch == "{":
                kind, name = classify(code[head_start:k])
                close = matching(code, k)
                if kind == "scope":
                    scope(k + 1, close)
                elif kind == "function":
                    # A constructor's brace initializers ("a_{1}, b_{2} {") are part of its head.
                    while re.search(r"[\w>]\s*$", code[head_start:k]) and ":" in code[head_start:k]:
                        nxt = close + 1
                        while nxt < end and code[nxt].isspace():
                            nxt += 1
                        if nxt < end and code[nxt] in ",{":
                            k = nxt if code[nxt] == "{" else code.find("{", nxt)
                            if k < 0:
                                break
                            close = matching(code, k)
                            continue
                        break
                    first = head_start
                    while first < k and code[first].isspace():
                        first += 1
                    found.append((name, line_of[first], line_of[close]))
                k = close
                head_start = k + 1
            k += 1

    scope(0, len(code))
    return found


def sources(paths):
    for p in paths:
        if os.path.isdir(p):
            for root, dirs, files in os.walk(p):
                dirs.sort()
                for f in sorted(files):
                    if f.endswith(SUFFIXES):
                        yield os.path.join(root, f)
        else:
            yield p


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--limit", type=int, default=60, help="the most lines a function may have")
    ap.add_argument("--all", action="store_true", help="list every function, with its length")
    ap.add_argument("paths", nargs="*", default=["src"])
    args = ap.parse_args()
    long = []
    for path in sources(args.paths):
        with open(path, encoding="utf-8", errors="replace") as f:
            code = blank(f.read())
        for name, first, last in functions(code):
            n = last - first + 1
            if args.all or n > args.limit:
                long.append((n, path, first, name))
    long.sort(key=lambda e: (-e[0], e[1], e[2]))
    for n, path, first, name in long:
        print(f"{path}:{first}: {name}: {n} lines")
    if not args.all and long:
        print(f"{len(long)} function(s) over {args.limit} lines", file=sys.stderr)
    return 1 if long and not args.all else 0


if __name__ == "__main__":
    sys.exit(main())
