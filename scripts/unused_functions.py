"""Functions of src that nothing in the program or its tests uses: the
unused-code check of scripts/analyze.py.

Each unit is read with libclang as the builds compile it, and two sets are kept
over the whole program and its tests: every function, method and function
template declared in src, and every one that code names (calls, takes the
address of, or hands on as a member pointer). What is declared and never named
is unused. A name called on a template's parameter counts for every function of
that name. A virtual method and the ones that override it count as one: named
through any of them, or overriding a method of the system's (a COM interface),
all are used. Constructors, destructors, operators and conversions are left out
(the language calls them), and so are the program's entry points. The tests
count as users: a function through which a test watches the program (its
state, a drawn pixel) is used. The compiler's own findings of unused private
fields, functions and variables within a unit are reported too.

A finding is let pass, as the other checks' are, with NOLINT(unused-function)
and the reason on the declaration's line (or NOLINTNEXTLINE on the line above).
"""

import ctypes
import glob
import threading
import os
import subprocess
import sys

sys.path.append("/usr/lib/python3/dist-packages")  # Debian's python3-clang, also under another python3
import clang.cindex as cindex  # noqa: E402  pylint: disable=wrong-import-position

FUNCTIONS = {cindex.CursorKind.FUNCTION_DECL, cindex.CursorKind.CXX_METHOD, cindex.CursorKind.FUNCTION_TEMPLATE}
ENTRY_POINTS = {"main", "wmain", "WinMain", "wWinMain"}
# What the compiler itself finds unused within one unit, reported as well.
UNUSED_WARNINGS = ["-Wunused-private-field", "-Wunused-member-function", "-Wunused-function",
                   "-Wunused-const-variable", "-Wunused-variable", "-Wunused-template"]
LET_PASS = "(unused-function)"


# The units are parsed on several threads; the library is chosen once, before any use.
LOAD_LOCK = threading.Lock()


def load_libclang():
    with LOAD_LOCK:
        if cindex.Config.loaded:
            return
        found = sorted(glob.glob("/usr/lib/llvm-*/lib/libclang.so.1") +
                       glob.glob("/usr/lib/llvm-*/lib/libclang-*.so.1"))
        if found:
            cindex.Config.set_library_file(found[-1])
        cindex.conf.lib  # pylint: disable=pointless-statement  # loads it now, under the lock


class Program:
    """What the units read so far declare and name."""

    def __init__(self, root):
        self.src = os.path.join(root, "src") + os.sep
        self.tests = os.path.join(root, "tests") + os.sep
        self.root = root
        # USR: (name, path, line) of its first declaration. One declaration may
        # have two USRs: a header of core read in both builds, where a type like
        # std::size_t differs, declares its functions once for each.
        self.declared = {}
        self.named = set()  # USRs
        self.named_in_templates = set()  # names called on a template's parameter, whose target is not known
        self.warned = set()  # the compiler's findings
        self.family = {}  # USR: the USR its virtual family is known by
        self.system_family = set()  # families with a member outside src

    def ours(self, cursor):
        location = cursor.location
        return location.file is not None and location.file.name.startswith(self.src)

    def users(self, cursor):
        location = cursor.location
        return location.file is not None and location.file.name.startswith((self.src, self.tests))

    def root_of(self, usr):
        while self.family.get(usr, usr) != usr:
            usr = self.family[usr]
        return usr

    def join(self, one, other):
        one, other = self.root_of(one), self.root_of(other)
        if one != other:
            self.family[one] = other
            if one in self.system_family:
                self.system_family.add(other)

    def overridden(self, cursor):
        lib = cindex.conf.lib
        found = ctypes.POINTER(cindex.Cursor)()
        count = ctypes.c_uint()
        lib.clang_getOverriddenCursors(cursor, ctypes.byref(found), ctypes.byref(count))
        try:
            return [found[n] for n in range(count.value)]
        finally:
            if count.value:
                lib.clang_disposeOverriddenCursors(found)

    def declare(self, cursor):
        name = cursor.spelling
        constructor = name.split("<")[0] == cursor.semantic_parent.spelling  # a constructor template
        runtimes = cursor.semantic_parent.spelling.startswith("__")  # one of the runtime's, replaced
        if (name.startswith("operator") or name in ENTRY_POINTS or cursor.is_default_method() or constructor or
                runtimes):
            return
        usr = cursor.get_usr()
        if usr not in self.declared:
            path = os.path.relpath(cursor.location.file.name, self.root)
            self.declared[usr] = (cursor.semantic_parent.spelling + "::" + name if
                                  cursor.kind == cindex.CursorKind.CXX_METHOD else name, path, cursor.location.line)
        if cursor.kind == cindex.CursorKind.CXX_METHOD and cursor.is_virtual_method():
            for base in self.overridden(cursor):
                base_usr = base.get_usr()
                if not self.ours(base):
                    self.system_family.add(self.root_of(base_usr))
                self.join(usr, base_usr)

    def name(self, referenced):
        template = cindex.conf.lib.clang_getSpecializedCursorTemplate(referenced)
        for cursor in (referenced, template):
            if cursor is not None and not cursor.kind.is_invalid():
                self.named.add(cursor.get_usr())
                self.named.add(cursor.canonical.get_usr())

    def read(self, unit):
        """Takes in what one parsed unit declares and names."""
        for top in unit.cursor.get_children():
            if not self.users(top):
                continue
            for cursor in top.walk_preorder():
                kind = cursor.kind
                if kind in FUNCTIONS and self.ours(cursor):
                    self.declare(cursor)
                elif kind == cindex.CursorKind.OVERLOADED_DECL_REF:
                    for n in range(cindex.conf.lib.clang_getNumOverloadedDecls(cursor)):
                        self.name(cindex.conf.lib.clang_getOverloadedDecl(cursor, n))
                elif kind.is_expression() or kind.is_reference():
                    referenced = cursor.referenced
                    if referenced is not None and referenced.kind in FUNCTIONS:
                        self.name(referenced)
                    elif referenced is None and kind in (cindex.CursorKind.DECL_REF_EXPR,
                                                         cindex.CursorKind.MEMBER_REF_EXPR):
                        # libclang leaves such a name unspelt: its last token is the name.
                        tokens = [token.spelling for token in cursor.get_tokens()]
                        self.named_in_templates.add(cursor.spelling or (tokens[-1] if tokens else ""))
        for diagnostic in unit.diagnostics:
            location = diagnostic.location
            if (diagnostic.option in UNUSED_WARNINGS and location.file is not None and
                    location.file.name.startswith(self.src)):
                path = os.path.relpath(location.file.name, self.root)
                self.warned.add(f"{path}:{location.line}: {diagnostic.spelling} [{diagnostic.option[2:]}]")

    def unused(self):
        """Each unused function as "path:line: name", those let pass left out,
        and what the compiler found unused."""
        used_families = {self.root_of(usr) for usr in self.named} | self.system_family
        # A place is used when any of its USRs is; a family when any of its places
        # is: the two builds' USRs of one header meet at its places.
        family_places = {}
        for usr, place in self.declared.items():
            family_places.setdefault(self.root_of(usr), set()).add(place)
        used_at = {place for usr, place in self.declared.items() if usr in self.named}
        while True:
            more = set().union(*(places for root, places in family_places.items()
                                 if root in used_families or places & used_at)) - used_at
            if not more:
                break
            used_at |= more
        found = list(self.warned)
        for name, path, line in set(self.declared.values()) - used_at:
            if name.split("::")[-1] in self.named_in_templates:
                continue
            with open(os.path.join(self.root, path), encoding="utf-8") as source:
                lines = source.read().splitlines()
            let_pass = "NOLINT" + LET_PASS in lines[line - 1] or (
                line > 1 and "NOLINTNEXTLINE" + LET_PASS in lines[line - 2])
            if not let_pass:
                found.append(f"{path}:{line}: {name} is never used [unused-function]")
        return sorted(set(found))


def resource_dir():
    """clang's own headers (intrinsics and the like): libclang, loaded from
    another folder than clang's, does not find them by itself."""
    if not hasattr(resource_dir, "path"):
        resource_dir.path = subprocess.run(["clang", "-print-resource-dir"], capture_output=True, text=True,
                                           check=True).stdout.strip()
    return resource_dir.path


def parse(source, flags):
    """The unit as libclang reads it, also when it does not compile."""
    load_libclang()
    # The builds' -Werror would make a warning of clang's (not of g++'s) an error.
    # A unit of tests that does not compile is read to its end (no limit of errors).
    return cindex.Index.create().parse(source, args=flags + ["-resource-dir", resource_dir(), "-Wno-error",
                                                             "-ferror-limit=0"] +
                                       UNUSED_WARNINGS)


def files_in_error(unit):
    """The files in which the unit does not compile."""
    return {d.location.file.name for d in unit.diagnostics
            if d.severity >= cindex.Diagnostic.Error and d.location.file is not None}
