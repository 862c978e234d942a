# Sourced by the package checks: a bare Debian 12 root (debootstrap
# --variant=minbase bookworm), made once and kept as a tarball, then unpacked
# afresh into a throwaway folder for every check.

# bare_root DIR CACHE_TAR: DIR becomes a fresh bare root with /proc mounted.
bare_root() {
  local dir=$1 cache=$2
  mkdir -p "$dir"
  if [ -f "$cache" ]; then
    tar -C "$dir" -xf "$cache"
  else
    echo "Making a bare Debian 12 root (debootstrap --variant=minbase bookworm)..."
    debootstrap --variant=minbase bookworm "$dir" http://deb.debian.org/debian \
      >"$dir.log" 2>&1 || { tail -n 20 "$dir.log" >&2; echo "debootstrap failed" >&2; return 1; }
    mkdir -p "$(dirname "$cache")"
    tar -C "$dir" -cf "$cache.part" . && mv "$cache.part" "$cache"
  fi
  cp /etc/resolv.conf "$dir/etc/resolv.conf"
  mount -t proc proc "$dir/proc"
  chroot "$dir" apt-get -qq update >/dev/null
}

# drop_root DIR: unmounts and removes it.
drop_root() {
  mountpoint -q "$1/proc" && umount "$1/proc"
  rm -rf --one-file-system "$1"
}

# in_root DIR COMMAND...: runs COMMAND there with a clean environment.
in_root() {
  local dir=$1
  shift
  chroot "$dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"
}
