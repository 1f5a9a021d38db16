#!/usr/bin/env python3
"""The README's script examples as a user would run them. The cmd.exe batch runs under Wine's
cmd with tolvanectl beside it, on machines where its runtime is missing, rejected by the loader,
and usable: it must end with set's exit code, and go on only when set succeeded. The PowerShell
script, which cannot run here, is read: every exit code it handles is one that set can end
with, each failure a user can act on (3, 4, 5) has its own branch, the rest go out as they came,
and the status document has the members it reads.

    readme_examples_test.py <tolvanectl.exe> <README.md> <scripts/wine-run> <test DLL folder>

Uses the prefix's real HKEY_LOCAL_MACHINE, so CTest runs it under the registry lock; what was
registered before is put back at the end.
"""
import json
import os
import re
import shutil
import sys
import tempfile

from prefix_registry import clear_keys, register, saved_keys, wine, windows

ctl, readme_path, wine_run, dll_dir = sys.argv[1:5]
with open(readme_path, encoding="utf-8") as f:
    blocks = re.findall(r"^```(\w+)\n(.*?)^```", f.read(), re.S | re.M)
batches = [text for language, text in blocks if language == "bat"]
scripts = [text for language, text in blocks if language == "powershell"]
if len(batches) != 1 or len(scripts) != 1:
    raise SystemExit("FAIL: the README has %d bat and %d powershell examples, not one each" % (len(batches), len(scripts)))
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


# set's exit codes, as its --help lists them.
help_text = wine(wine_run, ctl, "set", "--help").stdout.decode("utf-8")
set_codes = {int(code) for code in re.findall(r"^  (\d+)  ", help_text.split("exit codes:")[1], re.M)}

work = tempfile.mkdtemp(prefix="tolvanectl-readme-")
try:
    def runtime(relative, stub):
        folder = os.path.join(work, relative)
        os.makedirs(folder, exist_ok=True)
        shutil.copy(os.path.join(dll_dir, "stub_%s.dll" % stub), os.path.join(folder, "rt.dll"))
        with open(os.path.join(folder, "m.json"), "w") as f:
            json.dump({"file_format_version": "1.0.0", "runtime": {"name": "Virtual Desktop", "library_path": ".\\rt.dll"}}, f)
        return windows(os.path.join(folder, "m.json"))

    shutil.copy(ctl, os.path.join(work, "tolvanectl.exe"))  # found in the batch's folder, as on PATH
    batch = os.path.join(work, "switch.cmd")
    with open(batch, "w", newline="\r\n") as f:
        f.write(batches[0])
    # name, what each view registers (stub DLLs), set's exit code
    machines = [
        ("no such runtime", {}, 3),
        ("a 32-bit library for 64-bit applications", {"x64": "negotiate_x86", "x86": "negotiate_x86"}, 5),
        ("usable in both views", {"x64": "negotiate_x64", "x86": "negotiate_x86"}, 0),
    ]
    with saved_keys(wine_run, work):
        for name, views, code in machines:
            for arch, stub in views.items():
                register(wine_run, work, arch, [runtime("%s/%s" % (name, arch), stub)])
            result = wine(wine_run, "cmd", "/c", "switch.cmd", check=False, cwd=work)
            output = result.stdout.decode("utf-8", "replace")
            check(result.returncode == code, "bat, %s: exit code %d, not %d" % (name, result.returncode, code))
            check(("is active for 64-bit" in output) == (code == 0),
                  "bat, %s: went on after set %s: %r" % (name, "failed" if code else "succeeded", output))
            if code == 0 and result.returncode == 0:
                status = json.loads(wine(wine_run, ctl, "status", "--arch", "x64", "--json").stdout.decode("utf-8"))
                check(status["views"][0]["runtime"]["name"] == "Virtual Desktop",
                      "the PowerShell script's views[0].runtime.name is not there: %r" % status)
            clear_keys(wine_run)
finally:
    shutil.rmtree(work, ignore_errors=True)

script = scripts[0]
switch = re.search(r"switch \(\$LASTEXITCODE\) \{\n(.*?)\n\}", script, re.S)
check(switch is not None, "the PowerShell script has no switch on $LASTEXITCODE")
if switch:
    handled = {int(code) for code in re.findall(r"^    (\d+) \{", switch.group(1), re.M)}
    check(handled <= set_codes, "PowerShell handles %s, but set ends only with %s" % (sorted(handled - set_codes), sorted(set_codes)))
    check({0, 3, 4, 5} <= handled, "PowerShell has no branch of its own for %s" % sorted({0, 3, 4, 5} - handled))
    check(re.search(r"^    default \{ exit \$LASTEXITCODE \}", switch.group(1), re.M) is not None,
          "PowerShell does not pass the other codes on")
    for command in re.findall(r"'(tolvanectl [^']*)'", switch.group(1)):
        words = command.split()
        result = wine(wine_run, ctl, words[1], "--help", check=False)
        check(result.returncode == 0, "PowerShell's advice names %r, which is no command" % command)

if failures:
    raise SystemExit("FAIL: " + "\n".join(failures))
print("the README's batch ends with set's exit code; its PowerShell script handles set's codes")
