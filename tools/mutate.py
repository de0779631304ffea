#!/usr/bin/env python3
"""Plant small faults in the library and see whether the tests notice.

    tools/mutate.py                  the library files changed against main (committed or not)
    tools/mutate.py src/pixel        every library file under the given paths
    tools/mutate.py --all -n 12      a sample of 12 mutants from every library file

Each mutant changes one place of one file: a comparison or an operator swapped, an integer
constant one higher or lower, a condition negated or a statement dropped. The file is
rebuilt with the unit tests (an optimised build with debug info, in build-mutate/, one copy
of the tree per job so that mutants build side by side), the tests run, and the mutant is

    killed     a test failed, crashed or ran out of time: the fault is caught (with --asan,
               the survivors are tried again with AddressSanitizer and UBSan);
    survived   every test passed: a test is missing, or the change does not alter behaviour;
    stillborn  it did not compile, and counts for nothing.

The survivors are listed at the end (file, line, the line before and after). Look at each:
either it is harmless (the same behaviour, such as a bound that cannot be reached) or it
shows a fault no test catches, and a test should be written that fails for it.

Mutants are chosen at random but reproducibly (--seed); --list shows them without running.
--report FILE keeps the results and FILE.json the survivors, which --again FILE.json runs
once more after tests have been added.
"""

import argparse
import concurrent.futures
import filecmp
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, "build-mutate")

# The unit-test programs, the recorder the scene tests drive, and which of them to run first
# for a file of each area (all of them run until one fails).
TESTS = ["core_tests", "pixel_tests", "text_tests", "host_tests", "scene_tests"]
TARGETS = TESTS + ["zavrec"]
FIRST = {
    "src/pixel/": "pixel_tests",
    "src/text/": "text_tests",
    "src/hosts/": "host_tests",
    "src/demo/": "scene_tests",
}
# Built only by other tool chains: a mutant there would survive unbuilt.
NOT_BUILT_HERE = ("src/hosts/web/",)
SOURCE = re.compile(r"\.(cpp|h)$")


# ---------------------------------------------------------------- finding mutation sites

def code_mask(lines):
    """For each line, the line with comments and the insides of string and character
    literals blanked out (same length), so that operators are only looked for in code."""
    out = []
    in_block = False
    for line in lines:
        chars = list(line)
        i, n = 0, len(chars)
        quote = None
        while i < n:
            c = chars[i]
            if in_block:
                if line.startswith("*/", i):
                    chars[i] = chars[i + 1] = " "
                    in_block = False
                    i += 2
                    continue
                chars[i] = " "
                i += 1
                continue
            if quote:
                if c == "\\" and i + 1 < n:
                    chars[i] = chars[i + 1] = " "
                    i += 2
                    continue
                if c == quote:
                    quote = None
                else:
                    chars[i] = " "
                i += 1
                continue
            if line.startswith("//", i):
                for k in range(i, n):
                    chars[k] = " "
                break
            if line.startswith("/*", i):
                chars[i] = chars[i + 1] = " "
                in_block = True
                i += 2
                continue
            if c in "\"'":
                # A digit separator (1'000) is not a quote.
                if c == "'" and i > 0 and chars[i - 1].isalnum() and i + 1 < n and line[i + 1].isalnum():
                    i += 1
                    continue
                quote = c
            i += 1
        out.append("".join(chars))
    return out


# (pattern in masked code, replacement, what it does). Binary operators are matched with the
# spaces around them, as the code is formatted, so that template brackets, pointers and
# references are left alone.
SWAPS = [
    (r"(?<=\s)<(?=\s)", "<=", "< to <="),
    (r"(?<=\s)<=(?=\s)", "<", "<= to <"),
    (r"(?<=\s)>(?=\s)", ">=", "> to >="),
    (r"(?<=\s)>=(?=\s)", ">", ">= to >"),
    (r"(?<=\s)==(?=\s)", "!=", "== to !="),
    (r"(?<=\s)!=(?=\s)", "==", "!= to =="),
    (r"(?<=\s)\+(?=\s)", "-", "+ to -"),
    (r"(?<=\s)-(?=\s)", "+", "- to +"),
    (r"(?<=\s)\*(?=\s)", "+", "* to +"),
    (r"(?<=\s)/(?=\s)", "*", "/ to *"),
    (r"(?<=\s)%(?=\s)", "/", "% to /"),
    (r"(?<=\s)<<(?=\s)", ">>", "<< to >>"),
    (r"(?<=\s)>>(?=\s)", "<<", ">> to <<"),
    (r"(?<=\s)&(?=\s)", "|", "& to |"),
    (r"(?<=\s)\|(?=\s)", "&", "| to &"),
    (r"(?<=\s)\^(?=\s)", "|", "^ to |"),
    (r"(?<=\s)&&(?=\s)", "||", "&& to ||"),
    (r"(?<=\s)\|\|(?=\s)", "&&", "|| to &&"),
    (r"(?<=\s)\+=(?=\s)", "-=", "+= to -="),
    (r"(?<=\s)-=(?=\s)", "+=", "-= to +="),
    (r"(?<=\s)&=(?=\s)", "|=", "&= to |="),
    (r"(?<=\s)\|=(?=\s)", "&=", "|= to &="),
    (r"\+\+", "--", "++ to --"),
    (r"(?<![-\w])--(?![-\w]*>)", "++", "-- to ++"),
    (r"(?<![\w!=<>])!(?=[\w(])", "", "! dropped"),
    (r"\btrue\b", "false", "true to false"),
    (r"\bfalse\b", "true", "false to true"),
]
INT = re.compile(r"(?<![\w.])(0[xX][0-9A-Fa-f]+|\d+)([uUlL]*)(?![\w.])")
SKIP_LINE = re.compile(r"^\s*(#|static_assert|template\b|namespace\b|using\b|extern\b)|__attribute__|init_priority")


def int_mutants(masked):
    for m in INT.finditer(masked):
        text, suffix = m.group(1), m.group(2)
        value = int(text, 16) if text[:2].lower() == "0x" else int(text)
        for new, what in ((value + 1, "+1"), (value - 1, "-1")):
            if new < 0:
                continue
            rep = (hex(new) if text[:2].lower() == "0x" else str(new)) + suffix
            yield m.start(), m.end(), rep, "%s %s" % (m.group(0), what)


DECLARATION = re.compile(r"(const|constexpr|static|unsigned|signed|int|long|short|char|bool|auto|float|double"
                         r"|size_t|ptrdiff_t|u?int\d+_t|std::|struct|class|enum|typedef|using)\b")


def droppable(masked, previous):
    """A whole simple statement on one line, which can be taken out: not a declaration (it
    would not compile without it), not the value a function returns, not part of a
    statement begun on the line before."""
    s = masked.strip()
    if not s.endswith(";") or s == ";" or "{" in s or "}" in s or s.count("(") != s.count(")"):
        return False
    if re.match(r"(case|default|for|while|if|else|do)\b", s) or DECLARATION.match(s):
        return False
    if s.startswith("return") and s != "return;":
        return False
    # Declarations of functions (a type, then the name and its parameters) and defaulted or
    # deleted members: taking them out changes nothing that runs.
    if re.search(r"=\s*(default|delete|0)\s*;$", s) or re.match(r"(virtual\s+)?~?[\w:<>]+[\w:<>*&\s]*\s[*&]?~?\w+\(.*\)\s*(const)?\s*(override)?\s*;$", s):
        return False
    ctor = re.match(r"(explicit\s+)?~?\w+\((.*)\)\s*;$", s)
    if ctor and ctor.group(2).strip() and all(" " in a.strip() for a in ctor.group(2).split(",")):
        return False   # a constructor's declaration: every argument has a type and a name
    return not previous or previous.rstrip()[-1:] in (";", "{", "}", ":", ")")


def sites(path):
    """Every mutant of a file: (line index, new line, description)."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    masked = code_mask(lines)
    out = []
    for i, (line, code) in enumerate(zip(lines, masked)):
        if not code.strip() or SKIP_LINE.search(code):
            continue
        for pattern, rep, what in SWAPS:
            for m in re.finditer(pattern, code):
                out.append((i, line[:m.start()] + rep + line[m.end():], what))
        # Constants in array sizes and bit widths would only move memory about; of a row of
        # a data table, one constant stands for the row.
        if not re.search(r"\[\s*\d+\s*\]\s*[;={,)]|:\s*\d+\s*;|\)\s*=\s*0\s*;", code):
            found = list(int_mutants(code))
            if len(INT.findall(code)) >= 4 and re.fullmatch(r"[\s\w{},']*,?\s*", code):
                found = found[:1]
            for a, b, rep, what in found:
                out.append((i, line[:a] + rep + line[b:], "constant " + what))
        previous = next((c for c in reversed(masked[:i]) if c.strip()), "")
        if droppable(code, previous):
            indent = line[: len(line) - len(line.lstrip())]
            out.append((i, indent + ";", "statement dropped"))
    return lines, out


# ---------------------------------------------------------------- the copies and the runs

def tracked_files():
    out = subprocess.run(["git", "-C", ROOT, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                         check=True, capture_output=True).stdout.decode()
    return [p for p in out.split("\0") if p and os.path.isfile(os.path.join(ROOT, p))]


def sync_copy(dest, files):
    """Make dest a copy of the working tree, touching only the files that differ, so that the
    copy's build stays incremental."""
    for rel in files:
        src, dst = os.path.join(ROOT, rel), os.path.join(dest, rel)
        if os.path.isfile(dst) and filecmp.cmp(src, dst, shallow=False):
            continue
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        shutil.copy2(src, dst)
        os.utime(dst)   # newer than anything built from the old contents


def run(cmd, cwd=None, timeout=None):
    """Runs cmd in a session of its own, so that on a timeout it goes with every process it
    started (a death test's child that a mutant sent into a loop, say)."""
    p = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        out, _ = p.communicate(timeout=timeout)
        return p.returncode, out.decode(errors="replace")
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        p.communicate()
        return None, "timed out"
    finally:
        if p.returncode is not None:
            try:
                os.killpg(p.pid, signal.SIGKILL)   # anything it left behind
            except ProcessLookupError:
                pass


class Copy:
    """One copy of the tree with its own build, for one mutant at a time."""

    def __init__(self, n, jobs_per_build, sanitize=False):
        self.root = os.path.join(WORK, ("asan%d" if sanitize else "w%d") % n)
        self.build = os.path.join(self.root, "build")
        self.jobs = jobs_per_build
        self.sanitize = sanitize
        self.times = {}

    def prepare(self, files):
        os.makedirs(self.root, exist_ok=True)
        sync_copy(self.root, files)
        if not os.path.isfile(os.path.join(self.build, "build.ninja")):
            rc, out = run(["cmake", "-S", self.root, "-B", self.build, "-G", "Ninja",
                           "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DZAV_BUILD_BENCH=OFF",
                           "-DZAV_SANITIZE=" + ("ON" if self.sanitize else "OFF")])
            if rc != 0:
                raise SystemExit("cmake failed in %s:\n%s" % (self.build, out))
        rc, out = self.make()
        if rc != 0:
            raise SystemExit("the unmutated tree does not build:\n" + out[-3000:])
        for t in TESTS:
            start = time.monotonic()
            rc, out = run([os.path.join(self.build, "bin", t), "--gtest_brief=1"], cwd=os.path.join(self.build, "bin"))
            self.times[t] = time.monotonic() - start
            if rc != 0:
                raise SystemExit("the unmutated tests fail (%s):\n%s" % (t, out[-3000:]))

    def make(self):
        return run(["ninja", "-C", self.build, "-j", str(self.jobs)] + TARGETS)

    def try_mutant(self, rel, lines, index, new_line):
        path = os.path.join(self.root, rel)
        mutated = list(lines)
        mutated[index] = new_line
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(mutated))
        try:
            rc, out = self.make()
            if rc != 0:
                return "stillborn", ""
            if "no work to do" in out:
                return "not built", ""
            first = next((t for prefix, t in FIRST.items() if rel.startswith(prefix)), TESTS[0])
            for t in [first] + [t for t in TESTS if t != first]:
                rc, out = run([os.path.join(self.build, "bin", t), "--gtest_brief=1"],
                              cwd=os.path.join(self.build, "bin"), timeout=max(10.0, 10 * self.times[t]))
                if rc is None:
                    return "killed", t + " (timed out)"
                if rc != 0:
                    failed = re.findall(r"\[  FAILED  \] (\S+)", out)
                    sanitizer = re.search(r"ERROR: (\w+Sanitizer: [\w-]+)|runtime error", out)
                    why = sanitizer.group(0) if sanitizer else failed[0] if failed else "crashed (status %d)" % rc
                    return ("killed by sanitizer" if self.sanitize else "killed"), t + ": " + why
            return "survived", ""
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))


def changed_files():
    """Library files changed against main: committed on this branch, staged or not."""
    names = set()
    for cmd in (["git", "diff", "--name-only", "main...HEAD"], ["git", "diff", "--name-only", "HEAD"]):
        rc, out = run(["git", "-C", ROOT] + cmd[1:])
        if rc == 0:
            names.update(out.split())
    return sorted(names)


def library_files(paths):
    out = []
    for p in paths:
        full = os.path.join(ROOT, p)
        if os.path.isdir(full):
            for d, _, fs in os.walk(full):
                out += [os.path.relpath(os.path.join(d, f), ROOT) for f in fs]
        elif os.path.isfile(full):
            out.append(os.path.relpath(full, ROOT))
    return sorted(f for f in set(out)
                  if f.startswith("src/") and SOURCE.search(f) and not f.startswith(NOT_BUILT_HERE))


def kind(what):
    return "drop" if what == "statement dropped" else "constant" if what.startswith("constant") else "operator"


def sample(found, n, rng):
    """n mutants, taken in turn from the operators, the constants and the dropped statements
    (a file has many more of some than of others), in file order."""
    groups = {}
    for m in found:
        groups.setdefault(kind(m[2]), []).append(m)
    for g in groups.values():
        rng.shuffle(g)
    chosen = []
    while len(chosen) < n:
        for k in sorted(groups):
            if groups[k] and len(chosen) < n:
                chosen.append(groups[k].pop())
    return sorted(chosen)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("paths", nargs="*", help="files or folders (default: library files changed against main)")
    ap.add_argument("--all", action="store_true", help="every library file under src/")
    ap.add_argument("-n", "--per-file", type=int, default=0, help="mutants per file, sampled (default: all)")
    ap.add_argument("-j", "--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 1), help="mutants built at once")
    ap.add_argument("--seed", type=int, default=1, help="for the choice of mutants")
    ap.add_argument("--list", action="store_true", help="only list the mutants")
    ap.add_argument("--report", help="also write the results to this file, and the survivors to FILE.json")
    ap.add_argument("--again", metavar="FILE.json", help="run only the survivors listed by an earlier --report")
    ap.add_argument("--asan", action="store_true",
                    help="try the survivors once more with AddressSanitizer and UBSan, which catch faults "
                         "that only read or write out of bounds or leak")
    args = ap.parse_args()

    if args.again:
        files = []
    elif args.all:
        files = library_files(["src"])
    elif args.paths:
        files = library_files(args.paths)
    else:
        files = library_files(changed_files())
    if not files and not args.again:
        print("mutate: no library files to mutate (none changed against main; give paths or --all)")
        return 0

    rng = random.Random(args.seed)
    plan = []   # (file, lines, index, new line, description)
    if args.again:
        with open(args.again, encoding="utf-8") as f:
            earlier = json.load(f)
        files = sorted({m["file"] for m in earlier})
        for m in earlier:
            with open(os.path.join(ROOT, m["file"]), encoding="utf-8") as f:
                lines = f.read().split("\n")
            # The file may have changed since: find the line again by its text.
            at = [i for i, l in enumerate(lines) if l == m["old"]]
            if not at:
                print("mutate: %s:%d is no longer there: %s" % (m["file"], m["line"], m["old"].strip()))
                continue
            i = min(at, key=lambda k: abs(k - (m["line"] - 1)))
            plan.append((m["file"], lines, i, m["new"], m["what"]))
    for rel in [] if args.again else files:
        lines, found = sites(os.path.join(ROOT, rel))
        if args.per_file and len(found) > args.per_file:
            found = sample(found, args.per_file, rng)
        plan += [(rel, lines, i, new, what) for i, new, what in found]
    if args.list:
        for rel, lines, i, new, what in plan:
            print("%s:%d: %s\n    - %s\n    + %s" % (rel, i + 1, what, lines[i].strip(), new.strip()))
        print("%d mutants in %d files" % (len(plan), len(files)))
        return 0

    jobs = max(1, min(args.jobs, len(plan)))
    print("mutate: %d mutants in %d files, %d at a time" % (len(plan), len(files), jobs), flush=True)
    start = time.monotonic()
    tree = tracked_files()
    copies = [Copy(n, max(1, (os.cpu_count() or 2) // jobs)) for n in range(jobs)]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        list(pool.map(lambda c: c.prepare(tree), copies))
    print("mutate: copies built in %.0f s" % (time.monotonic() - start), flush=True)

    free = list(copies)
    lock = threading.Lock()
    results = []

    def one(item):
        rel, lines, i, new, what = item
        with lock:
            c = free.pop()
        try:
            verdict, why = c.try_mutant(rel, lines, i, new)
            if c.sanitize and verdict in ("not built", "stillborn"):
                verdict = "survived"   # a file the sanitizer build leaves out, say: as before
        finally:
            with lock:
                free.append(c)
        with lock:
            results.append((item, verdict, why))
            mark = {"killed": ".", "killed by sanitizer": "a", "survived": "S", "stillborn": "x", "not built": "?"}[verdict]
            print(mark, end="", flush=True)

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        list(pool.map(one, plan))
    print()

    again = [r for r in results if r[1] == "survived"]
    if args.asan and again:
        print("mutate: %d survivors once more with the sanitizers" % len(again), flush=True)
        free[:] = [Copy(n, max(1, (os.cpu_count() or 2) // jobs), sanitize=True) for n in range(min(jobs, len(again)))]
        with concurrent.futures.ThreadPoolExecutor(len(free)) as pool:
            list(pool.map(lambda c: c.prepare(tree), list(free)))
        results[:] = [r for r in results if r[1] != "survived"]
        with concurrent.futures.ThreadPoolExecutor(len(free)) as pool:
            list(pool.map(one, [r[0] for r in again]))
        print()

    results.sort(key=lambda r: (r[0][0], r[0][2]))
    lines_out = []
    per_file = {}
    for (rel, lines, i, new, what), verdict, why in results:
        per_file.setdefault(rel, {}).setdefault(verdict, 0)
        per_file[rel][verdict] += 1
    lines_out.append("%-34s %7s %9s %8s %9s" % ("file", "killed", "sanitizer", "survived", "stillborn"))
    for rel in sorted(per_file):
        v = per_file[rel]
        lines_out.append("%-34s %7d %9d %8d %9d%s" % (
            rel, v.get("killed", 0), v.get("killed by sanitizer", 0), v.get("survived", 0), v.get("stillborn", 0),
            "   (not built here)" if v.get("not built") else ""))
    total = lambda k: sum(v.get(k, 0) for v in per_file.values())
    lines_out.append("")
    lines_out.append("%d killed (%d of them by the sanitizers), %d survived, %d stillborn, in %.0f s" % (
        total("killed") + total("killed by sanitizer"), total("killed by sanitizer"), total("survived"),
        total("stillborn"), time.monotonic() - start))
    survivors = [r for r in results if r[1] == "survived"]
    if survivors:
        lines_out.append("")
        lines_out.append("Survivors (harmless, or a fault no test catches):")
        for (rel, lines, i, new, what), _, _ in survivors:
            lines_out.append("%s:%d: %s\n    - %s\n    + %s" % (rel, i + 1, what, lines[i].strip(), new.strip()))
    text = "\n".join(lines_out)
    print(text)
    if args.report:
        with open(args.report, "w", encoding="utf-8") as f:
            f.write(text + "\n")
        with open(args.report + ".json", "w", encoding="utf-8") as f:
            json.dump([{"file": rel, "line": i + 1, "old": lines[i], "new": new, "what": what}
                       for (rel, lines, i, new, what), _, _ in survivors], f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
