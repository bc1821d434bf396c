#!/usr/bin/env bash
# Builds the .deb from the build tree, unpacks it into a scratch root and checks that the
# program, its desktop entry, metainfo and icons are there and that its dependencies were
# computed from the program's libraries.
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/package_lib.sh"
build_package "$build_dir" "$work/out"

dpkg-deb -x "$deb" "$work/root"
expected=(
  usr/bin/larkspur-eq
  usr/share/applications/org.larkspur.EqualizerEditor.desktop
  usr/share/metainfo/org.larkspur.EqualizerEditor.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/larkspur-eq.svg
)
for size in 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/larkspur-eq.png")
done
status=0
for f in "${expected[@]}"; do
  if [ ! -s "$work/root/$f" ]; then
    echo "missing from the package: /$f"
    status=1
  fi
done
[ -x "$work/root/usr/bin/larkspur-eq" ] || { echo "the program is not executable"; status=1; }

for size in 32 256; do
  dims=$(file "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/larkspur-eq.png")
  case "$dims" in
    *"$size x $size"*) ;;
    *) echo "icon of the ${size} px folder is not ${size} px: $dims"; status=1 ;;
  esac
done

depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *libqt6widgets6*) ;;
  *) echo "Depends was not computed from the program's libraries: '$depends'"; status=1 ;;
esac
# The narrow face of the scale labels comes with the package, not by chance.
case ", $depends," in
  *", fonts-urw-base35"[,\ ]*) ;;
  *) echo "Depends lacks the labels' font package fonts-urw-base35: '$depends'"; status=1 ;;
esac
# The Wayland platform plugin, without which a Wayland desktop gets the window through Xwayland.
recommends=$(dpkg-deb -f "$deb" Recommends)
case ", $recommends," in
  *", qt6-wayland"[,\ ]*) ;;
  *) echo "Recommends lacks the Wayland platform plugin qt6-wayland: '$recommends'"; status=1 ;;
esac
[ "$status" -eq 0 ] && echo "package $(basename "$deb") holds ${#expected[@]} files; Depends: $depends"
exit "$status"
