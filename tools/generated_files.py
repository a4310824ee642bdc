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
