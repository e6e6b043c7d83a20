#!/usr/bin/python3
"""Checks that the source folders use only the folders below them.

The folder order is cmake/Layers.txt (lowest first); rooms named on one line stand on one floor. Every source
file of the product must lie in one of those folders; an include of a project header may name only its own
folder or one on a floor below, never a folder above (which is also what keeps circles out), never a room
beside its own on one floor, never a path with "..". Some rooms keep an outside library out of all they
include, directly or through the project's headers (KEPT_OUT). README-developer.md's "Layers" list must name
the same folders, highest first.

usage: check-layers.py [ROOT]   (ROOT: the source tree, default: this script's tree)
Prints one line per fault and exits 1 when there is any.
"""
import pathlib
import re
import sys

SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cpp"}
NOT_PRODUCT = ("tests", "fuzz", "bench", "build", ".git")
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^">]+)[">]')

# Outside libraries, known by the headers that bring them in.
LIBRARIES = {
    "Qt": re.compile(r"^Q[A-Za-z0-9]*(/|$)"),
    "qpdf": re.compile(r"^qpdf/"),
}

# The PDF job's trust boundary. The program that does the PDF work reads hostile bytes in a confined
# process of its own: it holds nothing of Qt. The caller's layer never parses a PDF and lives in Fieldpress,
# which holds no Qt: it sees neither. What both sides say to each other sees neither either.
KEPT_OUT = {
    "platform/pdfdocument": ("Qt",),
    "platform/pdfform": ("Qt", "qpdf"),
    "platform/pdfprotocol": ("Qt", "qpdf"),
}


def read_floors(root):
    lines = (root / "cmake" / "Layers.txt").read_text().splitlines()
    return [line.split() for line in lines if line.strip() and not line.startswith("#")]


def floor_of(path, floors):
    """The floor and the listed folder that hold path (the longest folder that does), or (None, None)."""
    best = (None, None)
    for index, floor in enumerate(floors):
        for folder in floor:
            if (path == folder or path.startswith(folder + "/")) and (
                    best[1] is None or len(folder) > len(best[1])):
                best = (index, folder)
    return best


def readme_layers(root):
    text = (root / "README-developer.md").read_text()
    section = text.split("## Layers", 1)[1].split("\n## ", 1)[0]
    return [m.group(1) for m in re.finditer(r"^    (\S+)", section, re.M)]


class Includes:
    """The includes of the tree's files, and the outside headers each brings in, directly or through the
    project's own headers."""

    def __init__(self, root):
        self.root = root
        self.lines = {}
        self.outside = {}

    def of(self, relative):
        """(line number, "<" or '"', name) for each include of the file."""
        if relative not in self.lines:
            found = []
            path = self.root / relative
            text = path.read_text(errors="replace") if path.is_file() else ""
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                if match:
                    found.append((number, match.group(1), match.group(2)))
            self.lines[relative] = found
        return self.lines[relative]

    def outside_headers(self, relative, seen=None):
        """{outside header: the project file that includes it} for everything the file brings in."""
        if relative in self.outside:
            return self.outside[relative]
        seen = seen if seen is not None else set()
        seen.add(relative)
        headers = {}
        for _, kind, name in self.of(relative):
            if kind == "<":
                headers.setdefault(name, relative)
            elif (self.root / name).is_file() and name not in seen:
                for header, where in self.outside_headers(name, seen).items():
                    headers.setdefault(header, where)
        self.outside[relative] = headers
        return headers


def brought_in(includes, relative, kind, name):
    """{outside header: the project file that includes it} for one include of relative."""
    if kind == "<":
        return {name: relative}
    if (includes.root / name).is_file():
        return includes.outside_headers(name)
    return {}


def kept_out_faults(relative, folder, includes):
    faults = []
    for library in KEPT_OUT.get(folder, ()):
        for number, kind, name in includes.of(relative):
            kept = [(header, where) for header, where in sorted(brought_in(includes, relative, kind, name).items())
                    if LIBRARIES[library].search(header)]
            if not kept:
                continue
            header, where = kept[0]
            what = f"<{name}>" if where == relative else \
                f"{name}, which brings in {library} (<{header}> in {where})"
            faults.append(f"{relative}:{number}: includes {what}: {folder} keeps {library} out")
    return faults


def include_faults(relative, own_floor, own, floors, includes):
    faults = []
    for number, kind, name in includes.of(relative):
        if kind == "<":
            continue
        if ".." in name.split("/"):
            faults.append(f"{relative}:{number}: includes {name} through a relative path")
            continue
        if name.split("/")[0] in NOT_PRODUCT:
            faults.append(f"{relative}:{number}: includes {name}, which is not part of the product")
            continue
        floor, folder = floor_of(name, floors)
        if floor is None:
            continue
        if floor > own_floor:
            faults.append(f"{relative}:{number}: includes {name}: {folder} lies above {own}")
        elif floor == own_floor and folder != own:
            faults.append(f"{relative}:{number}: includes {name}: {folder} stands beside {own} on one floor")
    return faults


def check(root):
    floors = read_floors(root)
    includes = Includes(root)
    faults = []
    tops = {folder.split("/")[0] for floor in floors for folder in floor}
    for file in sorted(root.rglob("*")):
        relative = file.relative_to(root).as_posix()
        if file.suffix not in SOURCE_SUFFIXES or relative.split("/")[0] in NOT_PRODUCT:
            continue
        if relative.split("/")[0] not in tops:
            continue
        own_floor, own = floor_of(relative, floors)
        if own_floor is None:
            faults.append(f"{relative}: not in a folder of cmake/Layers.txt")
            continue
        faults += include_faults(relative, own_floor, own, floors, includes)
        faults += kept_out_faults(relative, own, includes)
    listed = readme_layers(root)
    if listed != [folder for floor in reversed(floors) for folder in reversed(floor)]:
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
