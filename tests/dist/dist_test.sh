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
$linux && expected+=("$tar_root.tar.gz")
[ "$(ls "$out" | sort)" = "$(printf '%s\n' "${expected[@]}" | sort)" ] ||
  fail "dist/ holds $(ls "$out" | tr '\n' ' '), not ${expected[*]}"

for file in $(cd "$out" && find . -type f | sort); do
  cmp -s "$out/$file" "$work/again/dist/$file" || fail "$file differs between the two runs"
done

(cd "$out" && sha256sum --quiet --strict -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS"
[ "$(cut -d' ' -f3 "$out/SHA256SUMS" | sort)" = "$(printf '%s\n' "${expected[@]}" | grep -E 'zip|tar' | sort)" ] ||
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

zip_list=(Tolvane.exe TolvanePanel.exe tolvanectl.exe LICENSE README.md docs/tolvanectl-json.md)
[ "$(unzip -Z1 "$out/$zip_name")" = "$(printf '%s\n' "${zip_list[@]}")" ] ||
  fail "the zip's entries: $(unzip -Z1 "$out/$zip_name" | tr '\n' ' ')"
unzip -q "$out/$zip_name" -d "$work/zip" || fail "unzip $zip_name"
entries "$work/zip" Tolvane.exe:build/windows/Tolvane.exe TolvanePanel.exe:build/windows/TolvanePanel.exe tolvanectl.exe:build/windows/tolvanectl.exe \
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
  tar_list=("$tar_root/" "$tar_root/LICENSE" "$tar_root/README.md" "$tar_root/tolvanectl")
  [ "$(tar -tzf "$out/$tar_root.tar.gz")" = "$(printf '%s\n' "${tar_list[@]}")" ] ||
    fail "the tar's entries: $(tar -tzf "$out/$tar_root.tar.gz" | tr '\n' ' ')"
  mkdir "$work/tar" && tar -xzf "$out/$tar_root.tar.gz" -C "$work/tar" || fail "tar -x $tar_root.tar.gz"
  entries "$work/tar/$tar_root" tolvanectl:build/linux/tolvanectl LICENSE:LICENSE README.md:README.md
  tar_time=$(TZ=UTC date -d "@$commit_time" '+%Y-%m-%d %H:%M')
  while read -r mode owner _ day clock name; do
    want=-rw-r--r--
    [[ $name == */ ]] && want=drwxr-xr-x
    [[ $name == */tolvanectl ]] && want=-rwxr-xr-x
    [ "$mode $owner" = "$want 0/0" ] || fail "$name is $mode $owner in the tar, not $want 0/0"
    [ "$day $clock" = "$tar_time" ] || fail "$name has the time $day $clock in the tar, not $tar_time"
  done < <(TZ=UTC tar -tvzf "$out/$tar_root.tar.gz" --numeric-owner)
  # gzip's header keeps no name and no time: bytes 4 to 7 are 0.
  [ "$(od -An -tu4 -j4 -N4 "$out/$tar_root.tar.gz" | tr -d ' ')" = 0 ] || fail "the gzip header carries a time"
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
