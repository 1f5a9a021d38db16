# Sourced by the tests that drive Tolvane's window with real X input (xdotool) under Xvfb.

# Prints the X id of Tolvane's window once it is shown; fails after 15 s.
wait_for_tolvane_window() {
  local window
  for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^Tolvane$' 2>/dev/null | head -1)
    if [ -n "$window" ]; then
      sleep 0.5  # let it take the focus
      echo "$window"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Opens the selector of window $1 with a mouse click and moves $2 entries down with the arrow
# key, then confirms with Return, as a user would.
pick_entries_down() {
  local window=$1 steps=$2
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  # The selector's middle lies 35 pixels below the client area's top at 96 DPI.
  xdotool mousemove --window "$window" 120 35 click 1
  sleep 0.5
  for _ in $(seq "$steps"); do
    xdotool key Down
    sleep 0.3
  done
  xdotool key Return
  sleep 1
}
