#!/usr/bin/env bash
# A user's pick, end to end: the real Tolvane.exe on the test prefix, its selector opened and an
# entry chosen with real X input (mouse click, arrow key, Return), then "ActiveRuntime" read
# back from the registry, and the window closed with Alt+F4.
# Usage: pick_with_real_input.sh <Tolvane.exe>
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/wine-env"
source "$here/tests/support/x_input.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run it through scripts/test)"; exit 1; }

key='HKLM\Software\Khronos\OpenXR\1'
backup=$(mktemp -d)
wine reg export 'HKLM\Software\Khronos\OpenXR' "$(winepath -w "$backup/openxr.reg")" /y >/dev/null 2>&1 || true
restore() {
  wine reg delete 'HKLM\Software\Khronos\OpenXR' /f >/dev/null 2>&1 || true
  [ -s "$backup/openxr.reg" ] && wine reg import "$(winepath -w "$backup/openxr.reg")" >/dev/null 2>&1
  rm -rf "$backup" "$runtimes"
}
runtimes="$WINEPREFIX/drive_c/tolvane-pick-test"
trap restore EXIT
wine reg delete 'HKLM\Software\Khronos\OpenXR' /f >/dev/null 2>&1 || true

# Names that sort as registered, so the list's order is known: Alpha (active), Bravo, Charlie.
for name in Alpha Bravo Charlie; do
  mkdir -p "$runtimes/$name"
  : >"$runtimes/$name/runtime.dll"
  printf '{"runtime": {"name": "%s", "library_path": "runtime.dll"}}' "$name" >"$runtimes/$name/manifest.json"
  wine reg add "$key\\AvailableRuntimes" /v "C:\\tolvane-pick-test\\$name\\manifest.json" /t REG_DWORD /d 0 /f >/dev/null
done
wine reg add "$key" /v ActiveRuntime /t REG_SZ /d 'C:\tolvane-pick-test\Alpha\manifest.json' /f >/dev/null

active() { wine reg query "$key" /v ActiveRuntime | tr -d '\r' | awk '/ActiveRuntime/ {print $2 " " $3}'; }

wine "$exe" &
tolvane=$!
window=$(wait_for_tolvane_window) || { echo "FAIL: the window did not appear"; kill $tolvane; exit 1; }
[ "$(active)" = "REG_SZ C:\\tolvane-pick-test\\Alpha\\manifest.json" ] ||
  { echo "FAIL: showing the window wrote the registry: $(active)"; exit 1; }

# Open the selector, step down two entries, confirm.
pick_entries_down "$window" 2

status=0
got=$(active)
expected="REG_EXPAND_SZ C:\\tolvane-pick-test\\Charlie\\manifest.json"
if [ "$got" = "$expected" ]; then
  echo "picked: $got"
else
  echo "FAIL: ActiveRuntime is '$got', expected '$expected'"
  status=1
fi

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key alt+F4
for _ in $(seq 100); do kill -0 $tolvane 2>/dev/null || break; sleep 0.1; done
if kill -0 $tolvane 2>/dev/null; then
  echo "FAIL: Alt+F4 did not close the window"
  kill $tolvane
  exit 1
fi
wait $tolvane && code=0 || code=$?
[ $code -eq 0 ] || { echo "FAIL: exit code $code"; status=1; }
exit $status
