#!/usr/bin/python3
"""Checks that the source folders use only the folders below them.

The folder order is cmake/Layers.txt (lowest first). Every source file of the product must lie in one of
those folders; an include of a project header may name only its own folder or one listed before it, never
a folder above (which is also what keeps circles out), never a path with "..". README-developer.md's
"Layers" list must name the same folders, highest first.

usage: check-layers.py [ROOT]   (ROOT: the source tree, default: this script's tree)
Prints one line per fault and exits 1 when there is any.
"""
import pathlib
import re
import sys

SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cpp"}
NOT_PRODUCT = ("tests", "fuzz", "bench", "build", ".git")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers(root):
    lines = (root / "cmake" / "Layers.txt").read_text().splitlines()
    return [l.strip() for l in lines if l.strip() and not l.startswith("#")]


def layer_of(path, layers):
    """The index of the listed folder that holds path (the longest that does), or None."""
    best = None
    for index, folder in enumerate(layers):
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(layers[best]):
                best = index
    return best


def readme_layers(root):
    text = (root / "README-developer.md").read_text()
    section = text.split("## Layers", 1)[1].split("\n## ", 1)[0]
    return [m.group(1) for m in re.finditer(r"^    (\S+)", section, re.M)]


def check(root):
    layers = read_layers(root)
    faults = []
    tops = {folder.split("/")[0] for folder in layers}
    for file in sorted(root.rglob("*")):
        relative = file.relative_to(root).as_posix()
        if file.suffix not in SOURCE_SUFFIXES or relative.split("/")[0] in NOT_PRODUCT:
            continue
        if relative.split("/")[0] not in tops:
            continue
        own = layer_of(relative, layers)
        if own is None:
            faults.append(f"{relative}: not in a folder of cmake/Layers.txt")
            continue
        for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            if ".." in name.split("/"):
                faults.append(f"{relative}:{number}: includes {name} through a relative path")
                continue
            if name.split("/")[0] in NOT_PRODUCT:
                faults.append(f"{relative}:{number}: includes {name}, which is not part of the product")
                continue
            target = layer_of(name, layers)
            if target is not None and target > own:
                faults.append(f"{relative}:{number}: includes {name}: {layers[target]} lies above "
                              f"{layers[own]}")
    listed = readme_layers(root)
    if listed != list(reversed(layers)):
        faults.append("README-developer.md: the Layers list does not name the folders of cmake/Layers.txt "
                      "in their order, highest first")
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = check(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
