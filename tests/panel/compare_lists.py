#!/usr/bin/env python3
"""The panel's lists, read from its window, against tolvanectl's JSON of the same machine.

Usage: compare_lists.py <runtime rows> <layer rows> <captions> <list.json> <layers.json>
Each rows file holds the lines panel_probe prints: group id, checkbox state, cells, tab-separated
(the group id is left out: Wine keeps none); the captions file its captions, one a line.
Prints each difference and exits 1 when there is one."""
import json
import sys


def rows(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\r\n").split("\t") for line in f if line.strip("\r\n")]


def load(path):
    with open(path, encoding="utf-8-sig") as f:
        return json.load(f)


def view_title(arch):
    return "32-bit applications (x86)" if arch == "x86" else "64-bit applications (x64)"


def chain_text(chain):
    if chain["fails"]:
        return "chain fails: %s: %s" % (chain["fails"], chain["reason"])
    if not chain["layers"]:
        return "no layer"
    return "chain: " + " > ".join(chain["layers"])


def main():
    runtime_rows, layer_rows = [r[1:] for r in rows(sys.argv[1])], [r[1:] for r in rows(sys.argv[2])]
    with open(sys.argv[3], encoding="utf-8") as f:
        captions = [line.rstrip("\r\n") for line in f]
    listing, layers = load(sys.argv[4]), load(sys.argv[5])
    problems = []

    expected = []
    for view in listing["views"]:
        for rt in view["runtimes"]:
            usable_loads = rt["state"] == "usable" and rt["loaderLoads"]
            reason = rt["error"] if rt["state"] == "unreadable" else (rt["loaderReason"] or "")
            expected.append(["0", view["arch"], rt["name"] if rt["name"] is not None else "(%s)" % rt["state"],
                             "active" if rt["active"] else "", rt["state"], "loads" if usable_loads else "rejects",
                             reason or "", rt["manifestPath"]])
    if runtime_rows != expected:
        problems.append("runtimes differ:\n  panel: %r\n  json:  %r" % (runtime_rows, expected))

    expected = []
    headers = []
    for view in layers["views"]:
        standard, elevated = chain_text(view["chains"]["standard"]), chain_text(view["chains"]["elevated"])
        header = view_title(view["arch"]) + ": " + standard
        if elevated != standard:
            header += "; elevated: " + elevated
        headers.append(header)
        for layer in view["layers"]:
            expected.append([layer["state"], view["arch"], layer["name"] if layer["name"] is not None else "(%s)" % layer["state"],
                             layer["kind"], layer["hive"], layer["state"], layer["error"] or "", layer["manifestPath"]])
    # The checkbox is off exactly for a disabled layer; a value the loader never reads keeps
    # whatever its data says, which the state does not tell.
    got = []
    for row in layer_rows:
        state = row[5] if len(row) > 5 else ""
        if state != "unread" and row[0] != ("1" if state == "disabled" else "2"):
            problems.append("checkbox %s for a layer that is %s: %r" % (row[0], state, row))
        got.append([state] + row[1:])
    if got != expected:
        problems.append("layers differ:\n  panel: %r\n  json:  %r" % (got, expected))
    if [c for c in captions if c in headers] != headers:
        problems.append("chains differ:\n  panel: %r\n  json:  %r" % (captions, headers))

    for problem in problems:
        print("FAIL: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
