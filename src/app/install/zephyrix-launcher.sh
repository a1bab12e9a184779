#!/bin/sh
# Starts the installed capture application. The program writes beside its
# data (state, unit file, pictures by default), which a system install keeps
# read-only, so it runs in the user's own data folder: that folder holds
# symbolic links to the shipped files, refreshed at each start, beside the
# user's own Zephyrix.sav and measureII.trn. The installed tree is found from
# this script's own place: PREFIX/bin/zephyrix.
set -eu

self=$(readlink -f "$0")
prefix=$(dirname "$(dirname "$self")")
program="$prefix/lib/zephyrix/zephyrix"
data="$prefix/share/zephyrix"

if [ -z "${HOME:-}" ] && [ -z "${XDG_DATA_HOME:-}" ]; then
  echo "zephyrix: neither HOME nor XDG_DATA_HOME is set" >&2
  exit 1
fi
user="${XDG_DATA_HOME:-$HOME/.local/share}/zephyrix"
if [ ! -d "$user" ]; then
  mkdir -p "$(dirname "$user")"
  mkdir -m 700 "$user"
fi

for shipped in "$data"/*; do
  [ -f "$shipped" ] || continue
  link="$user/$(basename "$shipped")"
  # A regular file of that name is the user's own: it stays.
  if [ -L "$link" ] || [ ! -e "$link" ]; then
    ln -sfn "$shipped" "$link"
  fi
done
# Links to files no longer shipped would only break the program's reads.
for link in "$user"/*; do
  if [ -L "$link" ] && [ ! -e "$link" ]; then rm -f "$link"; fi
done

if [ -z "${ZX_DEFAULT_SAVE_FOLDER:-}" ]; then
  pictures=
  if command -v xdg-user-dir >/dev/null 2>&1; then pictures=$(xdg-user-dir PICTURES 2>/dev/null || true); fi
  # xdg-user-dir answers the home folder itself when no pictures folder is set.
  if [ -z "$pictures" ] || [ "$pictures" = "${HOME:-}" ]; then pictures="${HOME:-$user}/Pictures"; fi
  ZX_DEFAULT_SAVE_FOLDER="$pictures/Zephyrix"
  export ZX_DEFAULT_SAVE_FOLDER
fi

cd "$user"
exec "$program" "$@"
