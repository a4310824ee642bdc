#!/usr/bin/env python3
"""Checks the tree's include layout, which the build cannot see by itself:

- every library keeps its public headers under the prefixes that name it (its include folder's
  first folders, a module's two: Ziverur/Application/ for its contracts, Ziverur/Presentation/ for
  its screens, Ziverur/Agents/ for its agent tools), so a reader knows a header's layer from its
  include line;
- every project header is included in quotes, by that prefix (or by its bare name beside the file
  that includes it), and every system or third-party header in angle brackets;
- the tests and benchmarks reach a fixture through an include folder (the shared ones under
  TestSupport/, a program's own below its test folder), never by a path that climbs with "../", and
  only they include TestSupport/;
- a header's own namespace (the last one it opens: those before it declare names of other
  namespaces) is one its include path names, so that the include line tells where its names live:
  Vantrel:: followed by the path's folders, all of them or the first ones, and perhaps the header's
  own name after them (Ziverur/Presentation/X.h in Vantrel::Ziverur::Presentation, Markup/Entity/X.h
  in Vantrel::Markup, Application/ForeignText.h in Vantrel::Application::ForeignText). The toolkit's
  Toolkit/Core/, Toolkit/Controls/, Toolkit/Views/ and Toolkit/Host/ stand for Vantrel itself and
  Toolkit/Maps/ and the geography's Toolkit/Geography/ for Vantrel::Maps (Toolkit/Controls/Charts/X.h
  in Vantrel::Charts), the catalogue's Catalogue/Generated/ for Vantrel::Generated; the tests'
  shared fixtures under TestSupport/ live in Vantrel::Testing or Vantrel::<Library>::Testing. A
  header that opens no Vantrel:: namespace at all is refused with the rest, except one whose names are
  the core's (a vt/ header, or one that only registers type names with the core, VT_TYPE_NAME) or a
  shared fixture whose names are one test program's own (chat_tests). The desktop's Desktop/Identity/
  and Desktop/Settings/ hold the sign-in's and the settings surface's names, Vantrel::Identity and
  Vantrel::Settings, and each chat library's prefix stands for Vantrel::Chat, its Workflows/ for
  Vantrel::Workflows: Chat/Data/ is carrowen_chat_data (chat/data/), Chat/Runtime/ carrowen_chat_runtime
  (chat/runtime/, chat/services/, chat/workflows/), Chat/Workspace/ carrowen_chat (chat/screens/,
  chat/designer/, chat/composition/), so Chat/Runtime/Workflows/Ui/WorkflowGraph.h holds
  Vantrel::Workflows::Ui.

Run from anywhere: check-includes.py [source root]. Prints one line a fault and exits 1 when any."""

import os
import re
import sys

# Each library's include folders, and the prefix its headers sit under.
MODULES = {"ziverur": "Ziverur", "accounting": "Accounting", "communications": "Communications",
           "datafactory": "DataFactory", "monitor": "Monitor", "administration": "Administration"}
# The prefixes below a module's name that each of its layers keeps its headers under
# (modules/<name>/<layer>/.../include/<Name>/<prefix>), and the few a module adds to its contracts.
MODULE_LAYERS = {"contracts": ("Application/",), "application": ("Application/",), "platform": ("Platform/",),
                 "screens": ("Presentation/",), "agents": ("Agents/",)}
MODULE_EXTRAS = {("monitor", "contracts"): ("Storage/",)}
PREFIXES = [
    ("core/include", "vt/"),
    ("gfx/include", "Gfx/"),
    ("toolkit/core/include", "Toolkit/Core/"),
    ("toolkit/controls/include", "Toolkit/Controls/"),
    ("toolkit/views/include", "Toolkit/Views/"),
    ("toolkit/geography/include", "Toolkit/Geography/"),
    ("toolkit/maps/include", "Toolkit/Maps/"),
    ("toolkit/host/include", "Toolkit/Host/"),
    ("toolkit/catalogue/include", "Catalogue/"),
    ("markup/include", "Markup/"),
    ("markup/reveal/include", "Reveal/"),
    ("markup/entity/include", "Markup/Entity/"),
    ("kernel/include", ("Application/", "Settings/", "Identity/")),
    ("kernel/screens/include", "Application/Screens/"),
    ("app/desktop/include", "Desktop/"),
    ("install/include", "Install/"),
    ("install/identity/include", "Install/Identity/"),
    ("tests/support/include", "TestSupport/"),
]
# The prefixes whose folders do not spell their namespace, and the namespace they stand for; every other
# header's folders are its namespace's names after Vantrel::.
ROOTS = [("Toolkit/Core/", "Vantrel"), ("Toolkit/Controls/", "Vantrel"), ("Toolkit/Views/", "Vantrel"),
         ("Toolkit/Host/", "Vantrel"), ("Toolkit/Maps/", "Vantrel::Maps"), ("Toolkit/Geography/", "Vantrel::Maps"),
         ("Catalogue/Generated/", "Vantrel::Generated"),
         ("Desktop/Identity/", "Vantrel::Identity"), ("Desktop/Settings/", "Vantrel::Settings")] + \
    [(prefix + sub, namespace) for prefix in ("Chat/Data/", "Chat/Runtime/", "Chat/Workspace/")
     for sub, namespace in (("Workflows/", "Vantrel::Workflows"), ("", "Vantrel::Chat"))]
# The tests' shared fixtures, in the namespace of the tests or of the library they stand in for.
FIXTURE_NAMESPACE = re.compile(r"Vantrel(::[A-Z]\w*)?::Testing$")
NAMESPACE = re.compile(r"^namespace\s+((?:Vantrel|Carrowen)(?:::\w+)*)\s*\{", re.M)
# A test program's own namespace (chat_tests, vt::testing::install), which a shared fixture may hold.
TEST_NAMESPACE = re.compile(r"^namespace\s+(?:[a-z]\w*_[a-z]\w*|vt::testing(?:::\w+)*)\s*\{", re.M)
# What registers a type's name with the core: a header of nothing else declares the core's names.
TYPE_NAME = re.compile(r"^VT_TYPE_NAME(?:_AS)?\(", re.M)
# The chat's three libraries, each over its folders (chat/<folder>/<domain>/include) and under one prefix.
CHAT_ROOT = re.compile(r"chat/([a-z]+)/[a-z]+/include$")
CHAT_LIBRARIES = {"data": "Chat/Data/", "runtime": "Chat/Runtime/", "services": "Chat/Runtime/",
                  "workflows": "Chat/Runtime/", "screens": "Chat/Workspace/", "designer": "Chat/Workspace/",
                  "composition": "Chat/Workspace/"}
# Headers generated into build folders, by the prefixes their tables give them.
GENERATED = ["Catalogue/Generated/", "Markup/Generated/", "Markup/Entity/Generated/", "Application/"] + \
    ["%s/" % name for name in MODULES.values()] + ["Chat/Data/Storage/", "Chat/Workspace/Generated/"]
SOURCE_DIRS = ["core", "gfx", "toolkit", "markup", "kernel", "modules", "chat", "install", "app", "tests", "bench"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


# Every library's prefixes: a header never sits under a prefix that another library owns inside its
# own (Markup/Entity/ inside Markup/, Install/Identity/ inside Install/).
OWNED = [q for _, p in PREFIXES for q in (p if isinstance(p, tuple) else (p,))] + \
    sorted(set(CHAT_LIBRARIES.values())) + \
    ["%s/%s" % (name, layer) for name in MODULES.values() for layers in MODULE_LAYERS.values() for layer in layers]


def prefix_of(root):
    for folder, prefix in PREFIXES:
        if root == folder:
            return prefix
    m = CHAT_ROOT.match(root)
    if m:
        return CHAT_LIBRARIES.get(m.group(1))
    m = re.match(r"modules/([a-z]+)/([a-z]+)/", root)
    if m and m.group(1) in MODULES and m.group(2) in MODULE_LAYERS:
        name = MODULES[m.group(1)] + "/"
        return tuple(name + p for p in MODULE_LAYERS[m.group(2)] + MODULE_EXTRAS.get(m.group(1, 2), ()))
    return None


def namespaces_of(rel):
    """The namespaces a header of that include path may hold its names in."""
    folders, stem = rel.split("/")[:-1], os.path.splitext(os.path.basename(rel))[0]
    for prefix, root in ROOTS:
        if rel.startswith(prefix):
            base, rest = root.split("::"), folders[len(prefix.strip("/").split("/")):]
            chains = [base + rest[:k] for k in range(len(rest) + 1)]
            break
    else:
        chains = [["Vantrel"] + folders[:k] for k in range(1, len(folders) + 1)]
    return ["::".join(chain) for chain in chains] + ["::".join(chain + [stem]) for chain in chains]


def namespace_fault(rel, text):
    """Why a header's names do not live where its include path says, or None when they do."""
    if rel.startswith("vt/"):
        return None
    opened = NAMESPACE.findall(text)
    if not opened:
        if rel.startswith("TestSupport/") and TEST_NAMESPACE.search(text):
            return None
        if TYPE_NAME.search(text) and not re.search(r"^namespace\b", text, re.M):
            return None
        return "it opens no Vantrel:: namespace, so its include path names no place for its names"
    own = opened[-1]
    if rel.startswith("TestSupport/"):
        if FIXTURE_NAMESPACE.match(own):
            return None
        return "its names live in %s, but a shared fixture's live in Vantrel::Testing or Vantrel::<Library>::Testing" % own
    wanted = namespaces_of(rel)
    if own in wanted:
        return None
    return "its names live in %s, but its include path names %s" % (own, " or ".join(wanted))


def private(top, here, target):
    """A header private to a library: beside the file, or below a folder above it (a library's private
    include folder)."""
    folder = here
    while True:
        if os.path.isfile(os.path.join(folder, target)):
            return True
        if os.path.samefile(folder, top) or os.path.dirname(folder) == folder:
            break
        folder = os.path.dirname(folder)
    return False


def main(top):
    faults = []
    public = set()
    sources = []
    for base in SOURCE_DIRS:
        for folder, dirs, names in os.walk(os.path.join(top, base)):
            dirs[:] = [d for d in dirs if d not in ("build", "golden", "corpus")]
            for name in names:
                if name.endswith((".h", ".cpp")):
                    sources.append(os.path.relpath(os.path.join(folder, name), top))
    for path in sources:
        if "/include/" not in path or not path.endswith(".h") or (
                path.startswith(("tests/", "bench/")) and not path.startswith("tests/support/include/")):
            continue
        root, rel = path.split("/include/", 1)
        prefix = prefix_of(root + "/include")
        if prefix is None:
            faults.append("%s: an include folder that no library owns" % path)
        elif not rel.startswith(prefix):
            faults.append("%s: a header of %s/include sits outside its prefix %s"
                          % (path, root, " or ".join(prefix) if isinstance(prefix, tuple) else prefix))
        else:
            own = prefix if isinstance(prefix, tuple) else (prefix,)
            nearer = [p for p in OWNED if rel.startswith(p) and p not in own
                      and len(p) > max(len(q) for q in own if rel.startswith(q))]
            if nearer:
                faults.append("%s: a header of %s/include sits under %s, the prefix of another library"
                              % (path, root, max(nearer, key=len)))
        public.add(rel)
        with open(os.path.join(top, path), encoding="utf-8", errors="replace") as f:
            fault = namespace_fault(rel, f.read())
        if fault:
            faults.append("%s: %s" % (path, fault))
    project = tuple(q for _, p in PREFIXES for q in (p if isinstance(p, tuple) else (p,))) + tuple(GENERATED)
    # The tests' shared fixtures, reached through the test programs' include folders.
    fixtures = [p for p in sources if p.startswith(("tests/", "bench/")) and p.endswith(".h")]
    # A library's private headers, which its own test program may reach through the library's folder.
    internals = [p for p in sources if not p.startswith(("tests/", "bench/")) and p.endswith(".h")
                 and "/include/" not in p]
    for path in sources:
        here = os.path.dirname(os.path.join(top, path))
        with open(os.path.join(top, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quote, target = m.groups()
                tested = path.startswith(("tests/", "bench/"))
                beside = private(top, here, target) or (
                    tested and any(h.endswith("/" + target) for h in fixtures + internals))
                ours = target in public or target.startswith(project)
                if tested and quote == '"' and (target.startswith("../") or "/../" in target):
                    faults.append("%s:%d: %s climbs out of its folder: reach it through an include folder "
                                  "(TestSupport/ for a fixture several programs share)" % (path, number, target))
                elif not tested and target.startswith("TestSupport/"):
                    faults.append("%s:%d: %s is a test fixture, not part of a library" % (path, number, target))
                elif target.startswith(("Vantrel/", "Carrowen/")):
                    faults.append("%s:%d: %s names no library's prefix" % (path, number, target))
                elif quote == "<" and (ours or beside):
                    faults.append('%s:%d: the project header %s is included as "%s"' % (path, number, target, target))
                elif quote == '"' and not (ours or beside):
                    faults.append("%s:%d: %s is not a project header: include it as <%s>" % (path, number, target, target))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")))
