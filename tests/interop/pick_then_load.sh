#!/usr/bin/env bash
# A user's pick in the window, followed by the real OpenXR loader: three fake runtimes are
# registered, Alpha active; the application reaches Alpha; Tolvane.exe's selector is opened and
# Charlie chosen with real X input (mouse click, arrow keys, Return); the application started
# afterwards reaches Charlie.
# Usage: pick_then_load.sh <Tolvane.exe> <print_runtime_name.exe> <folder of the fake DLLs>
set -euo pipefail
exe=$1
app=$2
fakes=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/wine-env"
source "$here/tests/support/x_input.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run it through scripts/test)"; exit 1; }

key='HKLM\Software\Khronos\OpenXR\1'
runtimes="$WINEPREFIX/drive_c/tolvane interop pick"
backup=$(mktemp -d)
tolvane=
wine reg export 'HKLM\Software\Khronos\OpenXR' "$(winepath -w "$backup/openxr.reg")" /y >/dev/null 2>&1 || true
restore() {
  [ -n "$tolvane" ] && kill "$tolvane" 2>/dev/null
  wine reg delete 'HKLM\Software\Khronos\OpenXR' /f >/dev/null 2>&1 || true
  [ -s "$backup/openxr.reg" ] && wine reg import "$(winepath -w "$backup/openxr.reg")" >/dev/null 2>&1
  rm -rf "$backup" "$runtimes"
}
trap restore EXIT
wine reg delete 'HKLM\Software\Khronos\OpenXR' /f >/dev/null 2>&1 || true

# Folders whose names sort as registered, so the selector's order is known.
for id in alpha bravo charlie; do
  name="Fake ${id^}"
  mkdir -p "$runtimes/$name"
  cp "$fakes/fake_runtime_$id.dll" "$runtimes/$name/"
  printf '{"file_format_version": "1.0.0", "runtime": {"name": "%s", "library_path": ".\\\\fake_runtime_%s.dll"}}' \
    "$name" "$id" >"$runtimes/$name/manifest.json"
  wine reg add "$key\\AvailableRuntimes" /v "C:\\tolvane interop pick\\$name\\manifest.json" /t REG_DWORD /d 0 /f \
    >/dev/null
done
wine reg add "$key" /v ActiveRuntime /t REG_SZ /d 'C:\tolvane interop pick\Fake Alpha\manifest.json' /f >/dev/null

reached() { wine "$app" 2>&1 | tr -d '\r' | tail -1; }
[ "$(reached)" = "Fake Alpha" ] || { echo "FAIL: before the pick the loader reached '$(reached)'"; exit 1; }

wine "$exe" &
tolvane=$!
window=$(wait_for_tolvane_window) || { echo "FAIL: the window did not appear"; kill $tolvane; exit 1; }

# Open the selector, step down two entries, confirm.
pick_entries_down "$window" 2

got=$(reached)
if [ "$got" = "Fake Charlie" ]; then
  echo "picked Fake Charlie; the loader reached $got"
else
  echo "FAIL: after picking Fake Charlie the loader reached '$got'"
  wine reg query "$key" /v ActiveRuntime
  exit 1
fi
