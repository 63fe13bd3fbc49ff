#!/usr/bin/env python3
"""The unity build's guard: no file-local name defined in two files of one target.

A unity build compiles a target's files together, so two files of one
target that each define a file-local name (in an anonymous namespace, or
`static`, or a namespace-scope constant) become one file: a second
definition with another signature overloads the first, and a call in one
file can silently take the other file's helper. This lists each target's
file-local functions, variables, constants and classes from its sources and
fails on a name defined in more than one file of a target, unless the
allow list names that very pair.

The targets and their sources come from the build tree's
compile_commands.json (the object path names the target; a unity batch's
file names the sources it includes), so a file CMake adds to a target from
elsewhere (say the leak checker's options in every test program) counts.
Generated files (under the build folder) are left out.

Usage: file_local_names.py BUILD_DIR [--source-root DIR] [--allowed FILE] [--list]
"""

import argparse
import bisect
import json
import os
import re
import sys
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))

TOKEN = re.compile(
    r"""
    (?P<ws>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<pp>\#(?:\\\n|[^\n])*)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^()\\\s]{0,16})\(.*?\)(?P=delim)")
  | (?P<str>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
  | (?P<num>\.?\d(?:[eEpP][+-]|['\w.])*)
  | (?P<chr>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])*')
  | (?P<id>[A-Za-z_]\w*)
  | (?P<punct>::|\[\[|\]\]|.)
    """,
    re.VERBOSE | re.DOTALL,
)
SKIPPED = {"ws", "comment", "pp"}
CLASS_KEYS = {"class", "struct", "union", "enum"}
NOT_A_DEFINITION = {"using", "typedef", "friend", "static_assert", "namespace", "template", "extern", "asm"}
MACRO = re.compile(r"[A-Z][A-Z0-9_]*$")


class Token:
    __slots__ = ("text", "kind", "pos")

    def __init__(self, text, kind, pos):
        self.text, self.kind, self.pos = text, kind, pos


def tokens_of(text):
    out = []
    for m in TOKEN.finditer(text):
        kind = m.lastgroup
        if kind == "delim":  # the raw string's inner group
            kind = "raw"
        if kind not in SKIPPED:
            out.append(Token(m.group(), kind, m.start()))
    return out


def drop_prefixes(stmt):
    """The declaration without attributes, a leading template header and
    leading macro calls (TEST(...), Q_DECLARE_METATYPE(...) and the like)."""
    out, i, n = [], 0, len(stmt)
    leading = True
    while i < n:
        t = stmt[i].text
        if t == "[[":
            while i < n and stmt[i].text != "]]":
                i += 1
            i += 1
            continue
        if t in ("alignas", "__attribute__", "__declspec") and i + 1 < n and stmt[i + 1].text == "(":
            i = skip_group(stmt, i + 1, "(", ")")
            continue
        if leading and t == "template" and i + 1 < n and stmt[i + 1].text == "<":
            i = skip_group(stmt, i + 1, "<", ">")
            continue
        if leading and stmt[i].kind == "id" and MACRO.match(t) and i + 1 < n and stmt[i + 1].text == "(":
            i = skip_group(stmt, i + 1, "(", ")")
            continue
        leading = False
        out.append(stmt[i])
        i += 1
    return out


def skip_group(stmt, i, open_, close):
    """The index past the group opening at `i`; a template's brackets count
    only outside parentheses (`template <int N = (1 > 0)>`)."""
    depth = parens = 0
    while i < len(stmt):
        t = stmt[i].text
        if open_ != "(" and t in ("(", ")"):
            parens += 1 if t == "(" else -1
        elif parens == 0 and t == open_:
            depth += 1
        elif parens == 0 and t == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def head_until(stmt, stops):
    """The tokens before the first of `stops` outside parentheses and
    template brackets, and that stop (None at the end)."""
    parens = angles = 0
    operator_name = False  # the symbols after `operator` name the function
    for i, t in enumerate(stmt):
        s = t.text
        if s == "operator":
            operator_name = True
            continue
        if operator_name:
            if s == "(" and i + 1 < len(stmt) and stmt[i + 1].text == ")" and stmt[i - 1].text == "operator":
                continue  # operator()
            if s == ")" and stmt[i - 1].text == "(" and i > 1 and stmt[i - 2].text == "operator":
                continue
            if s != "(":
                continue
            operator_name = False
        if parens == 0 and angles == 0 and s in stops:
            return stmt[:i], s
        if s == "(":
            parens += 1
        elif s == ")":
            parens -= 1
        elif parens == 0 and s == "<" and i > 0 and stmt[i - 1].text != "operator":
            angles += 1
        elif parens == 0 and s == ">" and angles > 0:
            angles -= 1
    return stmt, None


def top_level_const(head):
    """Whether a namespace-scope variable's own type is const (so it has
    internal linkage): `constexpr`, or `const` not followed by a `*`."""
    depth, const_at, star_at = 0, -1, -1
    for i, t in enumerate(head):
        s = t.text
        if s == "<":
            depth += 1
        elif s == ">" and depth:
            depth -= 1
        elif depth == 0:
            if s == "constexpr":
                return True
            if s == "const":
                const_at = i
            elif s in ("*", "&"):
                star_at = i
    return const_at > star_at


class FileScope:
    """Walks one file's tokens, keeping which scope each brace opens."""

    def __init__(self, text):
        self.text = text
        self.names = {}  # name -> (kind, offset)
        self.problem = None

    def record(self, name_token, kind):
        self.names.setdefault(name_token.text, (kind, name_token.pos))

    def declaration(self, stmt, anon, function_body):
        stmt = drop_prefixes(stmt)
        if not stmt or stmt[0].text in NOT_A_DEFINITION:
            return
        if stmt[0].kind != "id" and stmt[0].text != "::":
            return  # a macro call's tail, as in BENCHMARK(f)->Unit(...)
        if stmt[0].text in CLASS_KEYS and not any(t.text in ("(", "=", "{init}") for t in stmt):
            return  # a class declared ahead
        head, stop = head_until(stmt, {"(", "=", "{init}", "[", ";", ",", ":"} if not function_body else {"("})
        if not head or head[-1].kind != "id" or "operator" in (t.text for t in head):
            return
        if len(head) > 1 and head[-2].text in ("::", "~"):
            return  # a member or a namespace's own name, defined here
        words = {t.text for t in head}
        function = function_body or stop == "("
        if "extern" in words:
            return
        if anon or "static" in words:
            self.record(head[-1], "function" if function else "variable")
        elif not function and "inline" not in words and top_level_const(head):
            self.record(head[-1], "constant")

    def class_head(self, stmt, anon):
        stmt = drop_prefixes(stmt)
        for i, t in enumerate(stmt):
            if t.text in CLASS_KEYS:
                j = i + 1
                while j < len(stmt) and stmt[j].text in ("class", "struct", "[["):
                    j += 1
                if anon and j < len(stmt) and stmt[j].kind == "id":
                    if j + 1 >= len(stmt) or stmt[j + 1].text != "::":
                        self.record(stmt[j], "class")
                return True
            if t.text in ("(", "="):
                return False
        return False

    def walk(self):
        toks = tokens_of(self.text)
        # Scopes: "ns", "anon", "link" (extern "C"), or, past namespace
        # scope, "class", "body", "init" (a brace initializer), "nested"
        # (braces in a declaration's parentheses) and "block" (within those).
        stack = []
        outer = 0  # namespace-like scopes at the bottom of the stack
        stmt = []
        parens = 0  # open parentheses in `stmt`
        after_class = False
        for tok in toks:
            s = tok.text
            if len(stack) > outer:
                if s == "{":
                    stack.append("block")
                elif s == "}":
                    closed = stack.pop()
                    if len(stack) == outer:
                        if closed == "body":
                            stmt, parens = [], 0
                        elif closed == "class":
                            after_class = True
                        elif closed == "init":
                            stmt.append(Token("{init}", "punct", tok.pos))
                        # "nested": a brace inside the declaration's parentheses
                continue
            anon = "anon" in stack
            if s == ";":
                if not after_class:
                    self.declaration(stmt, anon, False)
                stmt, after_class, parens = [], False, 0
            elif s == "{" and parens > 0:
                # A default argument's `{}`, a lambda or a braced value in a
                # constructor's member list: inside the declaration.
                stack.append("nested")
            elif s == "{":
                if any(t.text == "{init}" for t in stmt):
                    # No declaration at namespace scope has two brace groups:
                    # a brace taken wrongly for an initializer's would hide
                    # the rest of the file.
                    self.problem = "a second brace group in one declaration at line %d" % self.line_of(tok.pos)
                    return self
                kind = self.open_brace(stmt, anon, after_class)
                if kind in ("ns", "anon", "link"):
                    stack.append(kind)
                    outer += 1
                    stmt, parens = [], 0
                else:
                    stack.append(kind)
            elif s == "}":
                if not stack:
                    self.problem = "a closing brace without its opening one at line %d" % self.line_of(tok.pos)
                    return self
                stack.pop()
                outer -= 1
                stmt, after_class, parens = [], False, 0
            else:
                if s == "(":
                    parens += 1
                elif s == ")":
                    parens -= 1
                stmt.append(tok)
        if stack:
            self.problem = "%d braces left open at the end" % len(stack)
        return self

    def open_brace(self, stmt, anon, after_class):
        texts = [t.text for t in drop_prefixes(stmt)]
        if texts[:1] == ["inline"]:
            texts = texts[1:]
        if texts[:1] == ["namespace"]:
            return "anon" if len(texts) == 1 else "ns"
        if texts[:1] == ["extern"] and len(stmt) == 2 and stmt[1].kind == "str":
            return "link"
        if not stmt:
            return "body"
        if after_class:
            return "init"
        if self.class_head(stmt, anon):
            return "class"
        _, stop = head_until(stmt, {"(", "="})
        if stop == "=":
            return "init"
        if stop == "(":
            self.declaration(stmt, anon, True)
            return "body"
        return "init"  # Type name{...}

    def line_of(self, offset):
        if not hasattr(self, "_lines"):
            self._lines = [m.start() for m in re.finditer("\n", self.text)]
        return bisect.bisect_right(self._lines, offset - 1) + 1


def file_local_names(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return FileScope(f.read()).walk()


def target_of(entry):
    output = entry.get("output")
    if not output:
        m = re.search(r"\s-o\s+(\S+)", entry.get("command", ""))
        output = m.group(1) if m else ""
    m = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
    return m.group(1) if m else None


UNITY_INCLUDE = re.compile(r'^#include\s+"([^"]+)"', re.M)


def targets_of(build_dir, source_root):
    """target -> sorted source files (absolute), from compile_commands.json."""
    path = os.path.join(build_dir, "compile_commands.json")
    if not os.path.exists(path):
        sys.exit("unity guard: FAIL: no %s (CMake writes it when it configures the build)" % path)
    with open(path, encoding="utf-8") as f:
        entries = json.load(f)
    build_real = os.path.realpath(build_dir) + os.sep
    root_real = os.path.realpath(source_root) + os.sep
    targets = defaultdict(set)
    for entry in entries:
        target = target_of(entry)
        source = os.path.join(entry.get("directory", ""), entry["file"])
        if target is None:
            continue
        files = [source]
        if re.search(r"/Unity/unity_\d+_cxx\.cxx$", source):
            with open(source, encoding="utf-8") as f:
                files = UNITY_INCLUDE.findall(f.read())
        for file in files:
            real = os.path.realpath(file)
            if real.startswith(root_real) and not real.startswith(build_real):
                targets[target].add(real)
    return {t: sorted(files) for t, files in targets.items()}


def read_allowed(path):
    """(target, name, files) triples: the pairs that may stay."""
    allowed = {}
    if not path or not os.path.exists(path):
        return allowed
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            if len(line) < 4:
                sys.exit("%s:%d: wanted TARGET NAME FILE FILE..., got %r" % (path, number, " ".join(line)))
            allowed[(line[0], line[1], tuple(sorted(line[2:])))] = number
    return allowed


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir")
    parser.add_argument("--source-root", default=os.path.normpath(os.path.join(HERE, "..", "..", "..")))
    parser.add_argument("--allowed", default=os.path.join(HERE, "allowed_pairs.txt"))
    parser.add_argument("--list", action="store_true", help="print every target's file-local names")
    args = parser.parse_args(argv)
    root = os.path.realpath(args.source_root)

    def rel(path):
        return os.path.relpath(path, root)

    targets = targets_of(args.build_dir, root)
    if not targets:
        print("unity guard: FAIL: %s/compile_commands.json names no source of this tree" % args.build_dir)
        return 1
    parsed = {}
    problems = []
    findings = []
    for target, files in sorted(targets.items()):
        where = defaultdict(list)  # name -> [(file, kind, line)]
        for file in files:
            if file not in parsed:
                parsed[file] = file_local_names(file)
            scope = parsed[file]
            if scope.problem:
                problems.append("%s: %s" % (rel(file), scope.problem))
            for name, (kind, offset) in scope.names.items():
                where[name].append((rel(file), kind, scope.line_of(offset)))
        if args.list:
            for name in sorted(where):
                print("%s %s %s" % (target, name, " ".join("%s:%d" % (f, line) for f, _, line in where[name])))
        for name, places in sorted(where.items()):
            if len(places) > 1:
                findings.append((target, name, places))

    allowed = read_allowed(args.allowed)
    seen = set()
    new = []
    for target, name, places in findings:
        key = (target, name, tuple(sorted(f for f, _, _ in places)))
        if key in allowed:
            seen.add(key)
        else:
            new.append((target, name, places))
    stale = [key for key in allowed if key not in seen]

    for problem in problems:
        print("unity guard: cannot read the scopes of %s" % problem)
    if new:
        print("unity guard: FAIL: a file-local name defined in more than one file of a target; a unity batch")
        print("compiles such files as one, where one can take the other's calls. Name each after its job:")
        for target, name, places in new:
            print("  %s: %s in %s" % (target, name, ", ".join("%s:%d (%s)" % (f, line, kind) for f, kind, line in places)))
        print("A pair that must stay goes in %s as:" % rel(os.path.realpath(args.allowed)))
        for target, name, places in new:
            print("  %s %s %s" % (target, name, " ".join(sorted(f for f, _, _ in places))))
    if stale:
        print("unity guard: FAIL: these allowed pairs are gone (or their files changed); take them out of %s:"
              % rel(os.path.realpath(args.allowed)))
        for key in sorted(stale, key=lambda k: allowed[k]):
            print("  line %d: %s %s %s" % (allowed[key], key[0], key[1], " ".join(key[2])))
    print("unity guard: %d targets, %d files, %d file-local names, %d allowed pairs, %d new"
          % (len(targets), len(parsed), sum(len(s.names) for s in parsed.values()), len(seen), len(new)))
    return 1 if new or stale or problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
