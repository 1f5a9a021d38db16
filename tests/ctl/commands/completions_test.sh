#!/usr/bin/env bash
# The manual page and the completions the build made from the command table, in the programs
# that read them: man renders the page at 80 columns without a warning, and real bash, zsh and
# fish complete a table of partial command lines, the runtime and layer names taken from
# tolvanectl itself in a scratch home.
# Usage: completions_test.sh TOLVANECTL BUILD_DIR
set -uo pipefail
tolvanectl=$(realpath "$1")
share=$(realpath "$2")/share
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A scratch home whose XDG folders hold two runtimes (one name with a space) and one explicit
# API layer; tolvanectl is "tolvanectl" on the PATH.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CONFIG_DIRS=$work/etc/xdg XDG_DATA_DIRS=$work/usr/share
unset XR_RUNTIME_JSON XR_API_LAYER_PATH XR_ENABLE_API_LAYERS
mkdir -p "$XDG_DATA_HOME/openxr/1/api_layers/explicit.d" "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS" "$XDG_DATA_DIRS" "$work/bin"
ln -s "$tolvanectl" "$work/bin/tolvanectl"
export PATH=$work/bin:/usr/bin:/bin
for runtime in "monado|Monado" "vd|Virtual Desktop"; do
  printf '{"file_format_version": "1.0.0", "runtime": {"name": "%s", "library_path": "./lib%s.so"}}\n' \
    "${runtime#*|}" "${runtime%%|*}" >"$XDG_DATA_HOME/openxr/1/${runtime%%|*}.json"
done
printf '{"file_format_version": "1.0.0", "api_layer": {"name": "XR_APILAYER_test_dump", "library_path": "./libdump.so",
  "api_version": "1.0", "implementation_version": "1", "description": "dumps"}}\n' \
  >"$XDG_DATA_HOME/openxr/1/api_layers/explicit.d/dump.json"

# The manual page: rendered at 80 columns, groff and man say nothing, and each command has its
# section.
page=$share/man/man1/tolvanectl.1
warnings=$(MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -l "$page" 2>&1 >"$work/man.txt")
[ -z "$warnings" ] || fail "man -l tolvanectl.1 warns: $warnings"
[ "$(LC_ALL=C.UTF-8 wc -L <"$work/man.txt")" -le 80 ] || fail "the page has lines wider than 80 columns"
# The commands, as the program's help lists them (the line under the usage line each, up to
# the exit codes); undo is named in history's line, not on one of its own.
command_names=$( ("$tolvanectl" --help | sed -n '2,/^exit codes:/{/^  [a-z]/p}' | awk '{print $1}'; echo undo) | LC_ALL=C sort -u)
[ "$(echo "$command_names" | wc -w)" -ge 7 ] || fail "the help lists the commands $command_names"
for command in $command_names; do
  grep -q "^   $command\$" "$work/man.txt" || fail "the page has no section for $command"
done
grep -q 'EXIT STATUS' "$work/man.txt" || fail "the page has no EXIT STATUS"

# The table: a partial command line (the cursor at its end), and the candidates every shell
# must offer, separated by ";" (none: "").
commands=$( (echo "$command_names"; echo help) | LC_ALL=C sort | paste -sd';')
cases=(
  "tolvanectl |$commands"
  "tolvanectl l|layers;list"
  "tolvanectl -|--help;--version"
  "tolvanectl help s|set;status"
  "tolvanectl list --|--arch;--help;--json;--wide"
  "tolvanectl list --json --|--arch;--help;--wide"
  "tolvanectl set |Monado;Virtual Desktop"
  "tolvanectl set Vi|Virtual Desktop"
  "tolvanectl set Monado |"
  "tolvanectl set --force --s|--system"
  "tolvanectl guard --once |Monado;Virtual Desktop"
  "tolvanectl layers |list"
  "tolvanectl run |Monado;Virtual Desktop"
  "tolvanectl run Monado --layer |XR_APILAYER_test_dump"
  "tolvanectl run Monado --layer XR_APILAYER_test_dump --l|--layer"
  "tolvanectl run Monado --|--;--arch;--force;--help;--layer"
  "tolvanectl run Monado -- tolvanect|tolvanectl"
  "tolvanectl status --arch |"
)

complete_bash() {
  bash --norc --noprofile -c '
    source "$1"
    line=$2
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$line COMP_POINT=${#line}
    _tolvanectl
    for candidate in "${COMPREPLY[@]}"; do eval "printf \"%s\\n\" $candidate"; done' \
    bash "$share/bash-completion/completions/tolvanectl" "$1"
}

# zsh completes only inside its line editor: an interactive zsh on a pseudo-terminal gets the
# line and a Tab; what the completion offers is what zsh's own compadd keeps of the candidates
# (its -O), written to a file on the way.
cat >"$work/driver.zsh" <<'EOF'
zmodload zsh/zpty
zpty z "zsh -f -i"
zpty -w z "PS1= PROMPT= RPROMPT=; fpath=(${(q)FPATH_DIR} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w z "compadd() { local -a found; builtin compadd -O found \"\$@\"; (( \$#found )) && print -rl -- \"\${found[@]}\" >>${(q)OUT}; builtin compadd \"\$@\"; }"
# Tab completes, then says so: the next key goes in only once the completion is over.
zpty -w z 'zle -C complete-here complete-word _main_complete; tab() { zle complete-here; zle -M "TAB-DO""NE" }; zle -N tab; bindkey "^I" tab'
zpty -w z 'print READY-FOR""-LINE'
zpty -r -m z reply "*READY-FOR-LINE*"
zpty -w -n z "$LINE"$'\t'
zpty -r -m z reply "*TAB-DONE*"
zpty -d z
EOF
complete_zsh() {
  local out=$work/zsh.out
  rm -f "$out"
  OUT=$out LINE=$1 FPATH_DIR=$share/zsh/site-functions timeout 60 zsh -f "$work/driver.zsh" >/dev/null ||
    fail "zsh on \"$1\" ended with $?"
  [ -f "$out" ] && cat "$out"
}

complete_fish() {
  fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$share/fish/vendor_completions.d/tolvanectl.fish" "$1" |
    cut -f1
}

for shell in bash zsh fish; do
  for item in "${cases[@]}"; do
    line=${item%%|*}
    want=$(printf '%s' "${item#*|}" | tr ';' '\n' | LC_ALL=C sort -u)
    got=$("complete_$shell" "$line" | LC_ALL=C sort -u)
    [ "$got" = "$want" ] || fail "$shell completes \"$line\" with [$(echo $got | tr '\n' ';')], not [$(echo $want | tr '\n' ';')]"
  done
done

[ $failures -eq 0 ] && echo "completions: all checks passed" || echo "completions: $failures checks failed"
[ $failures -eq 0 ]
