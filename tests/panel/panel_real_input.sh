#!/usr/bin/env bash
# The real TolvanePanel.exe on the test prefix's registry, read from outside (panel_probe) and
# driven with real X input (xdotool), as a user would:
#   - its runtime and layer lists, and the chains, equal `tolvanectl list --json` and
#     `layers --json` on a table of machine states (the demo machine's broken runtimes and
#     layers among them), with no dialog open;
#   - a registry change from outside shows without any input;
#   - a click on a layer's checkbox starts the tolvanectl command that flips that DWORD, and
#     nothing else changes;
#   - keyboard only: Tab reaches every control; Alt+R and Down pick a runtime, Alt+6 runs
#     `tolvanectl set`; Alt+U runs `tolvanectl undo`; F5 refreshes;
#   - screenshots in the light and the dark scheme.
# Usage: panel_real_input.sh <TolvanePanel.exe> <tolvanectl.exe> <panel_probe.exe> <panel_dark_preview.exe> <screenshot folder>
set -euo pipefail
panel=$1 ctl=$2 probe_exe=$3 dark=$4 shots=$5
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/wine-env"
source "$here/tests/support/x_input.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run it through scripts/test)"; exit 1; }
mkdir -p "$shots"

work=$(mktemp -d)
openxr='Software\Khronos\OpenXR'
save() {  # the OpenXR keys of both views and of HKCU, as reg export writes them, to $1
  local to=$1
  for place in "HKLM\\$openxr|64" "HKLM\\$openxr|32" "HKCU\\$openxr|64"; do
    IFS='|' read -r key view <<<"$place"
    local file="$work/export.reg"
    rm -f "$file"
    wine reg export "$key" "$(winepath -w "$file")" /y /reg:$view >/dev/null 2>&1 || : >"$file"
    echo "[$key /reg:$view]"
    iconv -f UTF-16LE -t UTF-8 "$file" 2>/dev/null | tr -d '\r' | grep -v '^Windows Registry' || true
  done >"$to"
}
save "$work/before.txt"
for view in 64 32; do wine reg export "HKLM\\$openxr" "$(winepath -w "$work/hklm$view.reg")" /y /reg:$view >/dev/null 2>&1 || true; done
wine reg export "HKCU\\$openxr" "$(winepath -w "$work/hkcu.reg")" /y >/dev/null 2>&1 || true
wine reg export 'HKCU\Software\Tolvane' "$(winepath -w "$work/tolvane.reg")" /y >/dev/null 2>&1 || true
running=""
restore() {
  [ -n "$running" ] && kill "$running" 2>/dev/null
  for view in 64 32; do
    wine reg delete "HKLM\\$openxr" /f /reg:$view >/dev/null 2>&1 || true
    [ -s "$work/hklm$view.reg" ] && wine reg import "$(winepath -w "$work/hklm$view.reg")" /reg:$view >/dev/null 2>&1
  done
  wine reg delete "HKCU\\$openxr" /f >/dev/null 2>&1 || true
  [ -s "$work/hkcu.reg" ] && wine reg import "$(winepath -w "$work/hkcu.reg")" >/dev/null 2>&1
  wine reg delete 'HKCU\Software\Tolvane' /f >/dev/null 2>&1 || true
  [ -s "$work/tolvane.reg" ] && wine reg import "$(winepath -w "$work/tolvane.reg")" >/dev/null 2>&1
  rm -rf "$work" "$WINEPREFIX/drive_c/OpenXR" "$WINEPREFIX/drive_c/tolvane-panel-test"
}
trap restore EXIT

status=0
fail() { echo "FAIL: $*"; status=1; }
probe() { wine "$probe_exe" "$@" | tr -d '\r'; }
# Waits up to $1 tenths of a second for the command after it to succeed.
wait_until() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
  return 1
}
start_panel() {
  wine "$1" &
  running=$!
  wait_until 300 xdotool search --onlyvisible --name '^Tolvane Panel$' >/dev/null 2>&1 || { fail "the panel did not open"; exit 1; }
  window=$(xdotool search --onlyvisible --name '^Tolvane Panel$' | head -1)
  ready() { probe status 2>/dev/null | grep -q '^Ready\.'; }
  wait_until 150 ready || fail "the panel never said it was ready: '$(probe status)'"
  sleep 0.3
}
close_panel() {
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xdotool key alt+F4
  wait_until 100 bash -c "! kill -0 $running 2>/dev/null" || { fail "Alt+F4 did not close the panel"; kill "$running"; }
  wait "$running" || fail "the panel's exit code is $?"
  running=""
}
focus_panel() { xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"; }
compare() {  # the lists against tolvanectl's JSON, named $1 in the output
  probe rows 0 >"$work/runtimes.txt"
  probe rows 1 >"$work/layers.txt"
  probe captions >"$work/captions.txt"
  wine "$ctl" list --json --arch both | tr -d '\r' >"$work/list.json"
  wine "$ctl" layers --json --arch both | tr -d '\r' >"$work/layers.json"
  python3 "$here/tests/panel/compare_lists.py" "$work/runtimes.txt" "$work/layers.txt" "$work/captions.txt" \
    "$work/list.json" "$work/layers.json" || fail "$1: the lists differ from tolvanectl's"
  [ "$(probe windows)" = 1 ] || fail "$1: a window besides the panel's is open (a dialog?)"
}
row_of() {  # the index of the first row of list $1 whose cells hold the text $2
  probe rows "$1" | awk -F'\t' -v text="$2" 'index($0, text) { print NR - 1; exit }'
}
status_is() { [ "$(probe status)" = "$1" ]; }

# The machine states. Each is written from an empty OpenXR key and read by a panel started anew.
clear_keys() {
  for view in 64 32; do wine reg delete "HKLM\\$openxr" /f /reg:$view >/dev/null 2>&1 || true; done
  wine reg delete "HKCU\\$openxr" /f >/dev/null 2>&1 || true
}
state_empty() { clear_keys; }
state_demo() { clear_keys; TOLVANE_WINEPREFIX=$WINEPREFIX "$here/scripts/demo-registry" >/dev/null; }
state_broken() {
  # A manifest that is not JSON, an "ActiveRuntime" that is a DWORD, a layer manifest of the
  # wrong "file_format_version" and one registered as a REG_BINARY of 8 bytes.
  clear_keys
  local dir="$WINEPREFIX/drive_c/tolvane-panel-test"
  mkdir -p "$dir"
  printf '{"runtime": {"name": "Broken", "library_path": "rt.dll"' >"$dir/broken.json"
  printf '{"file_format_version": "2.0.0", "api_layer": {"name": "XR_APILAYER_wrong", "library_path": "l.dll", "api_version": "1.0", "implementation_version": "1", "description": ""}}' >"$dir/wrong.json"
  local key="HKLM\\$openxr\\1"
  wine reg add "$key\\AvailableRuntimes" /v 'C:\tolvane-panel-test\broken.json' /t REG_DWORD /d 0 /f >/dev/null
  wine reg add "$key\\AvailableRuntimes" /v 'C:\tolvane-panel-test\missing.json' /t REG_DWORD /d 0 /f >/dev/null
  wine reg add "$key" /v ActiveRuntime /t REG_DWORD /d 1 /f >/dev/null
  wine reg add "$key\\ApiLayers\\Explicit" /v 'C:\tolvane-panel-test\wrong.json' /t REG_DWORD /d 0 /f >/dev/null
  wine reg add "$key\\ApiLayers\\Explicit" /v 'C:\tolvane-panel-test\binary.json' /t REG_BINARY /d 0000000000000000 /f >/dev/null
}
for state in empty broken demo; do
  "state_$state"
  start_panel "$panel"
  compare "$state"
  [ "$state" = demo ] || close_panel
done
[ $status -eq 0 ] && echo "lists: three machine states equal tolvanectl's"

# The demo machine stays, with the panel open on it.
/usr/bin/import -window root "$shots/panel.png" && echo "screenshot: $shots/panel.png"

# A change from outside shows by itself: a runtime registered while nobody touches the panel.
wine reg add "HKLM\\$openxr\\1\\AvailableRuntimes" /v 'C:\OpenXR\Outside\outside.json' /t REG_DWORD /d 0 /f >/dev/null
outside_shows() { probe rows 0 | grep -qF 'C:\OpenXR\Outside\outside.json'; }
wait_until 100 outside_shows ||
  fail "a runtime registered from outside did not show"
compare "after a change from outside"

# A click on a checkbox: exactly the tolvanectl command that flips that DWORD, nothing else.
capture='C:\OpenXR\Layers\Capture\layer.json'
row=$(row_of 1 "$capture")
[ -n "$row" ] || fail "no row for $capture"
save "$work/before-click.txt"
read -r x y < <(probe checkbox 1 "$row")
focus_panel
xdotool mousemove "$x" "$y" click 1
expected="tolvanectl layers disable $capture --arch x64: done"
wait_until 150 status_is "$expected" || fail "after the click the status line says '$(probe status)', not '$expected'"
save "$work/after-click.txt"
changed=$(diff "$work/before-click.txt" "$work/after-click.txt" | grep '^[<>]' || true)
expected_change=$'< "C:\\\\OpenXR\\\\Layers\\\\Capture\\\\layer.json"=dword:00000000\n> "C:\\\\OpenXR\\\\Layers\\\\Capture\\\\layer.json"=dword:00000001'
[ "$changed" = "$expected_change" ] || fail "the click changed: $changed"
capture_off() { probe rows 1 | grep -qP '^\d+\t1\tx64\tXR_APILAYER_demo_capture\t'; }
wait_until 50 capture_off ||
  fail "the list does not show the layer off after the change"

# Keyboard only. Tab goes round every control, each once.
focus_panel
declare -A seen=()
for _ in $(seq 14); do
  seen["$(probe focus)"]=1
  xdotool key Tab
  sleep 0.15
done
for control in $'SysListView32\t\t0' $'SysListView32\t\t1' $'SysListView32\t\t2' $'Button\tUse for &64-bit\t-1' \
               $'Button\tUse for &32-bit\t-1' $'Button\tUse for &both views\t-1' $'Button\t&Undo last change\t-1' \
               $'Button\t&Copy report\t-1' $'Button\t&Save report...\t-1' $'Button\tR&efresh (F5)\t-1'; do
  [ -n "${seen[$control]:-}" ] || fail "Tab never reached '$control' (reached: ${!seen[*]})"
done
# Alt+R takes the focus to the runtimes; Home and Down pick the first 64-bit entry the loader
# loads that is not active; Alt+6 makes it the 64-bit applications' runtime with tolvanectl set.
pick=$(probe rows 0 | awk -F'\t' '$3 == "x64" && $5 == "" && $7 == "loads" { print NR - 1; exit }')
[ -n "$pick" ] || fail "no 64-bit runtime to pick"
second=$(probe rows 0 | sed -n "$((pick + 1))p" | cut -f9)
xdotool key alt+r
sleep 0.3
[ "$(probe focus)" = $'SysListView32\t\t0' ] || fail "Alt+R took the focus to '$(probe focus)', not to the runtimes"
xdotool key Home
for _ in $(seq "$pick"); do xdotool key Down; sleep 0.1; done
sleep 0.3
xdotool key alt+6
expected="tolvanectl set $second --arch x64: done"
wait_until 150 status_is "$expected" || fail "Alt+6 gave '$(probe status)', not '$expected'"
active=$(wine reg query "HKLM\\$openxr\\1" /v ActiveRuntime /reg:64 | tr -d '\r' | awk '/ActiveRuntime/ {print $3}')
[ "$active" = "$second" ] || fail "ActiveRuntime is '$active', not '$second'"
compare "after Alt+6"
# Alt+U starts tolvanectl undo (whatever it answers, the line says it ran).
focus_panel
xdotool key alt+u
undo_ran() { probe status | grep -q '^tolvanectl undo: '; }
wait_until 150 undo_ran ||
  fail "Alt+U gave '$(probe status)'"
# F5 refreshes.
focus_panel
xdotool key F5
wait_until 50 status_is "Refreshed." || fail "F5 gave '$(probe status)'"
close_panel
size=$(wine reg query 'HKCU\Software\Tolvane' /v PanelWidth 2>/dev/null | tr -d '\r' | awk '/PanelWidth/ {print $3}')
[ -n "$size" ] || fail "the window size was not remembered"

# The dark scheme, which Wine would never choose by itself.
start_panel "$dark"
/usr/bin/import -window root "$shots/panel-dark.png" && echo "screenshot: $shots/panel-dark.png"
compare "dark"
close_panel

[ $status -eq 0 ] && echo "panel: every check passed"
exit $status
