"""What the harnesses that run zavdemo in a pseudo-terminal share: the programs' folder."""
import os
import sys


def bin_dir(name, doc):
    """The programs' folder, the script's first argument, for the harness NAME. Ends the
    script with 2 and DOC when it is not given, 1 when zavdemo is not in it (the build's
    fault, not a missing tool), and 77 (skipped) where this machine opens no pty."""
    if len(sys.argv) < 2:
        print(doc)
        sys.exit(2)
    folder = os.path.abspath(sys.argv[1])
    if not os.access(os.path.join(folder, "zavdemo"), os.X_OK):
        print("%s: FAIL: no %s/zavdemo" % (name, folder))
        sys.exit(1)
    try:
        os.close(os.openpty()[0])
    except OSError:
        print("%s: skipped: no pty here" % name)
        sys.exit(77)
    return folder
