#!/usr/bin/python3
"""Fails when a module's sources include a header of a module it does not
declare as a dependency, or when a module that does not link Qt Widgets
includes a widget header.

The module table (name, folder, dependencies) is written by the configure
from the same DEPS_ lists the libraries are linked with, so this check
follows the table wherever the folders sit.

usage: check_includes.py TABLE SRC_DIR QT_WIDGETS_HEADER_DIR
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
WIDGETS_TARGET = "Qt6::Widgets"


def read_table(path):
    modules = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, folder, deps = line.split("\t")
            modules[name] = (folder, [d for d in deps.split(";") if d])
    return modules


def closure(modules, name):
    """Every link item reachable from a module through the DEPS_ lists."""
    seen = set()
    todo = ["kestrova_" + name]
    while todo:
        item = todo.pop()
        if item in seen:
            continue
        seen.add(item)
        if item.startswith("kestrova_") and item[len("kestrova_"):] in modules:
            todo.extend(modules[item[len("kestrova_"):]][1])
    return seen


def main():
    table, src, widgets_dir = sys.argv[1:4]
    src = os.path.realpath(src)
    modules = read_table(table)
    if not modules:
        sys.exit("the module table %s is empty" % table)
    widget_headers = set(os.listdir(widgets_dir))
    if "QWidget" not in widget_headers:
        sys.exit("no Qt Widgets headers in %s" % widgets_dir)

    by_folder = {}
    for name, (folder, _) in modules.items():
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            sys.exit("module %s: folder %s does not exist" % (name, path))
        by_folder[os.path.realpath(path)] = name

    faults = []
    checked = 0
    for name, (folder, _) in sorted(modules.items()):
        reach = closure(modules, name)
        allowed = {m for m in modules if "kestrova_" + m in reach}
        core = WIDGETS_TARGET not in reach
        folder_path = os.path.join(src, folder)
        for entry in sorted(os.listdir(folder_path)):
            if not entry.endswith((".h", ".cpp")):
                continue
            file_path = os.path.join(folder_path, entry)
            rel = os.path.relpath(file_path, src)
            checked += 1
            with open(file_path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, header = m.groups()
                    where = "src/%s:%d: %s" % (rel, number, line.strip())
                    if kind == "<":
                        first = header.split("/")[0]
                        if core and (first == "QtWidgets" or header in widget_headers):
                            faults.append("%s: widget header in %s, which does not link Qt Widgets" %
                                          (where, name))
                        continue
                    # Quoted: beside the file first, then from src/, as the compiler does.
                    target = None
                    for base in (folder_path, src):
                        candidate = os.path.realpath(os.path.join(base, header))
                        if os.path.isfile(candidate):
                            target = candidate
                            break
                    if target is None:
                        continue
                    owner = by_folder.get(os.path.dirname(target))
                    if owner is None:
                        if os.path.commonpath([target, src]) == src:
                            faults.append("%s: %s is in no module's folder" % (where, header))
                        continue
                    if owner not in allowed:
                        faults.append("%s: %s includes %s, which is not among its dependencies (%s)" %
                                      (where, name, owner, ", ".join(sorted(allowed))))

    if checked == 0:
        sys.exit("no sources found under %s" % src)
    for fault in faults:
        print(fault)
    print("%d files of %d modules checked, %d wrong includes" % (checked, len(modules), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
