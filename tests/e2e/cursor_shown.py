"""Whether the X server shows a pointer now: 'shown' when the cursor image it has (XFixes) has
a pixel that is not wholly transparent, 'hidden' when every pixel is. Exit 77 without XFixes.

Usage: python3 tests/e2e/cursor_shown.py   (on DISPLAY)
"""
import ctypes
import ctypes.util
import sys


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def main():
    x11_name, fixes_name = ctypes.util.find_library("X11"), ctypes.util.find_library("Xfixes")
    if not x11_name or not fixes_name:
        print("cursor_shown: skipped: libX11 or libXfixes is not installed")
        sys.exit(77)
    x11, fixes = ctypes.CDLL(x11_name), ctypes.CDLL(fixes_name)
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    fixes.XFixesQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    fixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        print("cursor_shown: cannot open the display")
        sys.exit(1)
    event, error = ctypes.c_int(), ctypes.c_int()
    if not fixes.XFixesQueryExtension(display, ctypes.byref(event), ctypes.byref(error)):
        print("cursor_shown: skipped: the server has no XFixes")
        sys.exit(77)
    image = fixes.XFixesGetCursorImage(display)
    if not image:
        print("cursor_shown: the server gave no cursor image")
        sys.exit(1)
    c = image.contents
    shown = any((c.pixels[i] >> 24) & 0xFF for i in range(c.width * c.height))
    x11.XFree(image)
    x11.XCloseDisplay(display)
    print("shown" if shown else "hidden")


if __name__ == "__main__":
    main()
