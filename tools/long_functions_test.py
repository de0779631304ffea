#!/usr/bin/env python3
"""The brace matcher of long_functions.py on the shapes of this tree's code."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import long_functions  # noqa: E402


def found(code):
    return [(name, last - first + 1) for name, first, last in long_functions.functions(long_functions.blank(code))]


class Functions(unittest.TestCase):
    def test_shapes(self):
        cases = [
            ("a free function", "int f(int a) {\n  return a;\n}\n", [("f", 3)]),
            ("its head over two lines", "void g(int a,\n       int b) {\n}\n", [("g", 3)]),
            ("in a namespace and a class", "namespace n {\nclass C {\n  void m() const override {\n  }\n};\n}\n",
             [("m", 2)]),
            ("a constructor's initializers, braces too", "C::C(int a) : a_{a}, b_(1) {\n  x();\n}\n",
             [("C::C", 3)]),
            ("a lambda is part of its function", "void h() {\n  auto l = [] { return 1; };\n  l();\n}\n",
             [("h", 4)]),
            ("braces in strings, characters and comments",
             'void s() {\n  puts("}{");\n  char c = \'}\';\n  // }\n  /* { */\n}\nvoid t() {}\n', [("s", 6), ("t", 1)]),
            ("a raw string", 'void r() {\n  f(R"x(})x");\n}\n', [("r", 3)]),
            ("tables and enums are no functions",
             "const int tab[] = {1, 2};\nenum class E { a, b };\nstruct P { int x; };\nP p{1};\n", []),
            ("control blocks are inside", "void k() {\n  if (a) {\n  }\n  for (;;) {\n  }\n}\n", [("k", 6)]),
            ("a directive with a brace", "#define OPEN {\nvoid d() {\n}\n", [("d", 2)]),
            ("an operator", "bool operator==(A a, A b) {\n  return true;\n}\n", [("operator==", 3)]),
        ]
        for what, code, want in cases:
            with self.subTest(what):
                self.assertEqual(found(code), want)


if __name__ == "__main__":
    unittest.main()
