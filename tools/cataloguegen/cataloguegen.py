#!/usr/bin/env python3
"""Generates the toolkit's control catalogue from its table.

    cataloguegen.py TABLE OUTDIR          write the sources (only those whose text changed)
    cataloguegen.py --list TABLE OUTDIR   print the files it would write, separated by ";"

The table (toolkit/catalogue/ToolkitControls.catalogue) lists the markup controls, the enums whose
values the inspector offers, and per rows group the types with one line per member. See README.md.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from generated_files import read_table, run  # noqa: E402

PRIMITIVES = {
    "bool": ("bool", "System.Boolean"),
    "int": ("int32_t", "System.Int32"),
    "float": ("float", "System.Single"),
    "double": ("double", "System.Double"),
    "char": ("char16_t", "System.Char"),
    "string": ("std::string", "System.String"),
    "colour": ("::Vantrel::Gfx::Color", "SkiaSharp.SKColor"),
    "rect": ("::Vantrel::Gfx::Rect", "SkiaSharp.SKRect"),
    "size": ("::Vantrel::Gfx::Size", "SkiaSharp.SKSize"),
    "point": ("::Vantrel::Gfx::Point", "SkiaSharp.SKPoint"),
    "image": ("std::shared_ptr<::Vantrel::Gfx::Image>", "SkiaSharp.SKImage"),
    "date": ("vt::DateOnly", "System.DateOnly"),
    "time": ("vt::TimeOnly", "System.TimeOnly"),
    "duration": ("vt::TimeSpan", "System.TimeSpan"),
    "culture": ("vt::CultureInfo", "System.Globalization.CultureInfo"),
    "object": ("vt::Object", "System.Object"),
    "comparer": ("std::function<int32_t(const vt::Object&, const vt::Object&)>",
                 "System.Collections.IComparer"),
}
VALUE_TYPES_OF_NET = {"bool", "int", "float", "double", "char", "colour", "rect", "size", "point", "date",
                      "time", "duration"}


class TableError(Exception):
    pass


class Member:
    def __init__(self, owner, name, vtype, markup, inspector, description, get, set_, line, cpp=None):
        self.owner, self.name, self.vtype, self.cpp = owner, name, vtype, cpp
        self.markup, self.inspector, self.description = markup, inspector, description
        self.get, self.set, self.line = get, set_, line


class Type:
    def __init__(self, name, kind, base, abstract, header, group, init, line, fields=False):
        self.name, self.kind, self.base, self.abstract, self.fields = name, kind, base, abstract, fields
        self.header, self.group, self.init, self.line = header, group, init, line
        self.members = []
        self.extern = None   # the descriptor of a type another table generates, and its header
        self.extern_header = None


class Group:
    def __init__(self, subject, pending, line):
        self.subject, self.pending, self.line = subject, pending, line
        self.types = []


class Table:
    def __init__(self, path):
        self.path = path
        self.totals = {}
        self.controls = []   # (name, pending, header, line)
        self.enums = []      # (name, pending, header, members, line)
        self.values = {}     # name -> (C++ type, full name)
        self.value_headers = {}
        self.groups = []
        self.types = {}
        self.namespace = "Vantrel::Generated"
        # The toolkit's own catalogue is the default table; every other table names its folder.
        self.headers = "Catalogue/Generated"
        self.headers_given = False

    def where(self, line):
        return "%s:%d" % (self.path, line)

    def fail(self, line, sentence):
        raise TableError("%s: %s" % (self.where(line), sentence))


# ---- Value-type notation ------------------------------------------------------------------------

def split_top(text, sep):
    parts, depth, start = [], 0, 0
    for i, ch in enumerate(text):
        if ch in "<(":
            depth += 1
        elif ch in ">)":
            depth -= 1
        elif depth == 0 and text.startswith(sep, i):
            parts.append(text[start:i])
            start = i + len(sep)
    parts.append(text[start:])
    return [p.strip() for p in parts]


def parse_vtype(text):
    """The notation as a tree: ('name', n) | ('opt', t) | (collection, t) | ('pair', a, b) | (map, k, v) |
    ('fn', args, r)."""
    text = text.strip()
    if text.endswith("?"):
        return ("opt", parse_vtype(text[:-1]))
    for prefix, kind in (("read-only map<", "romap"), ("map<", "map")):
        if text.startswith(prefix) and text.endswith(">"):
            parts = split_top(text[len(prefix):-1], ",")
            if len(parts) != 2:
                raise ValueError(text)
            return (kind, parse_vtype(parts[0]), parse_vtype(parts[1]))
    for prefix, kind in (("read-only list<", "rolist"), ("read-only set<", "roset"), ("list<", "list"),
                         ("sequence<", "seq"), ("set<", "set")):
        if text.startswith(prefix) and text.endswith(">"):
            return (kind, parse_vtype(text[len(prefix):-1]))
    if text.startswith("pair(") and text.endswith(")"):
        parts = split_top(text[5:-1], ",")
        if len(parts) != 2:
            raise ValueError(text)
        return ("pair", parse_vtype(parts[0]), parse_vtype(parts[1]))
    if text.startswith("function(") and text.endswith(")"):
        inner = text[9:-1]
        sides = split_top(inner, "->")
        if len(sides) != 2:
            raise ValueError(text)
        args = [parse_vtype(a) for a in split_top(sides[0], ",") if a]
        return ("fn", args, parse_vtype(sides[1]))
    if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*", text):
        return ("name", text)
    raise ValueError(text)


def names_in(tree):
    if tree[0] == "name":
        yield tree[1]
    elif tree[0] == "fn":
        for a in tree[1]:
            yield from names_in(a)
        yield from names_in(tree[2])
    else:
        for part in tree[1:]:
            yield from names_in(part)


def notation(tree):
    kind = tree[0]
    if kind == "name":
        return tree[1]
    if kind == "opt":
        return notation(tree[1]) + "?"
    if kind == "pair":
        return "pair(%s, %s)" % (notation(tree[1]), notation(tree[2]))
    if kind in ("map", "romap"):
        return "%s<%s, %s>" % ("map" if kind == "map" else "read-only map", notation(tree[1]), notation(tree[2]))
    if kind == "fn":
        return "function(%s -> %s)" % (", ".join(notation(a) for a in tree[1]), notation(tree[2]))
    words = {"rolist": "read-only list", "roset": "read-only set", "list": "list", "seq": "sequence",
             "set": "set"}
    return "%s<%s>" % (words[kind], notation(tree[1]))


# Elements another table generates: this table derives from them and holds them, but lists no rows of
# theirs and generates nothing for them.
EXTERN_GROUP = Group("extern", False, 0)


# ---- Parsing ------------------------------------------------------------------------------------

IDENT = re.compile(r"[A-Z][A-Za-z0-9_]*$")


def unquote(text, table, number):
    if not (len(text) >= 2 and text.startswith('"') and text.endswith('"')):
        table.fail(number, "a description is written in double quotes.")
    body, out, i = text[1:-1], [], 0
    while i < len(body):
        ch = body[i]
        if ch == "\\" and i + 1 < len(body):
            out.append(body[i + 1])
            i += 2
            continue
        if ch == '"':
            table.fail(number, "a double quote inside a description is written \\\".")
        out.append(ch)
        i += 1
    return "".join(out)


def parse(path, text):
    table = Table(path)
    block = None
    group = None
    current = None
    for number, raw in enumerate(text.split("\n"), 1):
        line = raw.rstrip()
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        indented = line[0] in " \t"
        if indented:
            if block == "controls":
                fields = [f.strip() for f in stripped.split(" | ")]
                words = fields[0].split()
                if not IDENT.match(words[0]) or words[1:] not in ([], ["pending"]) or len(fields) > 2:
                    table.fail(number, "a control line is a type name, optionally 'pending', optionally '| header'.")
                table.controls.append((words[0], words[1:] == ["pending"], fields[1] if len(fields) > 1 else None,
                                       number))
            elif block == "type":
                parse_member(table, current, stripped, number)
            else:
                table.fail(number, "an indented line belongs under 'controls' or a 'type'.")
            continue
        words = stripped.split()
        keyword = words[0]
        if keyword == "totals":
            pairs = words[1:]
            if len(pairs) % 2:
                table.fail(number, "totals are written as pairs of a name and a number.")
            for key, value in zip(pairs[::2], pairs[1::2]):
                if not value.isdigit():
                    table.fail(number, "the total '%s' is not a number." % key)
                table.totals[key] = int(value)
            block = None
        elif keyword == "controls":
            block = "controls"
        elif keyword == "enum":
            fields = [f.strip() for f in stripped[len("enum"):].split(" | ")]
            head = fields[0].split()
            if len(fields) != 3 or not head or not IDENT.match(head[0]) or head[1:] not in ([], ["pending"]):
                table.fail(number, "an enum line is 'enum Name [pending] | header | Member Member ...'.")
            members = fields[2].split()
            if not members:
                table.fail(number, "the enum %s has no members." % head[0])
            table.enums.append((head[0], head[1:] == ["pending"], fields[1], members, number))
            block = None
        elif keyword == "value":
            m = re.fullmatch(r"value\s+(\w+(?:::\w+)*)\s*=\s*(.+?)\s*\|\s*(\S+)(?:\s*\|\s*(\S+))?", stripped)
            if not m:
                table.fail(number, "a value line is 'value Name = C++ type | Full.Name [| header]'.")
            table.values[m.group(1)] = (m.group(2), m.group(3))
            if m.group(4):
                table.value_headers[m.group(1)] = m.group(4)
            block = None
        elif keyword == "namespace":
            if len(words) != 2 or not re.fullmatch(r"Vantrel(::[A-Z][A-Za-z0-9]*)*::Generated(::[A-Z][A-Za-z0-9]*)?", words[1]):
                table.fail(number, "a namespace line is 'namespace Vantrel::...::Generated[::Part]'.")
            table.namespace = words[1]
            block = None
        elif keyword == "headers":
            if len(words) != 2 or not re.fullmatch(r"[A-Z][A-Za-z0-9]*(/[A-Z][A-Za-z0-9]*)*", words[1]):
                table.fail(number, "a headers line is 'headers <Library>/<Folder>', capitalised names joined by '/'.")
            table.headers = words[1]
            table.headers_given = True
            block = None
        elif keyword == "extern":
            m = re.fullmatch(r"extern\s+([A-Z][A-Za-z0-9_]*)\s*\|\s*(\S+)\s*\|\s*(::[\w:]+)\s*\|\s*(\S+)",
                             stripped)
            if not m:
                table.fail(number, "an extern line is 'extern Name | header | ::Its::Descriptor | "
                                   "the descriptor's header'.")
            if m.group(1) in table.types:
                table.fail(number, "the type %s is listed twice." % m.group(1))
            t = Type(m.group(1), "element", None, True, m.group(2), EXTERN_GROUP, None, number)
            t.extern = m.group(3)
            t.extern_header = m.group(4)
            table.types[t.name] = t
            block = None
        elif keyword == "rows":
            if len(words) not in (2, 3) or not IDENT.match(words[1]) or words[2:] not in ([], ["pending"]):
                table.fail(number, "a rows line is 'rows Subject [pending]'.")
            if any(g.subject == words[1] for g in table.groups):
                table.fail(number, "the rows group %s is named twice." % words[1])
            group = Group(words[1], words[2:] == ["pending"], number)
            table.groups.append(group)
            block = None
        elif keyword == "type":
            if group is None:
                table.fail(number, "a type stands inside a 'rows' group.")
            current = parse_type(table, group, stripped, number)
            block = "type"
        else:
            table.fail(number, "'%s' is not a statement of the catalogue table." % keyword)
    if table.namespace != "Vantrel::Generated" and not table.headers_given:
        table.fail(1, "a table in namespace %s names the folder of its headers ('headers <Library>/<Folder>')."
                   % table.namespace)
    check(table)
    return table


def parse_type(table, group, text, number):
    fields = [f.strip() for f in text[len("type"):].split(" | ")]
    head = fields[0].split()
    if not head or not IDENT.match(head[0]):
        table.fail(number, "a type line starts with the type's name.")
    name, rest = head[0], head[1:]
    abstract = "abstract" in rest
    rest = [w for w in rest if w != "abstract"]
    if rest == ["element"]:
        kind, base = "element", None
    elif rest == ["item"]:
        kind, base = "item", None
    elif len(rest) == 2 and rest[0] == ":" and IDENT.match(rest[1]):
        kind, base = "element", rest[1]
    else:
        table.fail(number, "the type %s is 'element', 'item' or ': Base'." % name)
    if len(fields) < 2:
        table.fail(number, "the type %s names its header." % name)
    header = fields[1]
    init, data_members = None, False
    for extra in fields[2:]:
        if extra.startswith("init "):
            init = extra[5:].strip()
        elif extra == "fields":
            data_members = True
        else:
            table.fail(number, "'%s' is not a clause of a type line." % extra)
    if name in table.types:
        table.fail(number, "the type %s is listed twice." % name)
    t = Type(name, kind, base, abstract, header, group, init, number, data_members)
    table.types[name] = t
    group.types.append(t)
    return t


def parse_member(table, owner, text, number):
    fields = [f.strip() for f in text.split(" | ")]
    if len(fields) < 4:
        table.fail(number, "a member line is 'Name | value type | scalar, collection or - | rw or ro'.")
    name, vtext, markup, inspector = fields[:4]
    if not IDENT.match(name):
        table.fail(number, "'%s' is not a member name." % name)
    try:
        vtype = parse_vtype(vtext)
    except ValueError:
        table.fail(number, "'%s' is not a value type." % vtext)
    if markup not in ("scalar", "collection", "-"):
        table.fail(number, "the markup column of %s is scalar, collection or -." % name)
    if inspector not in ("rw", "ro"):
        table.fail(number, "the inspector column of %s is rw or ro." % name)
    description, get, set_, cpp = None, None, None, None
    for extra in fields[4:]:
        if extra.startswith("cpp "):
            cpp = extra[4:].strip()
        elif extra.startswith('"'):
            description = unquote(extra, table, number)
        elif extra.startswith("get "):
            get = extra[4:].strip()
        elif extra.startswith("set "):
            set_ = extra[4:].strip()
        else:
            table.fail(number, "'%s' is neither a description nor a get or set clause." % extra)
    markup = None if markup == "-" else markup
    if markup == "collection":
        if vtype[0] != "list":
            table.fail(number, "the collection %s.%s holds a list<...>." % (owner.name, name))
        if inspector != "ro":
            table.fail(number, "the collection %s.%s is filled in place, so the inspector reads it only."
                       % (owner.name, name))
    if markup == "scalar" and inspector != "rw":
        table.fail(number, "the scalar attribute %s.%s needs a setter (rw)." % (owner.name, name))
    owner.members.append(Member(owner, name, vtype, markup, inspector, description, get, set_, number, cpp))


def check(table):
    # Names that differ only in letter case.
    seen = {}
    for name, _, _, number in table.controls:
        if name.lower() in seen:
            table.fail(number, "the control %s clashes with %s, which differs only in letter case."
                       % (name, seen[name.lower()]))
        seen[name.lower()] = name
    for t in table.types.values():
        names = {}
        for m in t.members:
            if m.name.lower() in names:
                table.fail(m.line, "%s.%s clashes with %s.%s, which differs only in letter case."
                           % (t.name, m.name, t.name, names[m.name.lower()]))
            names[m.name.lower()] = m.name
    enum_names = {e[0] for e in table.enums}
    for t in table.types.values():
        if t.base is not None and t.base not in table.types:
            table.fail(t.line, "the base %s of %s is not in the table." % (t.base, t.name))
        if t.base is not None and table.types[t.base].group.pending and not t.group.pending:
            table.fail(t.line, "%s is built but its base %s is pending." % (t.name, t.base))
    for name, pending, header, number in table.controls:
        t = table.types.get(name)
        if t is None:
            table.fail(number, "the control %s has no type line." % name)
        if t.kind != "element" or t.abstract:
            table.fail(number, "the control %s is not an element that can be created." % name)
        if t.group.pending and not pending:
            table.fail(number, "the control %s is in a pending rows group, so it is pending too." % name)
    for t in table.types.values():
        for m in t.members:
            for n in names_in(m.vtype):
                if n in PRIMITIVES:
                    continue
                if n in table.types or n in enum_names or n in table.values:
                    continue
                if not t.group.pending:
                    table.fail(m.line, "the value type %s of %s.%s is neither a type, an enum nor a value "
                               "of the table." % (n, t.name, m.name))
    check_totals(table)


def counts(table):
    rows = [m for t in table.types.values() for m in t.members]
    return {
        "controls": len(table.controls),
        "markup": sum(1 for m in rows if m.markup),
        "scalar": sum(1 for m in rows if m.markup == "scalar"),
        "collection": sum(1 for m in rows if m.markup == "collection"),
        "inspector": len(rows),
        "writable": sum(1 for m in rows if m.inspector == "rw"),
        "readonly": sum(1 for m in rows if m.inspector == "ro"),
        "items": sum(1 for t in table.types.values() if t.kind == "item"),
        "enums": len(table.enums),
        "markup-types": len({m.owner.name for m in rows if m.markup}),
        "inspector-types": len({m.owner.name for m in rows}),
    }


def check_totals(table):
    have = counts(table)
    for key, expected in table.totals.items():
        if key not in have:
            raise TableError("%s: '%s' is not a total the table can state." % (table.path, key))
        if have[key] != expected:
            raise TableError("%s: the table states %d %s rows but holds %d." % (table.path, expected, key, have[key]))


# ---- C++ forms ----------------------------------------------------------------------------------

def ident(text):
    return re.sub(r"[^A-Za-z0-9]+", "_", text).strip("_")


# The namespace each library's headers hold, by the include prefix that names the library; folders
# below the prefix name nested namespaces.
LIBRARY_SCOPES = [
    ("Toolkit/Core", ["Vantrel"]), ("Toolkit/Controls", ["Vantrel"]), ("Toolkit/Views", ["Vantrel"]),
    ("Toolkit/Host", ["Vantrel"]), ("Toolkit/Maps", ["Vantrel", "Maps"]), ("Catalogue", ["Vantrel"]),
    ("Reveal", ["Vantrel", "Reveal"]), ("Markup/Entity", ["Vantrel", "Markup"]), ("Markup", ["Vantrel", "Markup"]),
    ("Gfx", ["Vantrel", "Gfx"]),
]


def scope_of(header):
    """The namespace a header's types live in, from its library and folders: Toolkit/Maps/X.h holds
    Vantrel::Maps, Markup/Entity/X.h holds Vantrel::Markup."""
    folders = (header or "").split("/")[:-1]
    for prefix, scope in LIBRARY_SCOPES:
        parts = prefix.split("/")
        if folders[:len(parts)] == parts:
            return scope + folders[len(parts):]
    return ["Vantrel"]


def header_of(table, n):
    t = table.types.get(n)
    if t is not None:
        return t.header
    for e in table.enums:
        if e[0] == n:
            return e[2]
    return None


def cpp_class(table, n):
    """The qualified C++ name of a type or enum of the table."""
    return "::" + "::".join(scope_of(header_of(table, n)) + [n])


def dotnet_class(table, n):
    return ".".join(scope_of(header_of(table, n)) + [n])


def cpp_of_name(table, n):
    if n in PRIMITIVES:
        return PRIMITIVES[n][0]
    if n in table.values:
        return table.values[n][0]
    t = table.types.get(n)
    if t is not None:
        return "std::shared_ptr<%s>" % cpp_class(table, n)
    return cpp_class(table, n)


def expected(table, tree):
    """The C++ type a member of this notation has, as the accessor's static_assert checks it."""
    kind = tree[0]
    if kind == "name":
        return cpp_of_name(table, tree[1])
    if kind == "opt":
        return "std::optional<%s>" % expected(table, tree[1])
    if kind == "list":
        return "Catalogue::ListOf<%s>" % expected(table, tree[1])
    if kind in ("rolist", "seq"):
        return "Catalogue::ListOf<%s>" % expected(table, tree[1])
    if kind in ("set", "roset"):
        return "Catalogue::SetOf<%s>" % expected(table, tree[1])
    if kind == "pair":
        return "std::pair<%s, %s>" % (expected(table, tree[1]), expected(table, tree[2]))
    if kind in ("map", "romap"):
        return "Catalogue::MapOf<%s, %s>" % (expected(table, tree[1]), expected(table, tree[2]))
    if kind == "fn":
        result = tree[2]
        r = "void" if result == ("name", "void") else expected(table, result)
        return "Catalogue::Fn<%s(%s)>" % (r, ", ".join(expected(table, a) for a in tree[1]))
    raise AssertionError(kind)


def full_name(table, n):
    if n in PRIMITIVES:
        return PRIMITIVES[n][1]
    if n in table.values:
        return table.values[n][1]
    if n == "SKTextAlign":
        return "SkiaSharp.SKTextAlign"
    return dotnet_class(table, n)


def descriptor_var(table, tree):
    """The variable name of the descriptor of a value type."""
    if tree[0] == "name" and (tree[1] in table.types or tree[1] in {e[0] for e in table.enums}):
        return tree[1]
    return "V_" + ident(notation(tree).replace("?", "_opt").replace("->", "to"))


def type_kind(table, n):
    if n in table.types:
        return "Element" if table.types[n].kind == "element" else "Item"
    if n in {e[0] for e in table.enums}:
        return "Enum"
    return "Value"


def value_descriptors(table, include_pending):
    """Every value type the built rows use, inner types first: {var: (name, full, kind, item, optional)}."""
    out = {}

    def visit(tree):
        var = descriptor_var(table, tree)
        if var in out or (tree[0] == "name" and var == tree[1]):
            return var
        kind = tree[0]
        item, optional, vkind = None, False, "Value"
        if kind == "name":
            full = full_name(table, tree[1])
            vkind = type_kind(table, tree[1])
        elif kind == "opt":
            item = visit(tree[1])
            optional = True
            inner = tree[1]
            if inner[0] == "name" and inner[1] in VALUE_TYPES_OF_NET | {e[0] for e in table.enums}:
                full = "System.Nullable`1[%s]" % full_name(table, inner[1])
            else:
                full = full_of(tree[1])
            vkind = "Value"
        elif kind in ("list", "rolist", "seq", "set", "roset"):
            item = visit(tree[1])
            vkind = "List"
            full = {"list": "System.Collections.Generic.List`1[%s]",
                    "rolist": "System.Collections.Generic.IReadOnlyList`1[%s]",
                    "seq": "System.Collections.Generic.IEnumerable`1[%s]",
                    "set": "System.Collections.Generic.HashSet`1[%s]",
                    "roset": "System.Collections.Generic.IReadOnlySet`1[%s]"}[kind] % full_of(tree[1])
        elif kind == "pair":
            visit(tree[1])
            visit(tree[2])
            full = "System.ValueTuple`2[%s,%s]" % (full_of(tree[1]), full_of(tree[2]))
        elif kind in ("map", "romap"):
            visit(tree[1])
            visit(tree[2])
            full = ("System.Collections.Generic.%s`2[%s,%s]"
                    % ("Dictionary" if kind == "map" else "IReadOnlyDictionary", full_of(tree[1]), full_of(tree[2])))
        elif kind == "fn":
            for a in tree[1]:
                visit(a)
            if tree[2] != ("name", "void"):
                visit(tree[2])
            vkind = "Callback"
            full = notation(tree)
        out[var] = (notation(tree), full, vkind, item, optional)
        return var

    def full_of(tree):
        if tree[0] == "name":
            return full_name(table, tree[1])
        visit(tree)
        return out[descriptor_var(table, tree)][1]

    for t in table.types.values():
        if t.group.pending and not include_pending:
            continue
        for m in t.members:
            visit(m.vtype)
    return out


def cstring(text):
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def include_line(header):
    return '#include "%s"' % header


BANNER = "// Generated by tools/cataloguegen from %s. Do not edit: change the table instead.\n"


def built_types(table):
    return [t for t in table.types.values() if not t.group.pending and t.extern is None]


def extern_types(table):
    return [t for t in table.types.values() if t.extern is not None]


def types_header_path(table):
    """Where the table's types header is included from: the folder of its 'headers' line, which names
    the library the table is generated into (Markup/Generated gives Markup/Generated/CatalogueTypes.h)."""
    return table.headers + "/CatalogueTypes.h"


def controls_source_name(table):
    return os.path.splitext(os.path.basename(table.path))[0] + ".cpp"


def built_enums(table):
    return [e for e in table.enums if not e[1]]


def markup_order(members):
    # Ordinal, by UTF-16 code unit: the names are ASCII, so Python's comparison is the same.
    return sorted((m for m in members if m.markup), key=lambda m: (m.owner.name, m.name))


def write_types_header(table):
    src = os.path.basename(table.path)
    lines = [BANNER % src, "#pragma once", "",
             "#include <span>", "#include <vector>", "",
             '#include "Toolkit/Core/InspectableProperty.h"', '#include "Toolkit/Core/InspectableTypes.h"',
             '#include "Catalogue/Generated/ToolkitControlTable.h"', '#include "Toolkit/Core/TypeDescriptor.h"',
             '#include "vt/type_name.h"'] + sorted({include_line(t.extern_header) for t in extern_types(table)}) + [
             "", "namespace %s {" % table.namespace, ""] + (
        [] if table.namespace == "Vantrel::Generated" else
        ["using ::Vantrel::Generated::ControlRow;", "using ::Vantrel::Generated::ElementRef;",
         "using ::Vantrel::Generated::MarkupRow;", ""]) + [
             "// The rows of one group of types, each list in the table's order.",
             "struct RowsSource {",
             "    std::string_view Subject;",
             "    std::span<const MarkupRow> Markup;",
             "    std::span<const InspectableProperty> Inspector;",
             "};", "",
             "namespace Types {"]
    for t in extern_types(table):
        lines.append("inline constexpr const TypeDescriptor& %s = %s;" % (t.name, t.extern))
    for t in built_types(table):
        lines.append("extern const TypeDescriptor %s;" % t.name)
    for e in table.enums:
        lines.append("extern const TypeDescriptor %s;" % e[0])
    for var in value_descriptors(table, False):
        lines.append("extern const TypeDescriptor %s;" % var)
    lines += ["} // namespace Types", ""]
    for g in table.groups:
        if not g.pending:
            lines.append("extern const RowsSource Rows%s;" % g.subject)
    lines += ["", "} // namespace %s" % table.namespace, "",
              "// The .NET names of the element and item classes, as objects holding them report them.",
              ]
    scopes = {}
    for t in built_types(table):
        scopes.setdefault("::".join(scope_of(t.header)), []).append(t.name)
    for scope in sorted(scopes):
        lines.append("namespace %s {" % scope)
        for name in scopes[scope]:
            lines.append("class %s;" % name)
        lines += ["} // namespace %s" % scope, ""]
    for t in built_types(table):
        if t.name != "UiElement":
            lines.append('VT_TYPE_NAME_AS(%s, "%s")' % (cpp_class(table, t.name), dotnet_class(table, t.name)))
    lines += ["", "namespace %s {" % table.namespace, "",
              "std::span<const ControlRow> GeneratedControls();",
              "std::span<const ItemFactory> GeneratedItemFactories();",
              "std::vector<EnumValueList> GeneratedEnumValues();",
              "std::span<const TypeHandle> GeneratedTypes();",
              "std::span<const RowsSource* const> GeneratedSources();",
              "", "} // namespace %s" % table.namespace, ""]
    return "\n".join(lines)


def descriptor_line(var, name, full, base, kind, item, optional, cpp):
    return ('constinit const TypeDescriptor %s{%s, %s, %s, TypeKind::%s, %s, %s, %s};'
            % (var, cstring(name), cstring(full), "&" + base if base else "nullptr", kind,
               "&" + item if item else "nullptr", "true" if optional else "false",
               "&typeid(%s)" % cpp if cpp else "nullptr"))


def write_descriptors(table):
    """One constant descriptor per type; the element and item classes give theirs their typeid."""
    lines = ["namespace %s::Types {" % table.namespace, ""]
    for t in built_types(table):
        kind = "Element" if t.kind == "element" else "Item"
        base = table.types[t.base].extern if t.base and table.types[t.base].extern else t.base
        lines.append(descriptor_line(t.name, t.name, dotnet_class(table, t.name), base, kind, None, False,
                                     cpp_class(table, t.name)))
    for e in table.enums:
        lines.append(descriptor_line(e[0], e[0], full_name(table, e[0]), None, "Enum", None, False, None))
    for var, (name, full, kind, item, optional) in value_descriptors(table, False).items():
        lines.append(descriptor_line(var, name, full, None, kind, item, optional, None))
    lines += ["", "} // namespace %s::Types" % table.namespace, ""]
    return lines


def write_controls_source(table):
    src = os.path.basename(table.path)
    built = built_types(table)
    headers = sorted({t.header for t in built} | {e[2] for e in built_enums(table)})
    items = sorted((t for t in built if t.kind == "item"), key=lambda t: t.name)
    descriptors = write_descriptors(table)
    lines = [BANNER % src, "#include <cstdint>", "#include <memory>", "#include <typeinfo>", "#include <vector>", ""] + \
        [include_line(h) for h in headers] + [
        '#include "%s"' % types_header_path(table), ""] + descriptors + [
        "namespace %s {" % table.namespace, "", "namespace {", "",
        "template <class E> std::vector<vt::Object> EnumObjects(int32_t count) {",
        "    std::vector<vt::Object> values;",
        "    values.reserve(static_cast<size_t>(count));",
        "    for (int32_t value = 0; value < count; ++value)",
        "        values.emplace_back(static_cast<E>(value));",
        "    return values;",
        "}", ""]
    for name, pending, _, _ in table.controls:
        if not pending:
            lines.append("ElementRef Make%s() { return std::make_shared<%s>(); }" % (name, cpp_class(table, name)))
    lines.append("")
    for t in items:
        lines.append("vt::Object Make%s() {" % t.name)
        lines.append("    auto item = std::make_shared<%s>();" % cpp_class(table, t.name))
        if t.init:
            lines.append("    " + t.init)
        lines.append("    return vt::Object(std::move(item));")
        lines.append("}")
    built_controls = [c for c in table.controls if not c[1]]
    if built_controls:
        lines += ["", "constinit const ControlRow kControls[] = {"]
        for name, _, _, _ in built_controls:
            lines.append("    {%s, &Types::%s, &Make%s}," % (cstring(name), name, name))
        lines += ["};"]
    lines += [""]
    if items:
        lines += ["constinit const ItemFactory kItemFactories[] = {"]
        for t in items:
            lines.append("    {&Types::%s, &Make%s}," % (t.name, t.name))
        lines += ["};", ""]
    lines += ["constinit const TypeHandle kTypes[] = {"]
    for t in built:
        lines.append("    &Types::%s," % t.name)
    for e in table.enums:
        lines.append("    &Types::%s," % e[0])
    lines += ["};", "", "constinit const RowsSource* const kSources[] = {"]
    for g in table.groups:
        if not g.pending:
            lines.append("    &Rows%s," % g.subject)
    lines += ["};", "", "} // namespace", "",
              "std::span<const ControlRow> GeneratedControls() { return %s; }"
              % ("kControls" if built_controls else "{}"),
              "std::span<const ItemFactory> GeneratedItemFactories() { return %s; }"
              % ("kItemFactories" if items else "{}"),
              "std::span<const TypeHandle> GeneratedTypes() { return kTypes; }",
              "std::span<const RowsSource* const> GeneratedSources() { return kSources; }", "",
              "std::vector<EnumValueList> GeneratedEnumValues() {",
              "    std::vector<EnumValueList> lists;"]
    lines.append("    lists.reserve(%d);" % len(built_enums(table)))
    for name, pending, header, members, _ in table.enums:
        if pending:
            continue
        # Members take the values 0, 1, 2 ... in declaration order; the first and last name them.
        cpp = cpp_class(table, name)
        lines.append("    static_assert(static_cast<int32_t>(%s::%s) == 0 && static_cast<int32_t>(%s::%s) == %d);"
                     % (cpp, members[0], cpp, members[-1], len(members) - 1))
        lines.append("    lists.push_back({&Types::%s, EnumObjects<%s>(%d)});" % (name, cpp, len(members)))
    lines += ["    return lists;", "}", "", "} // namespace %s" % table.namespace, ""]
    return "\n".join(lines)


def write_rows_source(table, group):
    src = os.path.basename(table.path)
    # The group's own types, and those its members hold, so every value crosses as a complete type.
    headers = {t.header for t in group.types}
    for t in group.types:
        for m in t.members:
            for n in names_in(m.vtype):
                if n in table.types and not table.types[n].group.pending:
                    headers.add(table.types[n].header)
                elif n in table.value_headers:
                    headers.add(table.value_headers[n])
    headers = sorted(headers)
    lines = [BANNER % src, "#include <memory>", "#include <optional>", "#include <string_view>",
             "#include <type_traits>", "#include <utility>", ""] + [include_line(h) for h in headers] + [
        '#include "Catalogue/CatalogueAccess.h"',
        '#include "%s"' % types_header_path(table), "",
        "namespace %s {" % table.namespace, "", "namespace {", "",
        "using namespace std::string_view_literals;", ""]
    for t in group.types:
        cls = cpp_class(table, t.name)
        for m in t.members:
            key = "%s_%s" % (t.name, m.name)
            if t.fields:
                read = m.get or "e.%s" % m.name
                write = m.set or "e.%s = std::move(v);" % m.name
            else:
                read = m.get or "e.%s()" % m.name
                write = m.set or "e.Set%s(std::move(v));" % m.name
            exp = m.cpp or expected(table, m.vtype)
            lines += [
                "decltype(auto) Read%s(%s& e) { return (%s); }" % (key, cls, read),
                "struct %s {" % key,
                "    static decltype(auto) Read(%s& e) { return Read%s(e); }" % (cls, key),
                "    using Member = std::remove_cvref_t<decltype(Read%s(std::declval<%s&>()))>;" % (key, cls),
                "    static_assert(Catalogue::Fits<%s, Member>, %s);"
                % (exp, cstring("%s.%s does not hold a %s" % (t.name, m.name, notation(m.vtype)))),
            ]
            if m.markup == "collection":
                lines += [
                    "    static_assert(Catalogue::IsLiveList<decltype(Read%s(std::declval<%s&>()))>, %s);"
                    % (key, cls, cstring("%s.%s is not a list the element hands out to be filled" % (t.name, m.name)))]
            lines += [
                "    static vt::Object Get(const std::shared_ptr<%s>& self) {" % cls,
                "        auto& e = Catalogue::Present(self);",
                "        return Catalogue::Out(self, Read(e));",
                "    }"]
            if m.inspector == "rw" or m.markup == "scalar":
                lines += [
                    "    static void Set(const std::shared_ptr<%s>& self, const vt::Object& value) {" % cls,
                    "        auto v = Catalogue::In<Member>(value);",
                    "        auto& e = Catalogue::Present(self);",
                    "        %s" % write,
                    "    }"]
            lines += ["};", ""]
    markup = markup_order([m for t in group.types for m in t.members])
    if markup:
        lines += ["constinit const MarkupRow kMarkup[] = {"]
    for m in markup:
        t = m.owner
        key = "%s_%s" % (t.name, m.name)
        cls = cpp_class(table, t.name)
        setter = ("&Catalogue::MarkupSet<%s, &%s::Set, &Types::%s>" % (cls, key, t.name)
                  if m.markup == "scalar" else "nullptr")
        lines.append("    {&Types::%s, %s, &Types::%s, %s, %s, &Catalogue::MarkupGet<%s, &%s::Get, &Types::%s>, %s},"
                     % (t.name, cstring(m.name), descriptor_var(table, m.vtype),
                        "true" if m.markup == "scalar" else "false",
                        cstring(m.description) + "sv" if m.description is not None else "std::nullopt",
                        cls, key, t.name, setter))
    if markup:
        lines += ["};", ""]
    lines += ["constinit const InspectableProperty kInspector[] = {"]
    for t in sorted(group.types, key=lambda t: t.name):
        cls = cpp_class(table, t.name)
        for m in t.members:
            key = "%s_%s" % (t.name, m.name)
            setter = ("&Catalogue::InspectSet<%s, &%s::Set, &Types::%s>" % (cls, key, t.name)
                      if m.inspector == "rw" else "nullptr")
            lines.append("    InspectableProperty(&Types::%s, %s, &Types::%s, %s, &Catalogue::InspectGet<%s, &%s::Get, &Types::%s>, %s),"
                         % (t.name, cstring(m.name), descriptor_var(table, m.vtype),
                            cstring(m.description) + "sv" if m.description is not None else "std::nullopt",
                            cls, key, t.name, setter))
    lines += ["};", "", "} // namespace", "",
              "constinit const RowsSource Rows%s{%s, %s, kInspector};"
              % (group.subject, cstring(group.subject), "kMarkup" if markup else "{}"),
              "", "} // namespace %s" % table.namespace, ""]
    return "\n".join(lines)


def outputs(table, outdir):
    files = {
        os.path.join(outdir, "include", *types_header_path(table).split("/")): lambda: write_types_header(table),
        os.path.join(outdir, "src", controls_source_name(table)): lambda: write_controls_source(table),
    }
    for g in table.groups:
        if not g.pending:
            files[os.path.join(outdir, "src", "ControlRows%s.cpp" % g.subject)] = \
                (lambda g=g: write_rows_source(table, g))
    return files


def load(path):
    return read_table(path, TableError, parse)


def main(argv):
    return run(argv, "cataloguegen", load, TableError, outputs)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
