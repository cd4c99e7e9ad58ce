#!/usr/bin/env python3
"""Makes the page-side script of window.vlr and its TypeScript declarations from the table of
bridge calls: each template's line holding @BRIDGE_CALLS@ is replaced by the calls, grouped by
the part of window.vlr they belong to.

Usage: generate_bridge.py TABLE JS_TEMPLATE JS_OUT TS_TEMPLATE TS_OUT"""

import re
import sys

CALL = re.compile(r'^VELARIN_BRIDGE_CALL\((\d+), "([\w.]+)", (\w+), (?:nullptr|"[^"]*"), "([^"]*)", "([^"]*)"\)$')


def read_table(path):
    calls = []
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.strip()
        if not line.startswith("VELARIN_BRIDGE_CALL("):
            continue
        match = CALL.match(line)
        if not match:
            sys.exit("%s:%d: not a call of the form the generator reads" % (path, number))
        ident, name, _, params, result = match.groups()
        calls.append((int(ident), name.split("."), params, result))
    return calls


def grouped(calls):
    """[(group or None, [(name, id, params, result)])] in the table's order."""
    groups = []
    for ident, path, params, result in calls:
        group = path[0] if len(path) == 2 else None
        if not groups or groups[-1][0] != group or group is None:
            groups.append((group, []))
        groups[-1][1].append((path[-1], ident, params, result))
    return groups


def javascript(calls, indent):
    lines = []
    for group, members in grouped(calls):
        pad = indent + ("  " if group else "")
        if group:
            lines.append("%s%s: {" % (indent, group))
        for i, (name, ident, params, _) in enumerate(members):
            argument, data = ("args", "args") if params else ("", "{}")
            comma = "," if group is None or i + 1 < len(members) else ""
            lines.append("%s%s: function (%s) { return window.vlr.call(%d, %s); }%s"
                         % (pad, name, argument, ident, data, comma))
        if group:
            lines.append("%s}," % indent)
    return lines


def typescript(calls, indent):
    lines = []
    for group, members in grouped(calls):
        pad = indent + ("  " if group else "")
        if group:
            lines.append("%s%s: {" % (indent, group))
        for name, _, params, result in members:
            lines.append("%s%s(%s): Promise<%s>;" % (pad, name, params, result))
        if group:
            lines.append("%s};" % indent)
    return lines


def expand(template_path, out_path, make):
    out = []
    for line in open(template_path, encoding="utf-8").read().split("\n"):
        if "@BRIDGE_CALLS@" in line:
            out.extend(make(line[:len(line) - len(line.lstrip())]))
        else:
            out.append(line)
    text = "\n".join(out)
    # Unchanged output keeps its time, so nothing that depends on it is built again.
    try:
        if open(out_path, encoding="utf-8").read() == text:
            return
    except OSError:
        pass
    open(out_path, "w", encoding="utf-8").write(text)


def main():
    table, js_template, js_out, ts_template, ts_out = sys.argv[1:6]
    calls = read_table(table)
    expand(js_template, js_out, lambda indent: javascript(calls, indent))
    expand(ts_template, ts_out, lambda indent: typescript(calls, indent))


if __name__ == "__main__":
    main()
