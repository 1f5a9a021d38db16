#!/usr/bin/env bash
# scripts/deb-src-entry against a table of apt configurations, each written into a folder of
# its own under a temporary directory: the machine's apt configuration is neither read nor
# touched.
# Usage: deb_src_entry_test.sh [path of deb-src-entry]
set -uo pipefail
tool=${1:-$(cd "$(dirname "$0")/../.." && pwd)/scripts/deb-src-entry}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cases=0
failures=0

# check NAME <<'CASE': one case. The text on stdin has sections, each opened by a line:
#   --- PATH                      a file of the apt folder, PATH relative to it
#   --- PATH (no final newline)   the same, without a line break after its last line
#   --- prints                    the output expected: exit status 0, nothing on stderr
#   --- fails STATUS              that exit status, nothing on stdout, and stderr starting
#                                 with the lines that follow
#   --- suite SUITE               run with SUITE as the release whose sources are wanted
# @APT@ in the expected text stands for the apt folder. A case without files runs on a folder
# that does not exist.
check() {
  local name=$1 dir=$work/$((++cases)) line target='' expect='' status=0 got
  local apt=$dir/apt want=$dir/want out=$dir/stdout err=$dir/stderr
  local -a unterminated=() suite=()
  mkdir -p "$dir"
  while IFS= read -r line; do
    if [ "$line" = '--- prints' ]; then
      target=$want expect=prints
    elif [[ $line =~ ^'--- suite '(.+)$ ]]; then
      suite=("${BASH_REMATCH[1]}")
    elif [[ $line =~ ^'--- fails '([0-9]+)$ ]]; then
      target=$want expect=fails status=${BASH_REMATCH[1]}
    elif [[ $line == '--- '* ]]; then
      target=$apt/${line#--- }
      if [[ $target == *' (no final newline)' ]]; then
        target=${target% (no final newline)}
        unterminated+=("$target")
      fi
      mkdir -p "$(dirname "$target")"
      : >"$target"
    elif [ -n "$target" ]; then
      printf '%s\n' "${line//@APT@/$apt}" >>"$target"
    fi
  done
  for target in ${unterminated[@]+"${unterminated[@]}"}; do
    truncate -s -1 "$target"
  done
  if [ -z "$expect" ]; then
    echo "not ok $cases - $name: the case has no '--- prints' or '--- fails' section"
    failures=$((failures + 1))
    return
  fi

  bash "$tool" "$apt" ${suite[@]+"${suite[@]}"} >"$out" 2>"$err"
  got=$?
  local problems=()
  [ "$got" -eq "$status" ] || problems+=("exit status $got, expected $status")
  if [ "$expect" = prints ]; then
    cmp -s "$want" "$out" || problems+=("stdout differs: $(diff -u "$want" "$out" | tail -n +3)")
    [ ! -s "$err" ] || problems+=("stderr not empty: $(cat "$err")")
  else
    [ -s "$want" ] || problems+=("the case expects no message")
    head -n "$(wc -l <"$want")" "$err" | cmp -s "$want" - ||
      problems+=("stderr differs: $(head -n "$(wc -l <"$want")" "$err" | diff -u "$want" - | tail -n +3)")
    [ ! -s "$out" ] || problems+=("stdout not empty: $(cat "$out")")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok $cases - $name"
  else
    echo "not ok $cases - $name"
    printf '    %s\n' "${problems[@]}"
    failures=$((failures + 1))
  fi
}

check "deb822: the stanza whose Suites has bookworm itself, not bookworm-security's before it" <<'CASE'
--- sources.list.d/debian.sources
Types: deb
# the company's mirror of the security archive
URIs: http://security-mirror.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
# the company's mirror
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
--- prints
# Written by scripts/install-deps: the sources tests/interop builds the OpenXR loader from,
# at the address of the deb entry for bookworm main in @APT@/sources.list.d/debian.sources.
Types: deb-src
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
CASE

check "deb822: suites that only start with bookworm" <<'CASE'
--- sources.list.d/debian.sources
Types: deb
URIs: http://mirror.example/debian
Suites: bookworm-updates bookworm-backports
Components: main

Types: deb
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main
--- fails 1
deb-src-entry: no enabled deb entry for bookworm main in @APT@/sources.list or in
@APT@/sources.list.d/*.list, *.sources: the address of Debian's source packages is unknown.
CASE

check "deb822: a disabled stanza, then the enabled one in a later stanza" <<'CASE'
--- sources.list.d/debian.sources
Types: deb
URIs: http://old-mirror.example/debian
Suites: bookworm
Components: main
Enabled: no

# the mirror in use since the move
Types: deb
URIs: http://new-mirror.example/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
--- prints
# Written by scripts/install-deps: the sources tests/interop builds the OpenXR loader from,
# at the address of the deb entry for bookworm main in @APT@/sources.list.d/debian.sources.
Types: deb-src
URIs: http://new-mirror.example/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
CASE

check "deb822: only a disabled stanza, its Enabled written in capitals" <<'CASE'
--- sources.list.d/debian.sources
Types: deb
URIs: http://old-mirror.example/debian
Suites: bookworm
Components: main
Enabled: No
--- fails 1
deb-src-entry: no enabled deb entry for bookworm main in @APT@/sources.list or in
CASE

check "deb822: Types deb deb-src, field names in any case, folded values, two URIs, no Signed-By" <<'CASE'
--- sources.list.d/mirrors.sources
types: deb deb-src
uris: http://one.example/debian
 http://two.example/debian
SUITES: trixie
	bookworm
Components: contrib main non-free-firmware
--- prints
# Written by scripts/install-deps: the sources tests/interop builds the OpenXR loader from,
# at the address of the deb entry for bookworm main in @APT@/sources.list.d/mirrors.sources.
Types: deb-src
URIs: http://one.example/debian http://two.example/debian
Suites: bookworm
Components: main
CASE

check "deb822: a key written into Signed-By is copied line by line" <<'CASE'
--- sources.list.d/debian.sources
Types: deb
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZjRqRRYJKwYBBAHaRw8BAQdAexample
 -----END PGP PUBLIC KEY BLOCK-----
--- prints
# Written by scripts/install-deps: the sources tests/interop builds the OpenXR loader from,
# at the address of the deb entry for bookworm main in @APT@/sources.list.d/debian.sources.
Types: deb-src
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZjRqRRYJKwYBBAHaRw8BAQdAexample
 -----END PGP PUBLIC KEY BLOCK-----
CASE

check "deb822: bookworm without main, and a deb-src-only stanza such as the one install-deps wrote" <<'CASE'
--- sources.list.d/debian.sources
Types: deb
URIs: http://mirror.example/debian
Suites: bookworm
Components: contrib non-free
--- sources.list.d/tolvane-deb-src.sources
Types: deb-src
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
--- fails 1
deb-src-entry: no enabled deb entry for bookworm main in @APT@/sources.list or in
CASE

check "one-line: options in brackets give Signed-By" <<'CASE'
--- sources.list
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://proxy.example:3142/debian bookworm main contrib
--- prints
# Written by scripts/install-deps: the sources tests/interop builds the OpenXR loader from,
# at the address of the deb entry for bookworm main in @APT@/sources.list.
Types: deb-src
URIs: http://proxy.example:3142/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
CASE

check "one-line: comments, deb-src, other suites and components passed over" <<'CASE'
--- sources.list
# deb http://commented.example/debian bookworm main
deb-src http://src.example/debian bookworm main
deb http://security.example/debian-security bookworm-security main
deb http://contrib.example/debian bookworm contrib
  deb [ arch=amd64 ] http://mirror.example/debian bookworm main # the company's mirror
--- prints
# Written by scripts/install-deps: the sources tests/interop builds the OpenXR loader from,
# at the address of the deb entry for bookworm main in @APT@/sources.list.
Types: deb-src
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
CASE

check "one-line: two keyrings in signed-by, spaces inside the brackets" <<'CASE'
--- sources.list
deb [ signed-by=/etc/apt/keyrings/a.gpg,/etc/apt/keyrings/b.gpg arch=amd64 ] http://mirror.example/debian bookworm non-free main
--- prints
# Written by scripts/install-deps: the sources tests/interop builds the OpenXR loader from,
# at the address of the deb entry for bookworm main in @APT@/sources.list.
Types: deb-src
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
Signed-By: /etc/apt/keyrings/a.gpg /etc/apt/keyrings/b.gpg
CASE

check "one-line: bookworm main only commented out, as deb-src, in a comment; lines cut short" <<'CASE'
--- sources.list
#deb http://mirror.example/debian bookworm main
deb-src http://mirror.example/debian bookworm main
deb http://mirror.example/debian
deb http://mirror.example/debian bookworm
deb http://mirror.example/debian bookworm contrib # not main
--- fails 1
deb-src-entry: no enabled deb entry for bookworm main in @APT@/sources.list or in
CASE

check "one-line in sources.list.d/*.list, the last line without a line break" <<'CASE'
--- sources.list.d/mirror.list (no final newline)
deb http://mirror.example/debian bookworm main
--- prints
# Written by scripts/install-deps: the sources tests/interop builds the OpenXR loader from,
# at the address of the deb entry for bookworm main in @APT@/sources.list.d/mirror.list.
Types: deb-src
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
CASE

check "sources.list is read before sources.list.d" <<'CASE'
--- sources.list
deb http://first.example/debian bookworm main
--- sources.list.d/debian.sources
Types: deb
URIs: http://second.example/debian
Suites: bookworm
Components: main
--- prints
# Written by scripts/install-deps: the sources tests/interop builds the OpenXR loader from,
# at the address of the deb entry for bookworm main in @APT@/sources.list.
Types: deb-src
URIs: http://first.example/debian
Suites: bookworm
Components: main
CASE

check "sources.list.d in name order, .list and .sources together, other names left out" <<'CASE'
--- sources.list.d/a.list.dpkg-old
deb http://left-out.example/debian bookworm main
--- sources.list.d/b.list
deb http://b.example/debian bookworm main
--- sources.list.d/c.sources
Types: deb
URIs: http://c.example/debian
Suites: bookworm
Components: main
--- prints
# Written by scripts/install-deps: the sources tests/interop builds the OpenXR loader from,
# at the address of the deb entry for bookworm main in @APT@/sources.list.d/b.list.
Types: deb-src
URIs: http://b.example/debian
Suites: bookworm
Components: main
CASE

check "no entry at all: the message names the file to write" <<'CASE'
--- sources.list.d/README
deb http://left-out.example/debian bookworm main
--- fails 1
deb-src-entry: no enabled deb entry for bookworm main in @APT@/sources.list or in
@APT@/sources.list.d/*.list, *.sources: the address of Debian's source packages is unknown.
Write the entry into @APT@/sources.list.d/tolvane-deb-src.sources yourself,
with the address your apt uses for Debian:
    Types: deb-src
    URIs: <that address>
    Suites: bookworm
    Components: main
CASE

check "another release's sources at the address of bookworm main, not of that release's own deb entry" <<'CASE'
--- sources.list.d/debian.sources
Types: deb
URIs: http://trixie-mirror.example/debian
Suites: trixie
Components: main

Types: deb
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
--- suite trixie
--- prints
# Debian trixie's sources, for apt-get source alone: tests/interop builds a newer loader,
# at the address of the deb entry for bookworm main in @APT@/sources.list.d/debian.sources.
Types: deb-src
URIs: http://mirror.example/debian
Suites: trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
CASE

check "another release's sources without an entry for bookworm main" <<'CASE'
--- sources.list
deb http://mirror.example/debian trixie main
--- suite trixie
--- fails 1
deb-src-entry: no enabled deb entry for bookworm main in @APT@/sources.list or in
CASE

check "an apt folder that does not exist" <<'CASE'
--- fails 2
deb-src-entry: @APT@ is not a folder
CASE

echo "$cases cases, $failures failed"
[ "$cases" -gt 0 ] && [ "$failures" -eq 0 ]
