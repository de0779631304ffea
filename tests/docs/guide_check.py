"""The guide says what the examples do: each C++ sample in docs/guide.md must be, line for
line, part of the example file named just before it, and each link and picture must exist.

Usage: python3 tests/docs/guide_check.py [docs/guide.md]
"""
import os
import re
import sys

SAMPLE_FILE = re.compile(r"\[`(examples/[^`]+\.cpp)`\]")
LINK = re.compile(r"\]\(([^)#]+)(#[^)]*)?\)")


def check(guide_path):
    root = os.path.dirname(os.path.dirname(os.path.abspath(guide_path)))
    base = os.path.dirname(os.path.abspath(guide_path))
    lines = open(guide_path, encoding="utf-8").read().split("\n")
    faults = []
    named = None
    i = 0
    while i < len(lines):
        line = lines[i]
        m = SAMPLE_FILE.search(line)
        if m:
            named = m.group(1)
        for target, _ in LINK.findall(line):
            if "://" in target:
                continue
            if not os.path.exists(os.path.normpath(os.path.join(base, target))):
                faults.append(f"line {i + 1}: the link {target} leads nowhere")
        if line.strip() == "```cpp":
            start = i + 1
            end = lines.index("```", start)
            block = "\n".join(lines[start:end])
            if named is None:
                faults.append(f"line {i + 1}: a C++ sample with no example file named before it")
            else:
                source = open(os.path.join(root, named), encoding="utf-8").read()
                if block not in source:
                    faults.append(f"line {i + 1}: the sample is not part of {named} as it is now")
            named = None
            i = end
        i += 1
    return faults


def main():
    guide = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "docs", "guide.md")
    faults = check(guide)
    for f in faults:
        print(f"{os.path.relpath(guide)}: {f}")
    if faults:
        sys.exit(1)
    print("guide: every sample is part of its example, every link and picture is there")


if __name__ == "__main__":
    main()
