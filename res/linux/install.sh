#!/bin/sh
# Installs tolvanectl from this folder: the program, its manual page, its completions for
# bash, zsh and fish, the systemd user units of its guard, and its README (share/doc/).
#
#   ./install.sh              into ~/.local (bin/, share/), for you alone
#   ./install.sh /usr/local   for every user of the machine (as root)
#
# Installing again replaces the files; removing what install.sh lists removes tolvanectl.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
if [ $# -gt 1 ] || [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  echo "usage: ./install.sh [PREFIX]   (PREFIX is ~/.local by default)" >&2
  exit 2
fi
prefix=${1:-${HOME:?HOME is not set: name a prefix}/.local}
case $prefix in
  /*) ;;
  *) prefix=$(pwd)/$prefix ;;
esac

# put MODE SOURCE TARGET copies one file under the prefix and says where it went.
put() {
  mkdir -p "$(dirname "$prefix/$3")"
  cp "$here/$2" "$prefix/$3.new"
  chmod "$1" "$prefix/$3.new"
  mv -f "$prefix/$3.new" "$prefix/$3"
  echo "  $prefix/$3"
}

echo "install.sh: installing tolvanectl into $prefix"
put 755 bin/tolvanectl bin/tolvanectl
for file in share/man/man1/tolvanectl.1 share/bash-completion/completions/tolvanectl \
            share/zsh/site-functions/_tolvanectl share/fish/vendor_completions.d/tolvanectl.fish; do
  [ -f "$here/$file" ] && put 644 "$file" "$file"
done
# The README with the pages and pictures it links to, as the archive holds them.
(cd "$here" && find README.md LICENSE docs -type f 2>/dev/null | sort) | while read -r file; do
  put 644 "$file" "share/doc/tolvanectl/$file"
done
# The units start the tolvanectl installed here, wherever the prefix is.
for unit in tolvanectl-guard.service tolvanectl-guard@.service; do
  mkdir -p "$prefix/share/systemd/user"
  sed "s|^ExecStart=%h/.local/bin/tolvanectl |ExecStart=$prefix/bin/tolvanectl |" \
    "$here/share/systemd/user/$unit" >"$prefix/share/systemd/user/$unit.new"
  chmod 644 "$prefix/share/systemd/user/$unit.new"
  mv -f "$prefix/share/systemd/user/$unit.new" "$prefix/share/systemd/user/$unit"
  echo "  $prefix/share/systemd/user/$unit"
done

case ":${PATH:-}:" in
  *":$prefix/bin:"*) ;;
  *) echo "install.sh: $prefix/bin is not on your PATH; add it, in ~/.profile for instance:"
     echo "  export PATH=\"$prefix/bin:\$PATH\"" ;;
esac
if [ "$prefix" = "${HOME:-}/.local" ]; then
  # bash-completion and man find the user's own folders; zsh and fish need to be told.
  echo "install.sh: for zsh, put this before compinit in ~/.zshrc:"
  echo "  fpath=(\"$prefix/share/zsh/site-functions\" \$fpath)"
  echo "install.sh: for fish: ln -s \"$prefix/share/fish/vendor_completions.d/tolvanectl.fish\" ~/.config/fish/completions/"
fi
