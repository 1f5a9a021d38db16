#!/usr/bin/env bash
# Two serial ports of the test prefix mapped to devices that never answer: COM7 to a terminal
# and COM8 to a FIFO. Registered manifests name them, as the manifest itself (COM7, and
# C:\...\com8.json, which Windows maps to COM8 in any folder) and as a runtime's library. The
# real Tolvane.exe must print its listing at once, with only the runtime that has a real
# library, instead of waiting on a device for ever. The prefix gets its mappings back.
# Usage: serial_port_listing.sh <Tolvane.exe>
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/wine-env"
"$here/scripts/wine-prefix"

ports="$WINEPREFIX/dosdevices"
key='HKLM\Software\Khronos\OpenXR\1'
work=$(mktemp -d)
runtimes="$WINEPREFIX/drive_c/tolvane-device-test"
holder=
for port in com7 com8; do
  if [ -L "$ports/$port" ]; then readlink "$ports/$port" >"$work/$port.link"; fi
done
wine reg export 'HKLM\Software\Khronos\OpenXR' "$(winepath -w "$work/openxr.reg")" /y >/dev/null 2>&1 || true
restore() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  for port in com7 com8; do
    rm -f "$ports/$port"
    if [ -f "$work/$port.link" ]; then ln -s "$(cat "$work/$port.link")" "$ports/$port"; fi
  done
  wine reg delete 'HKLM\Software\Khronos\OpenXR' /f >/dev/null 2>&1 || true
  [ -s "$work/openxr.reg" ] && wine reg import "$(winepath -w "$work/openxr.reg")" >/dev/null 2>&1
  rm -rf "$work" "$runtimes"
}
trap restore EXIT

# A pseudo-terminal held open while the test runs: reading it waits for a key that never comes.
python3 -c 'import os, pty, time; m, s = pty.openpty(); print(os.ttyname(s), flush=True); time.sleep(600)' \
  >"$work/terminal" &
holder=$!
for _ in $(seq 50); do [ -s "$work/terminal" ] && break; sleep 0.1; done
terminal=$(cat "$work/terminal")
[ -c "$terminal" ] || { echo "FAIL: no pseudo-terminal"; exit 1; }
mkfifo "$work/fifo"
ln -sfn "$terminal" "$ports/com7"
ln -sfn "$work/fifo" "$ports/com8"

wine reg delete 'HKLM\Software\Khronos\OpenXR' /f >/dev/null 2>&1 || true
register() { wine reg add "$key\\AvailableRuntimes" /v "$1" /t REG_DWORD /d 0 /f >/dev/null; }
manifest() {  # folder, display name, library path as JSON text
  mkdir -p "$runtimes/$1"
  printf '{"runtime": {"name": "%s", "library_path": "%s"}}' "$2" "$3" >"$runtimes/$1/manifest.json"
  register "C:\\tolvane-device-test\\$1\\manifest.json"
}
mkdir -p "$runtimes/Good"
: >"$runtimes/Good/runtime.dll"
manifest Good Good runtime.dll
manifest OnTerminal 'On the terminal' COM7
manifest OnFifo 'On the FIFO' '\\\\.\\COM8'
register COM7
register 'C:\tolvane-device-test\com8.json'

started=$(date +%s)
set +e
timeout 60 wine "$exe" list </dev/null >"$work/listing" 2>/dev/null
code=$?
set -e
echo "listing came out after $(($(date +%s) - started)) s with exit code $code"
tr -d '\r' <"$work/listing" | sed -n '/Available OpenXR/,/^$/p'

status=0
[ $code -eq 0 ] || { echo "FAIL: Tolvane.exe did not end by itself (exit code $code)"; status=1; }
entries=$(tr -d '\r' <"$work/listing" | grep -E '^[0-9]+ : ' || true)
[ "$entries" = "0 : Good" ] || { echo "FAIL: the listing's entries are '$entries', expected only '0 : Good'"; status=1; }
exit $status
