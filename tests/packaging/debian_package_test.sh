#!/usr/bin/env bash
# Builds the .deb from the build tree, unpacks it into a scratch root and checks that the
# program, its desktop entry, metainfo and icons are there and that its dependencies were
# computed from the program's libraries. PRIVATE_MODULES (the second argument) names the
# toolkit's private modules that the program links ("Qt6::GuiPrivate"), empty when none.
set -euo pipefail
build_dir=$1
private_modules=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=SCRIPTDIR/package_lib.sh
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
# A program that uses a private part of Qt works with the one build of Qt it was made with: the
# package names that build's interface as the Qt library that the program runs with names it
# (libqt6gui6 depends on "qt6-base-private-abi (= 6.8.2)", which libqt6core6t64 provides), and this
# system provides it. A program without a private part is left free of it.
# Debian's Qt marks its private symbols with that build too, so dpkg-shlibdeps may name it a second
# time for a private symbol the program calls.
abi=$(printf '%s\n' "$depends" | tr ',' '\n' | sed -n 's/^ *\([a-z0-9.+-]*-abi (= [^)]*)\).*/\1/p' | sort -u)
if [ -n "$private_modules" ]; then
  # The loader's own list of what it loads (as ldd asks it, without ldd trying the loaders of
  # other architectures).
  gui=$(LD_TRACE_LOADED_OBJECTS=1 "$build_dir/src/app/larkspur-eq" | sed -n 's/^.*libQt6Gui\.so[^ ]* => \([^ ]*\).*/\1/p')
  gui_package=$(dpkg-query -S "$(readlink -f "$gui")" | sed -n '1s/: .*//p')
  expected_abi=$(dpkg-query -W -f='${Depends}' "$gui_package" | tr ',' '\n' |
    sed -n 's/^ *\([a-z0-9.+-]*-abi (= [^)]*)\).*/\1/p')
  if [ -z "$expected_abi" ]; then
    echo "$gui_package names no interface of Qt's build to depend on: '$(dpkg-query -W -f='${Depends}' "$gui_package")'"
    status=1
  elif [ "$abi" != "$expected_abi" ]; then
    echo "the program uses $private_modules: Depends must name '$expected_abi' as $gui_package does, not '$abi'"
    status=1
  elif ! dpkg-query -W -f='${Provides}\n' | tr ',' '\n' | sed 's/^ *//' | grep -xF "$expected_abi" >/dev/null; then
    echo "no package of this system provides '$expected_abi'"
    status=1
  fi
elif [ -n "$abi" ]; then
  echo "the program uses no private part of Qt, yet the package is tied to one build of Qt: '$abi'"
  status=1
fi
# The Wayland platform plugin, without which a Wayland desktop gets the window through Xwayland.
recommends=$(dpkg-deb -f "$deb" Recommends)
case ", $recommends," in
  *", qt6-wayland"[,\ ]*) ;;
  *) echo "Recommends lacks the Wayland platform plugin qt6-wayland: '$recommends'"; status=1 ;;
esac
[ "$status" -eq 0 ] && echo "package $(basename "$deb") holds ${#expected[@]} files; Depends: $depends"
exit "$status"
