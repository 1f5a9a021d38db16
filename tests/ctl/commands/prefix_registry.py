"""What the Python tests of tolvanectl share: Wine programs run in the project's prefix, and the
prefix's OpenXR keys in both views, made as a test needs them and put back afterwards."""
import contextlib
import os
import subprocess
import tempfile

KEY = r"HKEY_LOCAL_MACHINE\Software\Khronos\OpenXR"
VIEWS = {"x64": "/reg:64", "x86": "/reg:32"}


def windows(path):
    return "Z:" + path.replace("/", "\\")


def wine(wine_run, *args, check=True, cwd=None):
    # Files, not pipes: the prefix's background processes, started with the first Wine program,
    # would hold a pipe open long after the program ended.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        code = subprocess.run([wine_run, *args], stdin=subprocess.DEVNULL, stdout=out, stderr=err, cwd=cwd).returncode
        out.seek(0)
        err.seek(0)
        result = subprocess.CompletedProcess(args, code, out.read(), err.read())
    if check and result.returncode != 0:
        raise SystemExit("FAIL: %s ended with %d: %s" % (" ".join(args), result.returncode,
                                                          result.stderr.decode("utf-8", "replace")))
    return result


def reg_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def reg_file(path, lines):
    with open(path, "w", encoding="utf-16", newline="") as f:  # a byte-order mark, as reg.exe wants
        f.write("Windows Registry Editor Version 5.00\r\n\r\n" + "\r\n".join(lines) + "\r\n")


def clear_keys(wine_run):
    for flag in VIEWS.values():
        wine(wine_run, "reg", "delete", KEY, "/f", flag, check=False)


@contextlib.contextmanager
def saved_keys(wine_run, work):
    """The OpenXR keys of both views removed for the test, and what was there put back after it."""
    backups = {}
    try:
        for arch, flag in VIEWS.items():
            backup = os.path.join(work, "backup-%s.reg" % arch)
            if wine(wine_run, "reg", "export", KEY, windows(backup), flag, "/y", check=False).returncode == 0:
                backups[arch] = backup
        clear_keys(wine_run)
        yield
    finally:
        clear_keys(wine_run)
        for arch, flag in VIEWS.items():
            if arch in backups:
                wine(wine_run, "reg", "import", windows(backups[arch]), flag, check=False)


def register(wine_run, work, arch, paths, active=None):
    """Registers manifest `paths` (DWORD 0) in the view `arch`, `active` its "ActiveRuntime"."""
    lines = ["[%s\\1]" % KEY]
    if active:
        lines.append('"ActiveRuntime"=' + reg_string(active))
    lines += ["", "[%s\\1\\AvailableRuntimes]" % KEY]
    lines += ["%s=dword:00000000" % reg_string(path) for path in paths]
    path = os.path.join(work, "register-%s.reg" % arch)
    reg_file(path, lines)
    wine(wine_run, "reg", "import", windows(path), VIEWS[arch])
