#!/usr/bin/env bash
# Builds the .deb and checks it as a Debian packager would before signing it: lintian must find
# no error and no warning (its notes and pedantic remarks are shown too), and the changelog's
# latest entry must be the package's version, which lintian does not compare.
set -euo pipefail
build_dir=$1
lintian=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=SCRIPTDIR/package_lib.sh
source "$(dirname "$0")/package_lib.sh"

# Packaged under the umask of an account with a private user group, which leaves new files and
# folders group-writable: the package's modes must not depend on who packages it.
umask 0002
build_package "$build_dir" "$work/out"

status=0
"$lintian" --info --pedantic --show-overrides --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 ||
  status=$?
# lintian's remark on being run as root is about this run, not about the package.
grep -v 'running with root privileges' "$work/lintian.txt" || true
[ "$status" -eq 0 ] || echo "lintian failed the package (exit status $status)"

dpkg-deb -x "$deb" "$work/root"
changelog=$work/root/usr/share/doc/larkspur-eq/changelog.gz
if [ -f "$changelog" ]; then
  zcat "$changelog" >"$work/changelog"
  logged=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
  packaged=$(dpkg-deb -f "$deb" Version)
  if [ "$logged" != "$packaged" ]; then
    echo "the changelog's latest entry is $logged, the package's version $packaged"
    status=1
  fi
fi
[ "$status" -eq 0 ] && echo "lintian passes $(basename "$deb")"
exit "$status"
