#!/usr/bin/env python3
"""tolvanectl's JSON read by an independent parser, Python's json module, and compared with a
fixture: list and status of a machine with runtimes in both registry views, among them names
outside ASCII, names that need escapes, a legacy manifest whose bytes are no UTF-8, and entries
that are not usable. Standard output is redirected, so the bytes must be UTF-8 without a mark.

    list_json_test.py <tolvanectl.exe> <fixture.json> <scripts/wine-run>

Uses the prefix's real HKEY_LOCAL_MACHINE, so CTest runs it under the registry lock; what was
registered before is put back at the end.
"""
import json
import os
import re
import shutil
import sys
import tempfile

import prefix_registry
from prefix_registry import KEY, VIEWS, reg_file, reg_string, windows

ctl, fixture_path, wine_run = sys.argv[1], sys.argv[2], sys.argv[3]


def wine(*args, check=True):
    return prefix_registry.wine(wine_run, *args, check=check)


def exported_names(path, key):
    """The value names under `key` in a reg.exe export, in the order RegEnumValueW gave them."""
    with open(path, encoding="utf-16") as f:
        text = f.read()
    section = text.split("[" + key + "]", 1)[1].split("\n[", 1)[0]
    names = []
    for line in section.splitlines():
        m = re.match(r'^"((?:[^"\\]|\\.)*)"=', line)
        if m:
            names.append(re.sub(r"\\(.)", r"\1", m.group(1)))
    return names


def substitute(value, folder):
    if isinstance(value, str):
        return value.replace("{dir}", folder).replace("{DIR}", folder.upper())
    if isinstance(value, list):
        return [substitute(v, folder) for v in value]
    if isinstance(value, dict):
        return {k: substitute(v, folder) for k, v in value.items()}
    return value


def run_ctl(*args, code=0):
    result = wine(ctl, *args, check=False)
    if result.returncode != code or result.stderr:
        raise SystemExit("FAIL: tolvanectl %s: exit code %d, %r" % (" ".join(args), result.returncode, result.stderr))
    raw = result.stdout
    if raw.startswith(b"\xef\xbb\xbf"):
        raise SystemExit("FAIL: tolvanectl %s wrote a byte-order mark" % " ".join(args))
    if b"\n" in raw.replace(b"\r\n", b""):
        raise SystemExit("FAIL: tolvanectl %s ended a line without CR LF" % " ".join(args))
    return json.loads(raw.decode("utf-8"))  # strict: bytes that are no UTF-8 fail here


def first_difference(expected, actual, where="$"):
    if type(expected) is not type(actual):
        return "%s: expected %r, got %r" % (where, expected, actual)
    if isinstance(expected, dict):
        if list(expected) != list(actual):
            return "%s: members %s, got %s" % (where, list(expected), list(actual))
        for k in expected:
            d = first_difference(expected[k], actual[k], "%s.%s" % (where, k))
            if d:
                return d
    elif isinstance(expected, list):
        if len(expected) != len(actual):
            return "%s: %d elements, got %d" % (where, len(expected), len(actual))
        for i, (e, a) in enumerate(zip(expected, actual)):
            d = first_difference(e, a, "%s[%d]" % (where, i))
            if d:
                return d
    elif expected != actual:
        return "%s: expected %r, got %r" % (where, expected, actual)
    return None


work = tempfile.mkdtemp(prefix="tolvanectl-json-")
folder = windows(work)
backups = {}
try:
    for arch, flag in VIEWS.items():
        backup = os.path.join(work, "backup-%s.reg" % arch)
        if wine("reg", "export", KEY, windows(backup), flag, "/y", check=False).returncode == 0:
            backups[arch] = backup
        wine("reg", "delete", KEY, "/f", flag, check=False)

    def manifest(relative, content):
        path = os.path.join(work, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content if isinstance(content, bytes) else content.encode("utf-8"))
        return windows(path)

    def library(relative):
        manifest(relative, b"")

    # SteamVR's library is a real DLL with the negotiation export, the one entry the loader loads.
    os.makedirs(os.path.join(work, "x64/Steam VR/bin"))
    shutil.copy(os.path.join(os.path.dirname(ctl), "tests", "dlls", "stub_negotiate_x64.dll"),
                os.path.join(work, "x64/Steam VR/bin/vrclient_x64.dll"))
    library("x64/hidden/h.dll")
    library("x86/steam/vrclient.dll")
    runtimes = {
        "x64": [
            (manifest("x64/Steam VR/steamxr.json",
                      '{"file_format_version": "1.0.0", "runtime": {"name": "SteamVR", '
                      '"library_path": ".\\\\bin\\\\vrclient_x64.dll"}}'), "dword:00000000"),
            (manifest("x64/meta/meta.json",
                      '{"runtime": {"name": "Meta \\"Quest\\" \\\\ Link\\t\\u65e5\\u672c \\u0416\\u0443\\u043a",'
                      ' "library_path": "C:\\\\nowhere\\\\LibOVRRT64_1.dll"}}'), "dword:00000000"),
            (manifest("x64/legacy/legacy.json", b'{"runtime": {"name": "Caf\xe9 VR", "library_path": "none.dll"}}'),
             "dword:00000000"),
            (manifest("x64/broken/broken.json", '{"runtime": {"name": "Broken",}}'), "dword:00000000"),
            (windows(os.path.join(work, "x64/gone/gone.json")), "dword:00000000"),
            (manifest("x64/hidden/hidden.json", '{"runtime": {"name": "Hidden", "library_path": "h.dll"}}'),
             "dword:00000001"),
        ],
        "x86": [
            (manifest("x86/steam/steamxr_win32.json",
                      '{"runtime": {"name": "SteamVR", "library_path": "vrclient.dll"}}'), '"1"'),
        ],
    }
    active = {
        "x64": '"' + (runtimes["x64"][0][0].upper() + " ").replace("\\", "\\\\") + '"',  # compared as Tolvane does
        "x86": "hex(2):" + ",".join("%02x" % b for b in (runtimes["x86"][0][0] + "\0").encode("utf-16-le")),
    }
    for arch, flag in VIEWS.items():
        lines = ["[%s\\1]" % KEY, '"ActiveRuntime"=' + active[arch], "", "[%s\\1\\AvailableRuntimes]" % KEY]
        lines += ["%s=%s" % (reg_string(path), data) for path, data in runtimes[arch]]
        path = os.path.join(work, "machine-%s.reg" % arch)
        reg_file(path, lines)
        wine("reg", "import", windows(path), flag)

    with open(fixture_path, encoding="utf-8") as f:
        fixture = substitute(json.load(f), folder)

    # The registry's own order of each view, as RegEnumValueW gives it.
    for arch, flag in VIEWS.items():
        exported = os.path.join(work, "order-%s.reg" % arch)
        wine("reg", "export", KEY + "\\1\\AvailableRuntimes", windows(exported), flag, "/y")
        order = exported_names(exported, KEY + "\\1\\AvailableRuntimes")
        view = next(v for v in fixture["list"]["views"] if v["arch"] == arch)
        by_path = {entry["manifestPath"]: entry for entry in view["runtimes"]}
        if sorted(order) != sorted(by_path):
            raise SystemExit("FAIL: registered %s, the fixture has %s" % (order, sorted(by_path)))
        view["runtimes"] = [by_path[name] for name in order]
        # Tolvane.exe's indexes: the usable entries count from 0 in that order, until the first
        # manifest it cannot read ends its list.
        index = 0
        for entry in view["runtimes"]:
            if entry["state"] == "unreadable":
                break
            if entry["state"] == "usable":
                entry["index"] = index
                index += 1

    # status repeats list's entry for the one "ActiveRuntime" names.
    for view in fixture["status"]["views"]:
        listed = next(v for v in fixture["list"]["views"] if v["arch"] == view["arch"])
        view["runtime"] = next(e for e in listed["runtimes"] if e["active"])

    failures = []
    # status ends with its verdict: 3 when a view has no listed active runtime, 5 when one the
    # loader would not load is active.
    views = fixture["status"]["views"]
    verdict = 3 if not all(v["registered"] for v in views) else \
        0 if all(v["usable"] and v["runtime"]["loaderLoads"] for v in views) else 5
    for name, args, code in [("list", ["list", "--arch", "both", "--json"], 0), ("status", ["status", "--json"], verdict)]:
        difference = first_difference(fixture[name], run_ctl(*args, code=code))
        if difference:
            failures.append("%s --json: %s" % (name, difference))
    if failures:
        raise SystemExit("FAIL: " + "\n".join(failures))
    print("list --json and status --json match the fixture in both views")
finally:
    for arch, flag in VIEWS.items():
        wine("reg", "delete", KEY, "/f", flag, check=False)
        if arch in backups:
            wine("reg", "import", windows(backups[arch]), flag, check=False)
    shutil.rmtree(work, ignore_errors=True)
