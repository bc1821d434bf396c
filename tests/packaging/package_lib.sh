# shellcheck shell=bash
# Sourced by the packaging tests. build_package BUILD_DIR OUT_DIR makes the .deb from the build
# tree into OUT_DIR and sets `deb` to its path; on failure it prints CPack's log and returns 1.
build_package() {
  local build_dir=$1 out=$2
  cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out" >"$out.log" 2>&1 ||
    { cat "$out.log"; return 1; }
  deb=$(find "$out" -maxdepth 1 -name 'larkspur-eq_*.deb' | head -n 1)
  [ -n "$deb" ] || { echo "no .deb was made"; cat "$out.log"; return 1; }
}
