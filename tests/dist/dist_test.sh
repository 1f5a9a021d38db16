#!/usr/bin/env bash
# scripts/dist --prebuilt on the programs the build holds, its output read with the ordinary
# tools: unzip and zipinfo, tar, gzip, sha256sum -c, od and strings for the PE files, and
# Python's YAML reader for the winget manifests. A second run at another time of day, in
# another folder, umask and time zone must give the same bytes.
# Usage: dist_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$(realpath "$1")
cd "$source_dir" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

scripts/dist --prebuilt --output "$work/dist" || { echo "FAIL: scripts/dist ended with $?" >&2; exit 1; }
(umask 077 && SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) TZ=Pacific/Chatham \
   scripts/dist --prebuilt --output "$work/again/dist" 2>/dev/null) || fail "the second run ended with $?"
out=$work/dist
commit_time=$(git log -1 --format=%ct)

# The version as the programs' version records carry it, read from their UTF-16 strings.
record() { strings -a -el "$1" | grep -A1 -x "$2" | sed -n 2p; }
version=$(record build/windows/tolvanectl.exe FileVersion)
[[ $version =~ ^[0-9]+(\.[0-9]+){3}$ ]] || fail "tolvanectl.exe's FileVersion is \"$version\""
for check in "build/windows/Tolvane.exe FileVersion" "build/windows/TolvanePanel.exe FileVersion" "build/windows/tolvanectl.exe ProductVersion"; do
  set -- $check
  [ "$(record "$1" "$2")" = "$version" ] || fail "$1: $2 is \"$(record "$1" "$2")\", not $version"
done

linux=false
python3 -c 'import json, sys
sys.exit(0 if any(p["name"] == "linux" for p in json.load(open("CMakePresets.json"))["configurePresets"]) else 1)' &&
  linux=true
zip_name=tolvane-$version-windows-x64.zip
tar_root=tolvanectl-$version-linux-x86_64
expected=("$zip_name" SHA256SUMS winget)
$linux && expected+=("$tar_root.tar.gz" "tolvanectl_${version}_amd64.deb")
[ "$(ls "$out" | sort)" = "$(printf '%s\n' "${expected[@]}" | sort)" ] ||
  fail "dist/ holds $(ls "$out" | tr '\n' ' '), not ${expected[*]}"

for file in $(cd "$out" && find . -type f | sort); do
  cmp -s "$out/$file" "$work/again/dist/$file" || fail "$file differs between the two runs"
done

(cd "$out" && sha256sum --quiet --strict -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS"
[ "$(cut -d' ' -f3 "$out/SHA256SUMS" | sort)" = "$(printf '%s\n' "${expected[@]}" | grep -E 'zip|tar|deb' | sort)" ] ||
  fail "SHA256SUMS names $(cut -d' ' -f3 "$out/SHA256SUMS" | tr '\n' ' ')"

# entries ARCHIVE_FOLDER ENTRY:SOURCE...: the unpacked files are the build's, byte for byte,
# and none names a folder of the build machine.
entries() {
  local root=$1 item entry source
  shift
  for item in "$@"; do
    IFS=: read -r entry source <<<"$item"
    cmp -s "$root/$entry" "$source" || fail "$entry in the archive is not $source"
  done
  if grep -rlaF -e "$source_dir" -e "$work" "$root"; then fail "the files above name a folder of the build machine"; fi
}

# links_resolve ROOT: every link and picture of the Markdown pages in ROOT that is not an address
# leads to a file in ROOT; prints those files, relative to ROOT, and fails otherwise.
links_resolve() {
  python3 - "$1" <<'EOF'
import os, re, sys
root = os.path.abspath(sys.argv[1])
broken, linked = [], set()
for folder, _, names in os.walk(root):
    for name in (n for n in names if n.endswith(".md")):
        page = os.path.join(folder, name)
        for target in re.findall(r"\]\(([^)\s]+)\)", open(page, encoding="utf-8").read()):
            target = target.split("#")[0]
            if not target or re.match(r"^[a-z]+:", target):
                continue
            path = os.path.normpath(os.path.join(folder, target))
            if os.path.commonpath([root, path]) != root or not os.path.isfile(path):
                broken.append(f"{os.path.relpath(page, root)}: {target}")
            else:
                linked.add(os.path.relpath(path, root))
for link in broken:
    print("broken link:", link, file=sys.stderr)
print("\n".join(sorted(linked)))
sys.exit(1 if broken or not linked else 0)
EOF
}

zip_list=(Tolvane.exe TolvanePanel.exe tolvanectl.exe tolvanectl-completion.ps1 LICENSE README.md)
unzip -q "$out/$zip_name" -d "$work/zip" || fail "unzip $zip_name"
links_resolve "$work/zip" >"$work/zip-links" || fail "links of the zip's pages lead nowhere"
[ "$(unzip -Z1 "$out/$zip_name")" = "$( (printf '%s\n' "${zip_list[@]}"; grep -vx LICENSE "$work/zip-links") )" ] ||
  fail "the zip's entries: $(unzip -Z1 "$out/$zip_name" | tr '\n' ' ')"
entries "$work/zip" Tolvane.exe:build/windows/Tolvane.exe TolvanePanel.exe:build/windows/TolvanePanel.exe \
  tolvanectl.exe:build/windows/tolvanectl.exe \
  tolvanectl-completion.ps1:res/windows/tolvanectl-completion.ps1 \
  LICENSE:LICENSE README.md:README.md docs/tolvanectl-json.md:docs/tolvanectl-json.md
# A zip keeps local times in steps of two seconds; zip rounds up, and it ran in UTC.
zip_time=$(TZ=UTC date -d "@$(( (commit_time + 1) / 2 * 2 ))" +%Y%m%d.%H%M%S)
while read -r mode _ _ _ _ _ time name; do
  want=-rw-r--r--
  [[ $name == *.exe ]] && want=-rwxr-xr-x
  [ "$mode" = "$want" ] || fail "$name is $mode in the zip, not $want"
  [ "$time" = "$zip_time" ] || fail "$name has the time $time in the zip, not the commit's $zip_time"
done < <(zipinfo -T "$out/$zip_name" | grep -E '^[-d]')
zipinfo -v "$out/$zip_name" | grep 'length of extra field' | grep -qv ' 0 bytes' && fail "the zip's entries carry extra fields (owners, times)"

# The PE header's time stamp (4 bytes at 8 past the "PE\0\0" signature) is 0 in both.
for exe in "$work"/zip/*.exe; do
  pe=$(od -An -tu4 -j60 -N4 "$exe" | tr -d ' ')
  [ "$(od -An -c -j"$pe" -N4 "$exe" | tr -d ' ')" = 'PE\0\0' ] || fail "$exe has no PE header at $pe"
  stamp=$(od -An -tu4 -j$((pe + 8)) -N4 "$exe" | tr -d ' ')
  [ "$stamp" = 0 ] || fail "$(basename "$exe") carries the time stamp $stamp"
done

if $linux; then
  reference=(share/man/man1/tolvanectl.1 share/bash-completion/completions/tolvanectl
             share/zsh/site-functions/_tolvanectl share/fish/vendor_completions.d/tolvanectl.fish)
  tar_files=(LICENSE README.md bin/tolvanectl install.sh share/systemd/user/tolvanectl-guard.service
             share/systemd/user/tolvanectl-guard@.service "${reference[@]}")
  mkdir "$work/tar" && tar -xzf "$out/$tar_root.tar.gz" -C "$work/tar" || fail "tar -x $tar_root.tar.gz"
  [ "$(ls "$work/tar")" = "$tar_root" ] || fail "the tar holds $(ls "$work/tar" | tr '\n' ' '), not one folder $tar_root"
  tar_root_dir=$work/tar/$tar_root
  links_resolve "$tar_root_dir" >"$work/tar-links" || fail "links of the tar's pages lead nowhere"
  [ "$(cd "$tar_root_dir" && find . -type f | cut -c3- | sort)" = \
    "$( (printf '%s\n' "${tar_files[@]}"; cat "$work/tar-links") | sort -u)" ] ||
    fail "the tar's files: $(cd "$tar_root_dir" && find . -type f | cut -c3- | sort | tr '\n' ' ')"
  entries "$tar_root_dir" bin/tolvanectl:build/linux/tolvanectl install.sh:res/linux/install.sh \
    LICENSE:LICENSE README.md:README.md docs/tolvanectl-json.md:docs/tolvanectl-json.md \
    share/systemd/user/tolvanectl-guard.service:res/linux/tolvanectl-guard.service \
    $(for file in "${reference[@]}"; do printf '%s:build/linux/%s ' "$file" "$file"; done)
  tar_time=$(TZ=UTC date -d "@$commit_time" '+%Y-%m-%d %H:%M')
  while read -r mode owner _ day clock name; do
    want=-rw-r--r--
    [[ $name == */ ]] && want=drwxr-xr-x
    [[ $name == */bin/tolvanectl || $name == */install.sh ]] && want=-rwxr-xr-x
    [ "$mode $owner" = "$want 0/0" ] || fail "$name is $mode $owner in the tar, not $want 0/0"
    [ "$day $clock" = "$tar_time" ] || fail "$name has the time $day $clock in the tar, not $tar_time"
  done < <(TZ=UTC tar -tvzf "$out/$tar_root.tar.gz" --numeric-owner)
  # gzip's header keeps no name and no time: bytes 4 to 7 are 0.
  [ "$(od -An -tu4 -j4 -N4 "$out/$tar_root.tar.gz" | tr -d ' ')" = 0 ] || fail "the gzip header carries a time"

  # The program runs on any x86_64 Linux from glibc 2.31 on: it asks the dynamic linker for no
  # library and no symbol of a later version, carries no symbol table, and runs in a root
  # that holds nothing else.
  program=$tar_root_dir/bin/tolvanectl
  readelf -h "$program" | grep -q 'Machine:.*X86-64' || fail "bin/tolvanectl is no x86_64 program"
  needed=$(readelf -d "$program" | grep NEEDED)
  [ -z "$needed" ] || fail "bin/tolvanectl needs libraries: $needed"
  readelf -l "$program" | grep -q 'INTERP' && fail "bin/tolvanectl names a dynamic linker"
  newest=$(readelf -V "$program" | grep -oE 'GLIBC(XX)?_[0-9.]+|CXXABI_[0-9.]+|GCC_[0-9.]+' | sort -V | tail -n1)
  for floor in GLIBC_2.31 GLIBCXX_3.4.28 CXXABI_1.3.12 GCC_10.0.0; do
    if [ -n "$newest" ] && [ "${newest%%_*}" = "${floor%%_*}" ] &&
       [ "$(printf '%s\n' "$newest" "$floor" | sort -V | tail -n1)" != "$floor" ]; then
      fail "bin/tolvanectl asks for $newest, beyond $floor"
    fi
  done
  readelf -S "$program" | grep -qE '\.symtab|\.debug_' && fail "bin/tolvanectl is not stripped"
  mkdir -p "$work/empty-root" && cp "$program" "$work/empty-root/tolvanectl"
  jail=(chroot "$work/empty-root")
  [ "$(id -u)" -eq 0 ] || jail=(unshare --user --map-root-user chroot "$work/empty-root")
  if "${jail[@]}" /tolvanectl --version >"$work/jailed.txt" 2>&1; then
    [ "$(head -n1 "$work/jailed.txt")" = "$(build/linux/tolvanectl --version | head -n1)" ] ||
      fail "bin/tolvanectl --version in an empty root: $(cat "$work/jailed.txt")"
  elif "${jail[@]}" /nothing 2>&1 | grep -q 'No such file'; then
    fail "bin/tolvanectl does not run in an empty root: $(cat "$work/jailed.txt")"
  else
    echo "dist: no chroot here (neither root nor user namespaces); the ELF checks stand alone" >&2
  fi

  # install.sh into the scratch home's ~/.local and into a prefix named: the program from there,
  # the units pointing at it and accepted by systemd.
  home=$work/home
  mkdir -p "$home"
  (cd "$work" && HOME=$home PATH=/usr/bin:/bin "$tar_root_dir/install.sh" >"$work/install-home.txt") ||
    fail "install.sh into ~/.local ended with $?"
  (cd "$work" && HOME=$home "$tar_root_dir/install.sh" scratch/prefix >"$work/install-prefix.txt") ||
    fail "install.sh scratch/prefix ended with $?"
  grep -q "$home/.local/bin is not on your PATH" "$work/install-home.txt" || fail "install.sh says nothing of PATH"
  for prefix in "$home/.local" "$work/scratch/prefix"; do
    [ "$("$prefix/bin/tolvanectl" --version)" = "$(build/linux/tolvanectl --version)" ] ||
      fail "$prefix/bin/tolvanectl --version"
    for unit in tolvanectl-guard.service tolvanectl-guard@.service; do
      grep -qx "ExecStart=$prefix/bin/tolvanectl guard\( \"%I\"\)\?" "$prefix/share/systemd/user/$unit" ||
        fail "$unit under $prefix starts $(grep ExecStart "$prefix/share/systemd/user/$unit")"
    done
    for file in "${reference[@]}" share/doc/tolvanectl/README.md share/doc/tolvanectl/docs/tolvanectl-json.md; do
      [ -f "$prefix/$file" ] || fail "install.sh put no $file under $prefix"
    done
    # man finds the page from the PATH alone; bash completes from the installed file.
    page=$(env -u MANPATH PATH=$prefix/bin:/usr/bin:/bin man -w tolvanectl 2>&1)
    [ "$page" = "$prefix/share/man/man1/tolvanectl.1" ] || fail "man -w tolvanectl with $prefix/bin on the PATH: $page"
    env -u MANPATH PATH=$prefix/bin:/usr/bin:/bin MANWIDTH=80 man tolvanectl 2>&1 | grep -q '^   guard$' ||
      fail "man tolvanectl from $prefix shows no section for guard"
    completed=$(PATH=$prefix/bin:/usr/bin:/bin bash --norc --noprofile -c 'source "$1"
      COMP_WORDS=(tolvanectl status --j) COMP_CWORD=2; _tolvanectl; echo "${COMPREPLY[*]}"' \
      bash "$prefix/share/bash-completion/completions/tolvanectl")
    [ "$completed" = --json ] || fail "bash from $prefix completes \"tolvanectl status --j\" with \"$completed\""
    if command -v systemd-analyze >/dev/null; then
      instance="$work/units/tolvanectl-guard@$(systemd-escape 'Virtual Desktop').service"
      mkdir -p "$work/units" && cp "$prefix/share/systemd/user/tolvanectl-guard@.service" "$instance"
      for unit in "$prefix/share/systemd/user/tolvanectl-guard.service" "$instance"; do
        verdict=$(MANPATH=$prefix/share/man: systemd-analyze verify "$unit" 2>&1 | grep -v "Command 'man tolvanectl(1)'")
        [ -z "$verdict" ] || fail "systemd-analyze verify $(basename "$unit"): $verdict"
      done
    fi
  done

  # The Debian package: its control fields, its files those of the tar in Debian's places.
  deb=$out/tolvanectl_${version}_amd64.deb
  [ "$(dpkg-deb -f "$deb" Package Version Architecture)" = "$(printf 'Package: tolvanectl\nVersion: %s\nArchitecture: amd64' "$version")" ] ||
    fail "the package's control: $(dpkg-deb -f "$deb")"
  dpkg-deb -f "$deb" Depends | grep -q . && fail "the package depends on $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -x "$deb" "$work/deb" || fail "dpkg-deb -x"
  cmp -s "$work/deb/usr/bin/tolvanectl" "$program" || fail "the package's /usr/bin/tolvanectl is not the tar's"
  cmp -s <(gzip -dc "$work/deb/usr/share/man/man1/tolvanectl.1.gz") build/linux/share/man/man1/tolvanectl.1 ||
    fail "the package's manual page is not the build's"
  for file in bash-completion/completions/tolvanectl zsh/vendor-completions/_tolvanectl fish/vendor_completions.d/tolvanectl.fish; do
    [ -f "$work/deb/usr/share/$file" ] || fail "the package has no /usr/share/$file"
  done
  grep -qx 'ExecStart=/usr/bin/tolvanectl guard' "$work/deb/usr/lib/systemd/user/tolvanectl-guard.service" ||
    fail "the package's unit starts $(grep ExecStart "$work/deb/usr/lib/systemd/user/tolvanectl-guard.service")"
  while read -r mode owner _ day clock name; do
    [ "$owner" = root/root ] || fail "$name in the package belongs to $owner"
    [ "$day $clock" = "$tar_time" ] || fail "$name has the time $day $clock in the package, not $tar_time"
  done < <(TZ=UTC dpkg-deb -c "$deb")
  [ "$(stat -c %s "$deb")" -lt $((3 * 1024 * 1024)) ] || fail "the package takes $(stat -c %s "$deb") bytes"
fi

# The winget manifests: one package and version across the three files, the zip's SHA-256, and
# a command for each program the zip holds.
/usr/bin/python3 - "$out/winget" "$version" "$zip_name" "$(sha256sum "$out/$zip_name" | cut -d' ' -f1)" \
    "$(sed -n 1p LICENSE)" "$(grep -m1 '^Copyright ' LICENSE)" "$(unzip -Z1 "$out/$zip_name")" <<'EOF' || fail "the winget manifests"
import os, sys, yaml
folder, version, zip_name, sha256, licence, copyright, entries = sys.argv[1:]
names = sorted(os.listdir(folder))
ident = min(names, key=len).removesuffix(".yaml") if names else "?"
want = [f"{ident}.installer.yaml", f"{ident}.locale.en-US.yaml", f"{ident}.yaml"]
problems = [] if names == want else [f"files {names}, not {want}"]
docs = {}
for name in names:
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        doc = yaml.safe_load(f)
    docs[doc.get("ManifestType")] = doc
    for key, value in (("PackageIdentifier", ident), ("PackageVersion", version), ("ManifestVersion", "1.6.0")):
        if doc.get(key) != value:
            problems.append(f"{name}: {key} is {doc.get(key)!r}, not {value!r}")
if sorted(docs) != ["defaultLocale", "installer", "version"]:
    problems.append(f"manifest types {sorted(docs)}")
else:
    inst, locale = docs["installer"], docs["defaultLocale"]
    if docs["version"].get("DefaultLocale") != locale.get("PackageLocale"):
        problems.append("DefaultLocale is not the locale file's PackageLocale")
    for key, value in (("InstallerType", "zip"), ("NestedInstallerType", "portable")):
        if inst.get(key) != value:
            problems.append(f"{key} is {inst.get(key)!r}")
    (installer,) = inst.get("Installers", [None])
    if installer.get("Architecture") != "x64" or installer.get("InstallerSha256", "").lower() != sha256:
        problems.append(f"the installer {installer} is not the zip's ({sha256})")
    if not installer.get("InstallerUrl", "").endswith("/" + zip_name):
        problems.append(f"InstallerUrl {installer.get('InstallerUrl')!r}")
    files = inst.get("NestedInstallerFiles", [])
    paths = [f.get("RelativeFilePath") for f in files]
    aliases = [f.get("PortableCommandAlias") for f in files]
    programs = [e for e in entries.split("\n") if e.endswith(".exe")]
    if paths != programs or len(set(aliases)) != len(programs) or not all(aliases):
        problems.append(f"nested files {files} for the programs {programs}")
    if licence != f"{locale.get('License')} License" or locale.get("Copyright") != copyright:
        problems.append(f"licence {locale.get('License')!r}, {locale.get('Copyright')!r} against LICENSE")
    for key in ("Publisher", "PackageName", "ShortDescription"):
        if not locale.get(key):
            problems.append(f"no {key}")
for problem in problems:
    print("winget:", problem, file=sys.stderr)
sys.exit(1 if problems else 0)
EOF

[ $failures -eq 0 ] && echo "dist: all checks passed" || echo "dist: $failures checks failed"
[ $failures -eq 0 ]
