#!/usr/bin/env python3
"""Writes a module's port interfaces, their relay clients, the module's JSON registry and the
registration of the clients from one table of ports and operations.

    relaygen.py TABLE OUTDIR                    write the files (only those whose text changed) and a stamp
    relaygen.py --list TABLE OUTDIR             print the files it would write, separated by ";"
    relaygen.py --serve [--list] TABLE OUTDIR   the same for the install's side of the ports: one handler
                                                interface and one dispatch entry per port

The table is the one place where a port's operations are listed; see README.md beside this script for
its grammar. Errors name the table's file and line and end the run with exit code 1.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from generated_files import read_table, run  # noqa: E402

GENERATOR = "tools/relaygen/relaygen.py"

# Scalar type words and the C++ type each one becomes.
SCALARS = {
    "text": "std::string",
    "boolean": "bool",
    "integer": "int32_t",
    "long": "int64_t",
    "decimal": "vt::Decimal",
    "double": "double",
    "date": "vt::DateOnly",
    "time": "vt::TimeOnly",
    "instant": "vt::DateTimeOffset",
}
# Scalar words the registry declares only when the table uses them.
USED_SCALARS = {
    "timespan": "vt::TimeSpan",
}
WORDS = dict(SCALARS, **USED_SCALARS)

IDENTIFIER = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
QUALIFIED = re.compile(r"^(::)?[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$")
# A C++ type that may be an instance of a class template: Outcome<ns::Offset>, Pair<A, B>.
TEMPLATE_ARGUMENT = r"(::)?[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*"
INSTANCE = re.compile(r"^%s<\s*%s(\s*,\s*%s)*\s*>$" % (TEMPLATE_ARGUMENT, TEMPLATE_ARGUMENT, TEMPLATE_ARGUMENT))
CONTRACT = re.compile(r"^[0-9a-f]{16}$")
NO_CONTRACT = "none"
OPERATION = re.compile(r"^(\S+)\s+(\S+)\s*\((.*)\)\s*->\s*(.+)$")
# Parameter names that would clash with the generated code or C++ itself.
RESERVED = {"cancellation", "args", "types", "relay", "caller", "this", "class", "new", "delete", "default",
            "namespace", "template", "operator", "return", "void", "int", "bool", "double", "long",
            "auto", "const", "enum", "struct", "union", "register", "case", "switch", "for", "while",
            "do", "if", "else", "break", "continue", "goto", "try", "catch", "throw", "public",
            "private", "protected", "virtual", "static", "extern", "friend", "inline", "using",
            "typename", "typedef", "sizeof", "volatile", "mutable", "explicit", "export", "char",
            "float", "short", "signed", "unsigned", "true", "false", "nullptr", "and", "or", "not"}


class TableError(Exception):
    pass


class Type:
    """A parsed type word: a scalar, a declared type, optional X, list<X> or map<K, V>."""

    def __init__(self, kind, name=None, args=()):
        self.kind = kind  # "scalar", "named", "optional", "list", "map"
        self.name = name
        self.args = tuple(args)

    def key(self):
        return (self.kind, self.name, tuple(a.key() for a in self.args))

    def __eq__(self, other):
        return isinstance(other, Type) and self.key() == other.key()

    def __hash__(self):
        return hash(self.key())

    def cpp(self, table):
        if self.kind == "scalar":
            return WORDS[self.name]
        if self.kind == "named":
            cpp = table.types[self.name].cpp
            # Types of the table's own namespace read better unqualified.
            own = table.namespace + "::"
            return cpp[len(own):] if cpp.startswith(own) and "::" not in cpp[len(own):] else cpp
        if self.kind == "optional":
            return "std::optional<%s>" % self.args[0].cpp(table)
        if self.kind == "list":
            return "vt::ReadOnlyList<%s>" % self.args[0].cpp(table)
        return "vt::ReadOnlyMap<%s, %s>" % (self.args[0].cpp(table), self.args[1].cpp(table))

    def parts(self):
        """This type and every type inside it, inner types first."""
        for arg in self.args:
            yield from arg.parts()
        yield self

    def named(self):
        return [p.name for p in self.parts() if p.kind == "named"]

    def text(self):
        if self.kind in ("scalar", "named"):
            return self.name
        if self.kind == "optional":
            return self.args[0].text() + "?"
        if self.kind == "list":
            return "list<%s>" % self.args[0].text()
        return "map<%s, %s>" % (self.args[0].text(), self.args[1].text())


def split_top_level(text, where):
    """Splits at commas that are not inside angle brackets."""
    parts, depth, current = [], 0, ""
    for ch in text:
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
            if depth < 0:
                raise TableError("%s: a '>' closes nothing in '%s'." % (where, text))
        if ch == "," and depth == 0:
            parts.append(current.strip())
            current = ""
        else:
            current += ch
    if depth != 0:
        raise TableError("%s: a '<' is not closed in '%s'." % (where, text))
    if current.strip() or parts:
        parts.append(current.strip())
    return parts


def parse_type(text, table, where, depth=0):
    text = text.strip()
    if depth > 16:
        raise TableError("%s: the type '%s' nests more than 16 levels." % (where, text))
    if not text:
        raise TableError("%s: a type is missing." % where)
    if text.endswith("?"):
        inner = parse_type(text[:-1], table, where, depth + 1)
        if inner.kind == "optional":
            raise TableError("%s: the type '%s' is optional twice." % (where, text))
        return Type("optional", args=[inner])
    match = re.match(r"^(list|map)\s*<(.*)>$", text)
    if match:
        args = split_top_level(match.group(2), where)
        if match.group(1) == "list":
            if len(args) != 1:
                raise TableError("%s: list<...> takes one type, not '%s'." % (where, text))
            return Type("list", args=[parse_type(args[0], table, where, depth + 1)])
        if len(args) != 2:
            raise TableError("%s: map<...> takes a key type and a value type, not '%s'." % (where, text))
        key = parse_type(args[0], table, where, depth + 1)
        if not (key.kind == "scalar" and key.name == "text") and key.kind != "named":
            raise TableError("%s: a map key is text or a declared enum, not '%s'." % (where, args[0]))
        return Type("map", args=[key, parse_type(args[1], table, where, depth + 1)])
    if "<" in text or ">" in text:
        raise TableError("%s: the type '%s' has unbalanced '<' and '>'." % (where, text))
    if text in WORDS:
        return Type("scalar", name=text)
    if text in table.types:
        return Type("named", name=text)
    raise TableError("%s: the type '%s' is neither a type word nor declared with 'type'." % (where, text))


class Declared:
    def __init__(self, name, cpp, header):
        self.name, self.cpp, self.header = name, cpp, header


class Operation:
    def __init__(self, name, contract, params, result, line):
        self.name, self.contract, self.params, self.result, self.line = name, contract, params, result, line


# The install roles an operation may need, as the install names them.
ROLES = ("User", "Admin")


class Port:
    def __init__(self, name, maps, line, requires=None):
        self.name, self.maps, self.line = name, maps, line
        # The role the install demands of a caller; None: the table's.
        self.requires = requires
        self.operations = []

    @property
    def client(self):
        return self.name[1:] + "RelayClient"

    def distinct_types(self):
        """Every distinct type of the operations, in the order of first use."""
        seen = []
        for op in self.operations:
            for _, t in op.params:
                if t not in seen:
                    seen.append(t)
            if op.result is not None and op.result not in seen:
                seen.append(op.result)
        return seen


class Table:
    def __init__(self, path):
        self.path = path
        self.module = None
        self.namespace = None
        self.headers = None
        self.registry = None
        self.options = None  # (qualified function, header)
        self.registration = None  # (class, function)
        self.order = "ordinal"  # registration order: "ordinal" (port names) or "table" (as listed)
        self.requires = "User"  # the role every port needs unless its own line names another
        self.caller = False  # whether the install's handlers are given the caller
        self.exceptions = {}
        self.types = {}
        self.wire = []
        self.ports = []

    def where(self, line):
        return "%s:%d" % (self.path, line)

    def required(self, port):
        return port.requires or self.requires


def parse(path, text):
    table = Table(path)
    port = None
    header_keys = {}
    for number, raw in enumerate(text.splitlines(), 1):
        where = table.where(number)
        line = raw.split("#", 1)[0].rstrip()
        if not line.strip():
            continue
        indented = line[0] in " \t"
        words = line.split()
        if indented:
            if port is None:
                raise TableError("%s: an operation must follow a 'port' line." % where)
            port.operations.append(parse_operation(line.strip(), table, port, where, number))
            continue
        keyword = words[0]
        if keyword == "order":
            if port is not None:
                raise TableError("%s: 'order' belongs before the first port." % where)
            if len(words) != 2 or words[1] not in ("ordinal", "table"):
                raise TableError("%s: 'order' is 'ordinal' or 'table'." % where)
            table.order = words[1]
            continue
        if keyword in ("requires", "caller"):
            if port is not None:
                raise TableError("%s: '%s' belongs before the first port." % (where, keyword))
            if keyword == "caller":
                if len(words) != 1:
                    raise TableError("%s: 'caller' takes no value." % where)
                table.caller = True
            else:
                table.requires = parse_role(words[1:], where)
            continue
        if keyword in ("module", "namespace", "headers", "registry", "options", "registration"):
            if port is not None:
                raise TableError("%s: '%s' belongs before the first port." % (where, keyword))
            if keyword in header_keys:
                raise TableError("%s: '%s' is given twice (first on line %d)." % (where, keyword, header_keys[keyword]))
            header_keys[keyword] = number
            expected = {"module": 2, "namespace": 2, "headers": 2, "registry": 2, "options": 3, "registration": 3}[keyword]
            if len(words) != expected:
                raise TableError("%s: '%s' takes %d value(s)." % (where, keyword, expected - 1))
            if keyword == "module":
                if not re.match(r"^[a-z][a-z0-9-]*$", words[1]):
                    raise TableError("%s: the module key '%s' is not lower-case letters, digits and '-'." % (where, words[1]))
                table.module = words[1]
            elif keyword == "namespace":
                if not QUALIFIED.match(words[1]) or words[1].startswith("::"):
                    raise TableError("%s: '%s' is not a C++ namespace." % (where, words[1]))
                table.namespace = words[1]
            elif keyword == "headers":
                if not re.match(r"^[A-Z][A-Za-z0-9]*(/[A-Z][A-Za-z0-9]*)*$", words[1]):
                    raise TableError("%s: the headers folder '%s' is not capitalised names joined by '/'." % (where, words[1]))
                table.headers = words[1]
            elif keyword == "registry":
                check_identifier(words[1], where)
                table.registry = words[1]
            elif keyword == "options":
                check_qualified(words[1], where)
                table.options = (words[1], words[2])
            else:
                check_identifier(words[1], where)
                check_identifier(words[2], where)
                table.registration = (words[1], words[2])
        elif keyword in ("type", "exception"):
            if len(words) != 4:
                raise TableError("%s: '%s' takes a name, its C++ type and its header." % (where, keyword))
            name, cpp, header = words[1:]
            check_identifier(name, where)
            if keyword == "type" and INSTANCE.match(cpp):
                pass  # an alias of one instance of a class template (a generic record)
            else:
                check_qualified(cpp, where)
            if name in WORDS or name in ("list", "map"):
                raise TableError("%s: '%s' is a type word and cannot be declared." % (where, name))
            target = table.types if keyword == "type" else table.exceptions
            if name in target:
                raise TableError("%s: the %s '%s' is declared twice." % (where, keyword, name))
            target[name] = Declared(name, cpp, header)
        elif keyword == "wire":
            table.wire.append(parse_type(line.strip()[len("wire"):], table, where))
        elif keyword == "port":
            port = parse_port(words, table, where, number)
            table.ports.append(port)
        else:
            raise TableError("%s: '%s' is not a keyword of the table." % (where, keyword))
    for keyword in ("module", "namespace", "registry", "options", "registration"):
        if keyword not in header_keys:
            raise TableError("%s: the table names no '%s'." % (path, keyword))
    return table


def check_identifier(name, where):
    if not IDENTIFIER.match(name):
        raise TableError("%s: '%s' is not a C++ identifier." % (where, name))


def check_qualified(name, where):
    if not QUALIFIED.match(name):
        raise TableError("%s: '%s' is not a C++ name." % (where, name))


def parse_port(words, table, where, number):
    if len(words) < 2:
        raise TableError("%s: 'port' needs the port's name." % where)
    name = words[1]
    check_identifier(name, where)
    if not re.match(r"^I[A-Z]", name):
        raise TableError("%s: the port name '%s' does not begin with I and a capital." % (where, name))
    for other in table.ports:
        if other.name == name:
            raise TableError("%s: the port '%s' is listed twice (first on line %d)." % (where, name, other.line))
    maps = []
    rest = words[2:]
    requires = None
    if rest and rest[0] == "requires":
        requires = parse_role(rest[1:2], where)
        rest = rest[2:]
    if rest:
        if rest[0] != "maps" or len(rest) < 2:
            raise TableError("%s: after the port's name only 'requires' and a role, then 'maps' and exception names may follow." % where)
        for exception in " ".join(rest[1:]).replace(",", " ").split():
            if exception not in table.exceptions:
                raise TableError("%s: the exception '%s' is not declared with 'exception'." % (where, exception))
            if exception in maps:
                raise TableError("%s: the exception '%s' is mapped twice." % (where, exception))
            maps.append(exception)
    return Port(name, maps, number, requires)


def parse_role(words, where):
    if len(words) != 1 or words[0] not in ROLES:
        raise TableError("%s: 'requires' names one role: %s." % (where, " or ".join(ROLES)))
    return words[0]


def parse_operation(text, table, port, where, number):
    match = OPERATION.match(text)
    if not match:
        raise TableError("%s: an operation reads 'NameAsync contract (name: type, ...) -> result'." % where)
    name, contract, params_text, result_text = match.groups()
    check_identifier(name, where)
    if not name.endswith("Async") or len(name) <= len("Async"):
        raise TableError("%s: the operation name '%s' does not end in Async." % (where, name))
    for other in port.operations:
        if other.name == name:
            raise TableError("%s: the operation '%s.%s' is listed twice (first on line %d)." % (where, port.name, name, other.line))
    if contract == NO_CONTRACT:
        # A port that predates contract ids: its calls carry none, and the install takes them without.
        contract = ""
    elif not CONTRACT.match(contract):
        raise TableError("%s: the contract id '%s' of %s is not 16 lower-case hexadecimal digits or '%s'." % (where, contract, name, NO_CONTRACT))
    params = []
    for param in split_top_level(params_text, where):
        if ":" not in param:
            raise TableError("%s: the parameter '%s' of %s reads 'name: type'." % (where, param, name))
        pname, ptype = param.split(":", 1)
        pname = pname.strip()
        check_identifier(pname, where)
        if pname in RESERVED:
            raise TableError("%s: the parameter name '%s' of %s is reserved in the generated code." % (where, pname, name))
        if any(pname == p for p, _ in params):
            raise TableError("%s: the parameter '%s' of %s is listed twice." % (where, pname, name))
        params.append((pname, parse_type(ptype, table, where)))
    result_text = result_text.strip()
    result = None if result_text == "void" else parse_type(result_text, table, where)
    return Operation(name, contract, params, result, number)


# ---------------------------------------------------------------------------------------------------
# Writing


def banner(table):
    return ("// Generated by %s from %s.\n// Change the table or the generator, never this file.\n"
            % (GENERATOR, os.path.basename(table.path)))


def ns_dir(table):
    """The folder the generated headers are included from: the table's 'headers' line, or else its
    namespace under its library's prefix (Vantrel::Ziverur::Application gives Ziverur/Application)."""
    if table.headers:
        return table.headers
    parts = table.namespace.split("::")
    return "/".join(parts[1:] if parts[0] == "Vantrel" and len(parts) > 1 else parts)


def include_line(header):
    return '#include "%s"' % header


def type_headers(table, types):
    headers = []
    for t in types:
        for name in t.named():
            header = table.types[name].header
            if header not in headers:
                headers.append(header)
    return sorted(headers)


STD_HEADERS = ["<cstdint>", "<optional>", "<string>"]
VT_HEADERS = ['"vt/cancellation.h"', '"vt/collections.h"', '"vt/date_only.h"', '"vt/datetime.h"',
              '"vt/decimal.h"', '"vt/task.h"']


def signature(head, table, op, with_default, tail, indent):
    """A declaration or definition head, its parameters wrapped one a line past 110 columns."""
    params = ["%s %s" % (t.cpp(table), n) for n, t in op.params]
    params.append("vt::CancellationToken cancellation" + (" = {}" if with_default else ""))
    line = "%s%s(%s)%s" % (indent, head, ", ".join(params), tail)
    if len(line) <= 110:
        return [line]
    lines = ["%s%s(" % (indent, head)]
    lines += ["%s        %s," % (indent, param) for param in params[:-1]]
    lines.append("%s        %s)%s" % (indent, params[-1], tail))
    return lines


def task_type(table, op):
    return "vt::Task<>" if op.result is None else "vt::Task<%s>" % op.result.cpp(table)


def full_name(table, name):
    return table.namespace.replace("::", ".") + "." + name


def write_interface(table, port):
    types = [t for op in port.operations for _, t in op.params] + [op.result for op in port.operations if op.result]
    out = ["#pragma once", "", banner(table)]
    for header in STD_HEADERS:
        out.append("#include %s" % header)
    out.append("#include <string_view>")
    out.append("")
    for header in VT_HEADERS:
        out.append("#include %s" % header)
    if type_headers(table, types):
        out.append("")
    for header in type_headers(table, types):
        out.append(include_line(header))
    out += ["", "namespace %s {" % table.namespace, ""]
    if not port.operations:
        out.append("// No operation of this port is settled yet; its relay client holds the relay and waits.")
    out.append("class %s {" % port.name)
    out.append("public:")
    out.append('    static constexpr std::string_view FullName = "%s";' % full_name(table, port.name))
    out.append("")
    out.append("    virtual ~%s() = default;" % port.name)
    for op in port.operations:
        out += signature("virtual %s %s" % (task_type(table, op), op.name), table, op, True, " = 0;", "    ")
    out += ["};", "", "} // namespace %s" % table.namespace, ""]
    return "\n".join(out)


def contract_ids(port):
    """The lines of a class's `Contract` member: each operation's contract id, as its calls name it,
    so that a caller of the install names an operation's form without writing its id again."""
    if not port.operations:
        return []
    out = ["    // The contract id each operation's calls carry (empty: none).", "    struct Contract {"]
    for op in port.operations:
        out.append('        static constexpr std::string_view %s = "%s";' % (op.name, op.contract))
    out += ["    };", ""]
    return out


def write_client_header(table, port):
    out = ["#pragma once", "", banner(table)]
    out.append("#include <memory>")
    out.append("#include <string_view>")
    out.append("")
    out.append(include_line("Application/Relay/RelayClient.h"))
    out.append(include_line("%s/%s.h" % (ns_dir(table), port.name)))
    out += ["", "namespace %s {" % table.namespace, ""]
    out.append("// Serves %s over the relay: each operation is one call, module \"%s\"." % (port.name, table.module))
    out.append("class %s final : public %s {" % (port.client, port.name))
    out.append("public:")
    out += contract_ids(port)
    out.append("    // A missing relay client throws ArgumentNullException (\"relay\").")
    out.append("    explicit %s(std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay);" % port.client)
    out.append("")
    for op in port.operations:
        out += signature("%s %s" % (task_type(table, op), op.name), table, op, True, " override;", "    ")
    if port.operations:
        out.append("")
    out.append("private:")
    out.append("    std::shared_ptr<Vantrel::Application::Relay::RelayClient> m_relay;")
    out += ["};", "", "} // namespace %s" % table.namespace, ""]
    return "\n".join(out)


def write_client_source(table, port):
    out = [banner(table)]
    out.append(include_line("%s/%s.h" % (ns_dir(table), port.client)))
    out.append("")
    if port.operations:
        out.append(include_line("%s/%s.h" % (ns_dir(table), table.registry)))
        out.append(include_line("Application/Relay/RelayArgs.h"))
        # vt/exception.h is included below in any case.
        headers = sorted({table.exceptions[e].header for e in port.maps} - {"vt/exception.h"})
        for header in headers:
            out.append(include_line(header))
        out.append("")
    out.append('#include "vt/exception.h"')
    out.append("")
    out.append("#include <utility>")
    out += ["", "namespace %s {" % table.namespace, ""]
    types = port.distinct_types()
    if port.operations:
        out.append("namespace {")
        out.append("")
        out.append("using Vantrel::Application::Relay::JsonTypeInfo;")
        out.append("using Vantrel::Application::Relay::RefusalMapper;")
        out.append("using Vantrel::Application::Relay::RelayArgs;")
        out.append("using Vantrel::Application::Relay::RelayJsonTypes;")
        out.append("")
        out.append("constexpr const char* Module = \"%s\";" % table.module)
        out.append("constexpr const char* Port = \"%s\";" % port.name)
        out.append("")
        # A port whose operations take and give nothing has no type information to hold (and an unused
        # Types() would not compile warning-free).
        if types:
            out.append("// The type information of every type the operations take or give, in the order of first use;")
            out.append("// taken from the registry once, on the first call, and shared by every instance.")
            out.append("struct ClientTypes {")
            for index, t in enumerate(types):
                out.append("    JsonTypeInfo<%s> T%d;" % (t.cpp(table), index))
            out.append("};")
            out.append("")
            out.append("const ClientTypes& Types() {")
            out.append("    static const ClientTypes types{")
            for index, t in enumerate(types):
                out.append("        RelayJsonTypes::Require<%s>(%s()),  // %s" % (t.cpp(table), table.registry, t.text()))
            out.append("    };")
            out.append("    return types;")
            out.append("}")
            out.append("")
        if port.maps:
            out.append("// Refused faults of these exception types, compared in this order, become the exception itself.")
        else:
            out.append("// This port lets no exception cross the relay: every refusal stays a relay exception.")
        out.append("const RefusalMapper& Refusals() {")
        if port.maps:
            names = ", ".join(table.exceptions[e].cpp for e in port.maps)
            out.append("    static const RefusalMapper mapper = Vantrel::Application::Relay::MapRefusals<%s>();" % names)
        else:
            out.append("    static const RefusalMapper mapper = [](const Vantrel::Application::Relay::RelayFault&) {")
            out.append("        return std::exception_ptr();")
            out.append("    };")
        out.append("    return mapper;")
        out.append("}")
        out.append("")
        out.append("} // namespace")
        out.append("")
    out.append("%s::%s(std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay)" % (port.client, port.client))
    out.append("    : m_relay(std::move(relay)) {")
    out.append('    vt::ArgumentException::ThrowIfNull(m_relay, "relay");')
    out.append("}")
    for op in port.operations:
        out.append("")
        out += signature("%s %s::%s" % (task_type(table, op), port.client, op.name), table, op, False, " {", "")
        # An operation without arguments or result reads no type information.
        if op.params or op.result is not None:
            out.append("    const ClientTypes& types = Types();")
        if op.params:
            out.append("    RelayArgs args;")
            for name, t in op.params:
                out.append('    args.Add("%s", %s, types.T%d);' % (name, name, types.index(t)))
            args = "args.Build()"
        else:
            args = "RelayArgs::Empty()"
        if op.result is None:
            out.append("    return m_relay->InvokeAsync(")
        else:
            out.append("    return m_relay->InvokeAsync<%s>(" % op.result.cpp(table))
        contract = 'std::string("%s")' % op.contract if op.contract else "std::nullopt"
        out.append('        Module, Port, "%s", %s, %s,' % (op.name, contract, args))
        if op.result is None:
            out.append("        Refusals(), std::move(cancellation));")
        else:
            out.append("        types.T%d, Refusals(), std::move(cancellation));" % types.index(op.result))
        out.append("}")
    out += ["", "} // namespace %s" % table.namespace, ""]
    return "\n".join(out)


def registry_types(table):
    """Every type the registry declares: the scalars and their optional forms, the declared types and
    their optional forms, the 'wire' types and every type an operation uses, each once, in that order."""
    types = []

    def add(t):
        for part in t.parts():
            if part not in types:
                types.append(part)

    for word in SCALARS:
        add(Type("scalar", name=word))
        add(Type("optional", args=[Type("scalar", name=word)]))
    used = [t for port in table.ports for op_type in port.distinct_types() for t in op_type.parts()]
    used += [t for wired in table.wire for t in wired.parts()]
    for word in USED_SCALARS:
        if Type("scalar", name=word) in used:
            add(Type("scalar", name=word))
            add(Type("optional", args=[Type("scalar", name=word)]))
    for name in table.types:
        add(Type("named", name=name))
        add(Type("optional", args=[Type("named", name=name)]))
    for t in table.wire:
        add(t)
    for port in table.ports:
        for t in port.distinct_types():
            add(t)
    return types


def write_registry_header(table):
    types = registry_types(table)
    out = ["#pragma once", "", banner(table)]
    for header in STD_HEADERS:
        out.append("#include %s" % header)
    out.append("")
    out.append(include_line("Application/Relay/RelayJsonTypes.h"))
    out.append("")
    for header in VT_HEADERS:
        if header not in ('"vt/cancellation.h"', '"vt/task.h"'):
            out.append("#include %s" % header)
    out.append("")
    for header in type_headers(table, types):
        out.append(include_line(header))
    out += ["", "namespace %s {" % table.namespace, ""]
    out.append("// Every type that crosses the relay in this module's calls. Asking it for a type it does not")
    out.append("// declare fails the asking client's first use.")
    out.append("using %sContext = Vantrel::Application::Relay::RelayJsonContext<" % table.registry)
    for index, t in enumerate(types):
        sep = "," if index + 1 < len(types) else ">;"
        out.append("    %s%s" % (t.cpp(table), sep))
    out.append("")
    out.append("// The one shared registry, over the module's JSON options.")
    out.append("const %sContext& %s();" % (table.registry, table.registry))
    out += ["", "} // namespace %s" % table.namespace, ""]
    return "\n".join(out)


def write_registry_source(table):
    out = [banner(table)]
    out.append(include_line("%s/%s.h" % (ns_dir(table), table.registry)))
    out.append(include_line(table.options[1]))
    out += ["", "namespace %s {" % table.namespace, ""]
    out.append("const %sContext& %s() {" % (table.registry, table.registry))
    out.append('    static const %sContext registry("%s", %s());' % (table.registry, table.registry, table.options[0]))
    out.append("    return registry;")
    out.append("}")
    out += ["", "} // namespace %s" % table.namespace, ""]
    return "\n".join(out)


def sorted_ports(table):
    # Ordinal order of the port names (code points, as Python compares strings), or the table's own
    # order where the table fixes one.
    if table.order == "table":
        return list(table.ports)
    return sorted(table.ports, key=lambda p: p.name)


def write_registration_header(table):
    cls, fn = table.registration
    out = ["#pragma once", "", banner(table)]
    out.append("#include <memory>")
    out.append("#include <string_view>")
    out.append("#include <vector>")
    out.append("")
    out.append(include_line("Application/Relay/RelayClient.h"))
    out.append("")
    out.append('#include "vt/services.h"')
    out += ["", "namespace %s {" % table.namespace, ""]
    out.append("class %s final {" % cls)
    out.append("public:")
    out.append("    %s() = delete;" % cls)
    out.append("")
    out.append("    // Registers one relay client per port (%d ports), each a singleton instance under its port's"
               % len(table.ports))
    out.append("    // interface, in %s; a second call adds a second set. A missing"
               % ("ordinal order of the port names" if table.order == "ordinal" else "the order of the ports table"))
    out.append("    // relay client throws ArgumentNullException (\"relay\").")
    out.append("    static vt::ServiceCollection& %s(vt::ServiceCollection& services," % fn)
    out.append("                                     std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay);")
    out.append("")
    out.append("    // The port names in the order in which they are registered.")
    out.append("    static const std::vector<std::string_view>& PortNames();")
    out += ["};", "", "} // namespace %s" % table.namespace, ""]
    return "\n".join(out)


def write_registration_source(table):
    cls, fn = table.registration
    ports = sorted_ports(table)
    out = [banner(table)]
    out.append(include_line("%s/%s.h" % (ns_dir(table), cls)))
    out.append("")
    for port in ports:
        out.append(include_line("%s/%s.h" % (ns_dir(table), port.client)))
    out.append("")
    out.append('#include "vt/exception.h"')
    out += ["", "namespace %s {" % table.namespace, ""]
    out.append("vt::ServiceCollection& %s::%s(vt::ServiceCollection& services," % (cls, fn))
    out.append("    std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay) {")
    out.append('    vt::ArgumentException::ThrowIfNull(relay, "relay");')
    for port in ports:
        out.append("    services.AddSingleton<%s>(std::make_shared<%s>(relay));" % (port.name, port.client))
    out.append("    return services;")
    out.append("}")
    out.append("")
    out.append("const std::vector<std::string_view>& %s::PortNames() {" % cls)
    out.append("    static const std::vector<std::string_view> names{")
    for port in ports:
        out.append('        "%s",' % port.name)
    out.append("    };")
    out.append("    return names;")
    out.append("}")
    out += ["", "} // namespace %s" % table.namespace, ""]
    return "\n".join(out)


def outputs(table, outdir):
    """Every file with its text, keyed by path."""
    inc = os.path.join(outdir, "include", ns_dir(table))
    src = os.path.join(outdir, "src")
    files = {}
    for port in table.ports:
        files[os.path.join(inc, port.name + ".h")] = lambda p=port: write_interface(table, p)
        files[os.path.join(inc, port.client + ".h")] = lambda p=port: write_client_header(table, p)
        files[os.path.join(src, port.client + ".cpp")] = lambda p=port: write_client_source(table, p)
    files[os.path.join(inc, table.registry + ".h")] = lambda: write_registry_header(table)
    files[os.path.join(src, table.registry + ".cpp")] = lambda: write_registry_source(table)
    cls = table.registration[0]
    files[os.path.join(inc, cls + ".h")] = lambda: write_registration_header(table)
    files[os.path.join(src, cls + ".cpp")] = lambda: write_registration_source(table)
    return files


# ---------------------------------------------------------------------------------------------------
# The install's side: what serves the same ports from the same table.

# Where the install's dispatch table and typed answers are declared, and their namespace.
SERVING_HEADER = "Install/RelayDispatch.h"
SERVING_NAMESPACE = "Vantrel::Install"


def handler_name(port):
    return port.name[1:] + "Handler"


def serve_function(port):
    return "Serve" + port.name[1:]


def answer_type(table, op):
    return "void" if op.result is None else "%s::RelayAnswer<%s>" % (SERVING_NAMESPACE, op.result.cpp(table))


def handler_signature(head, table, op, tail, indent):
    """A handler method: the caller first where the table gives it, then the operation's parameters by
    value (the handler may keep or change them), no cancellation (the install answers each call to its
    end)."""
    params = (["const %s::RelayCaller& caller" % SERVING_NAMESPACE] if table.caller else []) + \
        ["%s %s" % (t.cpp(table), n) for n, t in op.params]
    line = "%s%s(%s)%s" % (indent, head, ", ".join(params), tail)
    if len(line) <= 110 or not params:
        return [line]
    lines = ["%s%s(" % (indent, head)]
    lines += ["%s        %s," % (indent, param) for param in params[:-1]]
    lines.append("%s        %s)%s" % (indent, params[-1], tail))
    return lines


def write_handler_header(table, port):
    types = [t for op in port.operations for _, t in op.params] + [op.result for op in port.operations if op.result]
    out = ["#pragma once", "", banner(table)]
    for header in STD_HEADERS + ["<memory>", "<string_view>"]:
        out.append("#include %s" % header)
    out.append("")
    out.append(include_line(SERVING_HEADER))
    out.append("")
    for header in VT_HEADERS:
        if header not in ('"vt/cancellation.h"', '"vt/task.h"'):
            out.append("#include %s" % header)
    if type_headers(table, types):
        out.append("")
    for header in type_headers(table, types):
        out.append(include_line(header))
    out += ["", "namespace %s {" % table.namespace, ""]
    out.append("// The install's side of %s: one method per operation, taking its arguments and giving its" % port.name)
    out.append("// result as the ports table types them. A refusal or fault is thrown as a relay exception.")
    out.append("// Only callers with the role %s reach it%s." % (
        table.required(port), "; each method is given its caller" if table.caller else ""))
    out.append("class %s {" % handler_name(port))
    out.append("public:")
    out.append('    static constexpr std::string_view Port = "%s";' % port.name)
    out.append("")
    out += contract_ids(port)
    out.append("    virtual ~%s() = default;" % handler_name(port))
    for op in port.operations:
        out += handler_signature("virtual %s %s" % (answer_type(table, op), op.name), table, op, " = 0;", "    ")
    out += ["};", ""]
    out.append("// Adds one entry per operation of %s to the dispatch, under its contract id and the role it" % port.name)
    out.append("// needs: the entry reads the call's arguments by name, calls the handler and writes its answer.")
    out.append("// A missing handler throws ArgumentNullException (\"handler\").")
    out.append("void %s(%s::RelayDispatch& dispatch, std::shared_ptr<%s> handler);"
               % (serve_function(port), SERVING_NAMESPACE, handler_name(port)))
    out += ["", "} // namespace %s" % table.namespace, ""]
    return "\n".join(out)


def serve_dir(table):
    """The folder the install's generated headers are included from: under the install's own prefix,
    so that an include line says they belong to the install, not to the module whose ports they serve."""
    return "Install/Serving/" + ns_dir(table)


def write_handler_source(table, port):
    out = [banner(table)]
    out.append(include_line("%s/%s.h" % (serve_dir(table), handler_name(port))))
    out.append("")
    if port.operations:
        out.append(include_line("%s/%s.h" % (ns_dir(table), table.registry)))
        out.append("")
    out.append('#include "vt/exception.h"')
    out.append("")
    out.append("#include <utility>")
    out += ["", "namespace %s {" % table.namespace, ""]
    out.append("void %s(%s::RelayDispatch& dispatch, std::shared_ptr<%s> handler) {"
               % (serve_function(port), SERVING_NAMESPACE, handler_name(port)))
    out.append('    vt::ArgumentException::ThrowIfNull(handler, "handler");')
    if not port.operations:
        out.append("    // No operation of this port is settled yet.")
        out.append("    (void)dispatch;")
    else:
        out.append("    using %s::RelayDispatch;" % SERVING_NAMESPACE)
        out.append("    const vt::json::SerializerOptions& wire = %s().Options();" % table.registry)
    for op in port.operations:
        captures = "handler, &wire" if op.params or op.result is not None else "handler"
        arg = " args" if op.params else ""
        caller = " caller" if table.caller else ""
        out.append('    dispatch.Add("%s", "%s", "%s", %s::InstallRole::%s,'
                   % (port.name, op.name, op.contract, SERVING_NAMESPACE, table.required(port)))
        out.append('                 [%s](const %s::RelayCaller&%s, const vt::json::Value&%s) {'
                   % (captures, SERVING_NAMESPACE, caller, arg))
        for name, t in op.params:
            out.append('        auto %s = RelayDispatch::Arg<%s>(args, "%s", wire);' % (name, t.cpp(table), name))
        given = (["caller"] if table.caller else []) + ["std::move(%s)" % n for n, _ in op.params]
        call = "handler->%s(%s)" % (op.name, ", ".join(given))
        if op.result is None:
            out.append("        %s;" % call)
            out.append("        return RelayDispatch::Done();")
        else:
            out.append("        return RelayDispatch::Answer(%s, wire);" % call)
        out.append("    });")
    out.append("}")
    out += ["", "} // namespace %s" % table.namespace, ""]
    return "\n".join(out)


def serving_outputs(table, outdir):
    """The install's files, keyed by path: per port its handler interface and its dispatch entry. A port
    with no operation yet has nothing to serve and gets neither."""
    inc = os.path.join(outdir, "include", serve_dir(table))
    src = os.path.join(outdir, "src")
    files = {}
    for port in (p for p in table.ports if p.operations):
        files[os.path.join(inc, handler_name(port) + ".h")] = lambda p=port: write_handler_header(table, p)
        files[os.path.join(src, handler_name(port) + ".cpp")] = lambda p=port: write_handler_source(table, p)
    return files


def load(path):
    return read_table(path, TableError, parse)


def main(argv):
    if argv and argv[0] == "--serve":
        return run(argv[1:], "relayserve", load, TableError, serving_outputs)
    return run(argv, "relaygen", load, TableError, outputs)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
