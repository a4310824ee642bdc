"""What the code generators under tools/ share: writing their files into the build folder so that
only files whose text changed are touched, and removing the files a table no longer asks for."""

import os


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return False
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temp = path + ".tmp"
    with open(temp, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(temp, path)
    return True


def write_outputs(files, outdir, stamp):
    """Writes every {path: make-text} entry whose text changed, removes files under include/ and src/
    that are no longer generated (they would linger and keep compiling), and touches the stamp."""
    for file, make in files.items():
        write_if_changed(file, make())
    for root in (os.path.join(outdir, "include"), os.path.join(outdir, "src")):
        for folder, _, names in os.walk(root):
            for name in names:
                full = os.path.join(folder, name)
                if full not in files:
                    os.remove(full)
    with open(os.path.join(outdir, stamp), "w", encoding="utf-8") as f:
        f.write("%d files\n" % len(files))


def read_table(path, error_type, parse):
    """Reads a table file and parses it; an unreadable file is one error_type sentence naming it."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as error:
        raise error_type("%s: the table cannot be read (%s)." % (path, error.strerror))
    return parse(path, text)


def run(argv, name, load, error_type, outputs):
    """The command line both generators share: [--list] TABLE OUTDIR. --list prints the files the table
    makes (for the build's configuration); otherwise they are written."""
    import sys

    listing = False
    if argv and argv[0] == "--list":
        listing, argv = True, argv[1:]
    if len(argv) != 2:
        sys.stderr.write("usage: %s.py [--list] TABLE OUTDIR\n" % name)
        return 2
    path, outdir = argv
    try:
        table = load(path)
    except error_type as error:
        sys.stderr.write("%s: %s\n" % (name, error))
        return 1
    files = outputs(table, outdir)
    if listing:
        sys.stdout.write(";".join(sorted(files)))
        return 0
    write_outputs(files, outdir, name + ".stamp")
    return 0
