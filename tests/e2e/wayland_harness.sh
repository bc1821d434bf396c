# shellcheck shell=bash
# End-to-end harness on Wayland: drives the real program binary natively on a private compositor,
# the way a user of a Wayland desktop would. WL_COMPOSITOR (or the script's third argument) names
# the compositor:
#   sway    headless (the default), with a virtual keyboard (wtype), a virtual pointer
#           (e2e_wayland_pointer), pictures of the output (grim) and the compositor's view of its
#           windows (swaymsg -t get_tree)
#   mutter  GNOME's, nested in a private X server (Xvfb) on a session bus of its own, its output
#           the size WL_SIZE at scale WL_SCALE (MUTTER_DEBUG_DUMMY_MODE_SPECS and _MONITOR_SCALES)
#   kwin    KDE Plasma's, windowed in a private X server (kwin_wayland --x11-display, --scale), on
#           a session bus of its own; a copy of the binary runs, without the file capability that
#           the package gives it (a container may refuse to start a program that has one)
#   weston  the reference compositor's desktop shell, windowed in a private X server
#           (weston --backend=x11-backend.so), without its panel and its animations
#   gnome-shell  the whole GNOME Shell, nested in a private X server as mutter is, at its own
#           defaults (`gnome-shell --nested --wayland`): its panel, its animations, its attached
#           modal dialogs
# WL_SCALE is the output's scale on each of them (sway: `output ... scale`), 1 unless the script
# names another for a case in its array WL_CASE_SCALES (case name -> scale). The nested compositors
# take keys and the pointer from xdotool on their X window and give pictures through xwd; the program's windows there are known from its own protocol log
# (WAYLAND_DEBUG=1, wayland_log.py), so every program runs with it. Neither starts Xwayland.
#
# A test script defines one function per case, named case_<name>, sources this file and ends with
#   wl_main "$@"
# like the X11 scripts of harness.sh, whose general helpers (e2e_fail, e2e_expect_eq,
# e2e_wait_exit, e2e_wait_file, e2e_files_in) work here too. Every case gets its own compositor,
# and every process a case starts is stopped by PID when it ends, pass or fail.
#
# sway refuses to run as root, so when the tests run as root the compositor, the input tools and
# the program run as the unprivileged user "nobody" (setpriv), with a runtime folder, a HOME and a
# working folder of their own that that user owns. Nothing of the caller's environment reaches
# them: they start from an empty one.
#
# Helpers, failing the case with a message when they cannot do their job:
#   wl_start_program [VAR=value...] [-- ARG...]
#                                 start the program natively on the compositor (QT_QPA_PLATFORM
#                                 wayland) in a fresh empty folder with a fresh HOME; sets
#                                 PROGRAM_PID, PROGRAM_WORK, PROGRAM_HOME, PROGRAM_LOG
#   wl_windows                    sway: the program's windows as the compositor sees them, one a
#                                 line, bottom to top: "TITLE|APP_ID|X|Y|WIDTH|HEIGHT|FOCUSED" with
#                                 the content's place on the output
#   wl_program_windows            any compositor: the program's windows as its protocol log tells
#                                 them, "TITLE|WIDTH|HEIGHT|FOCUSED" (wayland_log.py)
#   wl_wait_window TITLE [SECONDS]  print the line of wl_windows of a window TITLE once it shows
#   wl_wait_no_window TITLE [SECONDS]
#   wl_wait_focus TITLE           wait until the window TITLE has the keyboard focus
#   wl_wait_picture_is PICTURE WHAT  wait until the output looks as in PICTURE
#   wl_steady_picture PATH        a picture of the output once two in a row are the same (windows
#                                 that open or close may be animated)
#   wl_keys KEY...                press keys (xkb names; "ctrl+s" holds Ctrl) on the focused window
#   wl_type TEXT [MS]             type a text, MS milliseconds a key (10 unless given)
#   wl_open_dialog TITLE KEY      press KEY (ctrl+s, ctrl+o) until the dialog TITLE shows and has
#                                 the keyboard
#   wl_save_as PATH               Ctrl+S, PATH typed into the Save dialog, Return
#   wl_pointer move X Y | down | up   the pointer, in output pixels
#   wl_click X Y                  left click at X,Y of the output
#   wl_rest_pointer               the pointer to the output's top left corner (GNOME Shell: its
#                                 lower right, away from the corner that opens the overview),
#                                 where it was when the nested compositors' empty desktop was
#                                 pictured
#   wl_picture PATH               a picture of the whole output, as PPM
#   wl_kill_compositor            end the compositor at once (SIGKILL)
#   wl_skip REASON                end the case as not applying to this compositor (exit code 77)
# E2E_KEEP=DIR keeps the folder of a case that fails, with the logs and pictures, in DIR.

# shellcheck source=SCRIPTDIR/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

# On a failure: what the program said but for its protocol log, the windows as that log tells
# them, and the compositor's last words.
_e2e_dump_program_log() {
  if [ -n "${PROGRAM_LOG:-}" ] && [ -s "$PROGRAM_LOG" ]; then
    echo "---- program output (without the protocol) ----" >&2
    grep -a -v -E '^\[ *[0-9.]+\] ' "$PROGRAM_LOG" | tail -n 20 >&2 || true
    if [ "$WL_COMPOSITOR" != sway ]; then
      echo "---- the program's windows ----" >&2
      wl_program_windows >&2 || true
    fi
  fi
  if [ -n "${WL_DIR:-}" ] && [ -s "$WL_DIR/compositor.log" ]; then
    echo "---- $WL_COMPOSITOR ----" >&2
    tail -n 10 "$WL_DIR/compositor.log" >&2
  fi
  # E2E_KEEP=DIR keeps the failed case's folder (logs, pictures) there.
  if [ -n "${E2E_KEEP:-}" ] && [ -n "${WL_DIR:-}" ]; then
    cp -r "$WL_DIR" "$E2E_KEEP/" && echo "(kept in $E2E_KEEP/${WL_DIR##*/})" >&2
  fi
}

WL_COMPOSITOR="${WL_COMPOSITOR:-sway}"
WL_SIZE="${WL_SIZE:-1280x1024}"
WL_SCALE="${WL_SCALE:-1}"
WL_DIR=""
COMPOSITOR_PID=""
WL_NESTED_WINDOW="" # the X window that shows a nested compositor's output

# Under root, what runs a command as the session's user; nothing otherwise. Only sway refuses to
# run as root; the nested compositors run as the caller, who owns the X server they show in.
WL_AS_USER=()
_wl_choose_user() {
  WL_AS_USER=()
  if [ "$(id -u)" = 0 ] && [ "$WL_COMPOSITOR" = sway ]; then
    WL_AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all --)
  fi
}
_wl_choose_user

# Runs a command as the session's user, in an empty environment but for the given settings.
_wl_as_user() {
  "${WL_AS_USER[@]}" env -i PATH=/usr/bin:/bin "$@"
}

# The same for a process started in the background, as `(_wl_exec_as_user ...) &`: the subshell
# becomes the process, so that $! is its PID, by which it is stopped.
_wl_exec_as_user() {
  # The pointer's commands are the harness's alone.
  [ -n "${WL_POINTER_FD:-}" ] && exec {WL_POINTER_FD}>&-
  exec "${WL_AS_USER[@]}" env -i PATH=/usr/bin:/bin "$@"
}

# The settings that reach the compositor's clients: its socket and the user's folders.
_wl_client_env() {
  echo "HOME=$WL_DIR/home" "XDG_RUNTIME_DIR=$WL_DIR/runtime" "WAYLAND_DISPLAY=$WL_DISPLAY"
  [ "$WL_COMPOSITOR" = sway ] && echo "SWAYSOCK=$WL_SWAYSOCK"
  # The program's windows on a nested compositor are known from its protocol log.
  [ "$WL_COMPOSITOR" = sway ] || echo "WAYLAND_DEBUG=1"
}

_wl_user_dir() {
  mkdir -p "$1"
  [ "$(id -u)" = 0 ] && chown nobody:nogroup "$1"
  chmod 700 "$1"
}

_wl_require_tools() {
  local tool tools=(python3)
  case "$WL_COMPOSITOR" in
    sway) tools+=(sway swaymsg wtype grim setpriv) ;;
    mutter) tools+=(mutter Xvfb xdotool xwd xwininfo dbus-daemon) ;;
    kwin) tools+=(kwin_wayland Xvfb xdotool xwd xwininfo dbus-daemon) ;;
    weston) tools+=(weston Xvfb xdotool xwd xwininfo dbus-daemon) ;;
    gnome-shell) tools+=(gnome-shell Xvfb xdotool xwd xwininfo dbus-daemon) ;;
    *) e2e_fail "no compositor '$WL_COMPOSITOR' (sway, mutter, kwin, weston or gnome-shell)" ;;
  esac
  for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (run ./scripts/deps)"
  done
  if [ "$WL_COMPOSITOR" = sway ] && [ ! -x "${E2E_WAYLAND_POINTER:-}" ]; then
    e2e_fail "E2E_WAYLAND_POINTER names no pointer program (libwayland-dev; run ./scripts/deps)"
  fi
}

# Under root the session's user must be able to run the program and the pointer and read the
# leak checker's list, but the build tree may lie under a folder only root may enter (a clone in
# a `mktemp -d` folder is 0700). The case then runs copies from its own session folder, which
# that user may enter; the copies change nothing else, as the program finds nothing beside itself.
_wl_reachable_copies() {
  WL_PROGRAM="$E2E_PROGRAM"
  WL_POINTER="${E2E_WAYLAND_POINTER:-}"
  WL_LSAN_SUPPRESSIONS="$_e2e_dir/lsan_suppressions.txt"
  [ ${#WL_AS_USER[@]} -eq 0 ] && return 0
  mkdir -m 755 "$WL_DIR/bin"
  if ! install -m 755 "$E2E_PROGRAM" "$WL_DIR/bin/larkspur-eq" ||
    ! install -m 755 "$E2E_WAYLAND_POINTER" "$WL_DIR/bin/wayland-pointer" ||
    ! install -m 644 "$_e2e_dir/lsan_suppressions.txt" "$WL_DIR/bin/lsan_suppressions.txt"; then
    e2e_fail "could not copy the program where the session's user may run it"
  fi
  WL_PROGRAM="$WL_DIR/bin/larkspur-eq"
  WL_POINTER="$WL_DIR/bin/wayland-pointer"
  WL_LSAN_SUPPRESSIONS="$WL_DIR/bin/lsan_suppressions.txt"
}

wl_session_start() {
  WL_DIR="$(mktemp -d "${TMPDIR:-/tmp}/wlsession.XXXXXX")"
  cleanup_push "rm -rf '$WL_DIR'"
  chmod 755 "$WL_DIR"
  XSESSION_DIR="$WL_DIR" # where harness.sh's helpers keep their scratch files
  _wl_user_dir "$WL_DIR/runtime"
  _wl_user_dir "$WL_DIR/home"
  _wl_reachable_copies
  case "$WL_COMPOSITOR" in
    sway) _wl_start_sway ;;
    *) _wl_start_nested ;;
  esac
}

# Waits for the compositor's socket in the runtime folder; sets WL_DISPLAY.
_wl_wait_socket() {
  local i socket=""
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    socket="$(cd "$WL_DIR/runtime" && find . -maxdepth 1 -type s -name 'wayland-*' | head -n 1)"
    [ -n "$socket" ] && break
    _pid_gone "$COMPOSITOR_PID" && break
    sleep 0.1
  done
  [ -n "$socket" ] || e2e_fail "$WL_COMPOSITOR did not start: $(tail -n 5 "$WL_DIR/compositor.log")"
  WL_DISPLAY="${socket#./}"
}

# A length in the output's pixels as the compositor counts them at WL_SCALE.
_wl_logical() {
  awk -v pixels="$1" -v scale="$WL_SCALE" 'BEGIN { printf "%d\n", pixels / scale }'
}

# Starts mutter, KWin or weston in a private X server of the output's size, with a session bus of their
# own and a configuration folder of their own, and waits for their socket and their X window.
_wl_start_nested() {
  local width="${WL_SIZE%x*}" height="${WL_SIZE#*x}" xsession_dir="$XSESSION_DIR"
  XSESSION_SCREEN="${WL_SIZE}x24" xsession_start --no-wm || e2e_fail "cannot start the X server"
  # xsession_start names a folder of its own; the harness's scratch files stay in WL_DIR.
  XSESSION_DIR="$xsession_dir"
  _e2e_start_session_bus
  local settings=(HOME="$WL_DIR/home" XDG_RUNTIME_DIR="$WL_DIR/runtime"
    XDG_CONFIG_HOME="$WL_DIR/home/.config" DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY"
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
  local command=() title
  case "$WL_COMPOSITOR" in
    mutter)
      # Settings from a key file in the case's own folder (none: mutter's defaults), and the
      # output's mode and scale from mutter's dummy monitors, which a nested mutter shows.
      settings+=(GSETTINGS_BACKEND=keyfile MUTTER_DEBUG_DUMMY_MODE_SPECS="$WL_SIZE"
        MUTTER_DEBUG_DUMMY_MONITOR_SCALES="$WL_SCALE")
      command=(mutter --nested --wayland --no-x11 --wayland-display=wayland-e2e)
      title="mutter"
      ;;
    gnome-shell)
      # As mutter, with the shell's own defaults (GNOME's settings schemas, no key file of the
      # case's); the shell starts Xwayland only when an X client asks for it. Where the machine
      # runs systemd the shell asks the system bus for the login manager: the case's own bus
      # stands in for it, which has none, so that the shell goes on without one.
      # One setting differs from GNOME's: no banners. This session brings two notices of its own
      # (a privileged user's session, no display manager to lock the screen), which would stand
      # over the top of the output until the user has been active for a while after each.
      mkdir -p "$WL_DIR/home/.config/glib-2.0/settings"
      printf '[org/gnome/desktop/notifications]\nshow-banners=false\n' \
        >"$WL_DIR/home/.config/glib-2.0/settings/keyfile"
      settings+=(GSETTINGS_BACKEND=keyfile MUTTER_DEBUG_DUMMY_MODE_SPECS="$WL_SIZE"
        MUTTER_DEBUG_DUMMY_MONITOR_SCALES="$WL_SCALE"
        DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
      command=(gnome-shell --nested --wayland --wayland-display=wayland-e2e)
      title="gnome-shell"
      # The top bar's clock goes on by the minute: pictures are compared below the bar.
      export E2E_PICTURE_TOP=32
      ;;
    kwin)
      mkdir -m 755 -p "$WL_DIR/bin"
      # A copy keeps no file capability.
      cp /usr/bin/kwin_wayland "$WL_DIR/bin/kwin_wayland" ||
        e2e_fail "could not copy kwin_wayland"
      # The window is WL_SIZE in the X server's pixels; at a scale the output has fewer of its own.
      command=("$WL_DIR/bin/kwin_wayland" --x11-display "$DISPLAY" --socket wayland-e2e
        --width "$(_wl_logical "$width")" --height "$(_wl_logical "$height")" --scale "$WL_SCALE"
        --no-lockscreen --no-global-shortcuts --no-kactivities)
      title="KDE Wayland Compositor"
      ;;
    weston)
      # weston 10 takes whole output scales only.
      [[ "$WL_SCALE" =~ ^[0-9]+$ ]] || wl_skip "weston 10 takes no fractional output scale ($WL_SCALE)"
      # Without the panel (whose clock and launcher tooltips would change the pictures, and which
      # would keep a maximized window off the output's top) and without the animations that
      # windows open, close and get the focus with; a plain background to find windows against.
      cat >"$WL_DIR/weston.ini" <<EOF_INI
[shell]
panel-position=none
background-color=0xff336699
animation=none
close-animation=none
startup-animation=none
focus-animation=none
EOF_INI
      command=(weston --backend=x11-backend.so --use-pixman --socket=wayland-e2e
        --width="$(_wl_logical "$width")" --height="$(_wl_logical "$height")" --scale="$WL_SCALE"
        --config="$WL_DIR/weston.ini")
      title="Weston Compositor"
      ;;
  esac
  (exec env -i PATH=/usr/bin:/bin "${settings[@]}" "${command[@]}") \
    >"$WL_DIR/compositor.log" 2>&1 </dev/null &
  COMPOSITOR_PID=$!
  cleanup_push "stop_pid $COMPOSITOR_PID"
  _wl_wait_socket
  local i
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    # (xdotool's search does not find it: the window has no WM_NAME of its own.)
    WL_NESTED_WINDOW="$(xwininfo -root -children 2>/dev/null |
      awk -v t="\"$title" 'index($0, t) { print $1; exit }')" || true
    [ -n "$WL_NESTED_WINDOW" ] && xwininfo -id "$WL_NESTED_WINDOW" | grep -q 'IsViewable' && break
    WL_NESTED_WINDOW=""
    sleep 0.1
  done
  [ -n "$WL_NESTED_WINDOW" ] ||
    e2e_fail "$WL_COMPOSITOR shows no window: $(tail -n 5 "$WL_DIR/compositor.log")"
  # The X server has no window manager: the keys go to the window that has the X focus.
  xdotool windowfocus --sync "$WL_NESTED_WINDOW" 2>/dev/null ||
    e2e_fail "the keys cannot be sent to $WL_COMPOSITOR's window"
  # GNOME Shell starts in its overview; a user leaves it (or starts the program from it, which
  # leaves it too).
  if [ "$WL_COMPOSITOR" = gnome-shell ]; then
    wl_steady_picture "$WL_DIR/overview.xwd"
    _wl_nested_keys Escape
  fi
  # The empty desktop, against which the program's windows are found, with the pointer (which the
  # compositor draws) where wl_rest_pointer puts it.
  wl_rest_pointer
  wl_steady_picture "$WL_DIR/desktop.xwd"
}

# Starts sway headless on an output of WL_SIZE, without Xwayland (the program must not reach an X
# server behind the test's back), then the idle keyboard and the pointer.
_wl_start_sway() {
  local width="${WL_SIZE%x*}" height="${WL_SIZE#*x}"
  # A request to activate a window with a valid token focuses and raises it, as on GNOME and
  # Plasma (sway's own default only marks the window urgent), unless the case runs sway at its
  # defaults (WL_SWAY_DEFAULTS=1).
  local activation="focus_on_window_activation focus"
  [ "${WL_SWAY_DEFAULTS:-0}" = 1 ] && activation=""
  cat >"$WL_DIR/sway.conf" <<EOF_CONF
xwayland disable
output HEADLESS-1 resolution $WL_SIZE position 0 0 scale $WL_SCALE
focus_follows_mouse no
$activation
EOF_CONF
  chmod 644 "$WL_DIR/sway.conf"
  (_wl_exec_as_user HOME="$WL_DIR/home" XDG_RUNTIME_DIR="$WL_DIR/runtime" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$WL_DIR/sway.conf") \
    >"$WL_DIR/compositor.log" 2>&1 </dev/null &
  COMPOSITOR_PID=$!
  cleanup_push "stop_pid $COMPOSITOR_PID"
  _wl_wait_socket
  local i ipc=""
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    ipc="$(cd "$WL_DIR/runtime" && find . -maxdepth 1 -type s -name 'sway-ipc.*' | head -n 1)"
    [ -n "$ipc" ] && break
    _pid_gone "$COMPOSITOR_PID" && break
    sleep 0.1
  done
  [ -n "$ipc" ] || e2e_fail "sway did not start: $(tail -n 5 "$WL_DIR/compositor.log")"
  WL_SWAYSOCK="$WL_DIR/runtime/${ipc#./}"
  # shellcheck disable=SC2046 # the settings are words on purpose
  _wl_as_user $(_wl_client_env) swaymsg -q -t get_version ||
    e2e_fail "sway does not answer: $(tail -n 5 "$WL_DIR/compositor.log")"

  # A seat without a keyboard gives no client the keyboard focus: one idle virtual keyboard holds
  # it for the whole case (the keys themselves come from wtype runs of their own).
  # shellcheck disable=SC2046
  (_wl_exec_as_user $(_wl_client_env) wtype -s 86400000) >"$WL_DIR/wtype.log" 2>&1 </dev/null &
  cleanup_push "stop_pid $!"

  mkfifo "$WL_DIR/pointer.in"
  # shellcheck disable=SC2046
  (_wl_exec_as_user $(_wl_client_env) "$WL_POINTER" "$width" "$height") \
    <"$WL_DIR/pointer.in" >"$WL_DIR/pointer.out" 2>"$WL_DIR/pointer.log" &
  cleanup_push "stop_pid $!"
  exec {WL_POINTER_FD}>"$WL_DIR/pointer.in"
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    grep -q '^ready$' "$WL_DIR/pointer.out" && break
    sleep 0.1
  done
  grep -q '^ready$' "$WL_DIR/pointer.out" ||
    e2e_fail "no virtual pointer: $(cat "$WL_DIR/pointer.log")"
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    [ "$(_wl_swaymsg -t get_seats | python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["capabilities"])')" = 3 ] && return 0
    sleep 0.1
  done
  e2e_fail "the seat has no keyboard and pointer"
}

_wl_swaymsg() {
  # shellcheck disable=SC2046
  _wl_as_user $(_wl_client_env) swaymsg "$@"
}

wl_start_program() {
  _e2e_new_run "$@"
  local settings=("${_e2e_settings[@]}") arguments=("${_e2e_arguments[@]}")
  _wl_user_dir "$PROGRAM_WORK"
  _wl_user_dir "$PROGRAM_HOME"
  chmod 755 "$PROGRAM_WORK" # the test reads what the program saves
  # shellcheck disable=SC2046
  (cd "$PROGRAM_WORK" && _wl_exec_as_user $(_wl_client_env) HOME="$PROGRAM_HOME" LANG=C.UTF-8 \
    QT_QPA_PLATFORM=wayland \
    LSAN_OPTIONS="suppressions=$WL_LSAN_SUPPRESSIONS:print_suppressions=0" \
    "${settings[@]}" "$WL_PROGRAM" "${arguments[@]}") >"$PROGRAM_LOG" 2>&1 </dev/null &
  PROGRAM_PID=$!
  cleanup_push "stop_pid $PROGRAM_PID"
}

wl_windows() {
  [ "$WL_COMPOSITOR" = sway ] || e2e_fail "wl_windows asks sway; on $WL_COMPOSITOR use wl_program_windows"
  _wl_swaymsg -t get_tree | python3 "$_e2e_dir/wayland_tree.py" "$PROGRAM_PID"
}

wl_program_windows() {
  # The log grows by every picture the program draws; the few lines that matter go through.
  { grep -a -E '(xdg_wm_base|xdg_surface|xdg_toplevel|wl_keyboard)@' "$PROGRAM_LOG" || true; } |
    python3 "$_e2e_dir/wayland_log.py" windows
}

# harness.sh's e2e_wait_window and e2e_wait_no_window find the program's windows through these
# two; here they ask the compositor, or the program's protocol log where the compositor cannot
# tell.
_wl_window_lines() {
  if [ "$WL_COMPOSITOR" = sway ]; then wl_windows; else wl_program_windows; fi
}

# The keys are sent again while no dialog shows: a compositor may give the window the keyboard a
# moment after it maps.
wl_open_dialog() {
  local title="$1" key="$2" attempt
  for ((attempt = 0; attempt < 5; attempt++)); do
    wl_keys "$key"
    _wl_window_lines | awk -F'|' -v t="$title" '$1 == t { found = 1 } END { exit !found }' &&
      break
    sleep 0.5
  done
  wl_wait_window "$title" >/dev/null
  wl_wait_focus "$title"
}

wl_save_as() {
  local path="$1" title="Save file as..."
  wl_open_dialog "$title" ctrl+s
  wl_keys ctrl+a
  wl_type "$path"
  wl_keys Return
  wl_wait_no_window "$title"
}

_e2e_find_window() {
  _wl_window_lines | awk -F'|' -v t="$1" '$1 == t' | tail -n 1
}

_e2e_window_titles() {
  _wl_window_lines | cut -d'|' -f1 | paste -sd, -
}

# As harness.sh's e2e_wait_window and e2e_wait_no_window, by the clock: a look at the windows
# may take a while here.
wl_wait_window() {
  local title="$1" deadline=$((SECONDS + ${2:-$E2E_TIMEOUT})) line
  while [ "$SECONDS" -lt "$deadline" ]; do
    line="$(_e2e_find_window "$title")"
    [ -n "$line" ] && echo "$line" && return 0
    _e2e_pid_alive "$PROGRAM_PID" || e2e_fail "the program ended while waiting for '$title'"
    sleep 0.1
  done
  e2e_fail "no window '$title' within ${2:-$E2E_TIMEOUT}s; windows: $(_e2e_window_titles)"
}

wl_wait_no_window() {
  local title="$1" deadline=$((SECONDS + ${2:-$E2E_TIMEOUT}))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ -z "$(_e2e_find_window "$title")" ] && return 0
    sleep 0.1
  done
  e2e_fail "window '$title' still shows after ${2:-$E2E_TIMEOUT}s"
}

wl_wait_focus() {
  local title="$1" deadline=$((SECONDS + E2E_TIMEOUT))
  while [ "$SECONDS" -lt "$deadline" ]; do
    _wl_window_lines | awk -F'|' -v t="$title" '$1 == t && $NF == "focused" { found = 1 } END { exit !found }' &&
      return 0
    sleep 0.1
  done
  e2e_fail "window '$title' does not get the focus; windows: $(_wl_window_lines | tr '\n' ';')"
}

# The nested compositors take their input from their X window: the pointer in its coordinates,
# which are the output's at scale 1, and the keys through the X focus, which stays on it.
_wl_nested_keys() {
  xdotool key --delay 30 "$@" || e2e_fail "xdotool could not press $*"
}

# wtype's own words for a chord: -M holds a modifier, -k presses a key by its xkb name.
wl_keys() {
  if [ "$WL_COMPOSITOR" != sway ]; then
    _wl_nested_keys "$@"
    sleep 0.2
    return 0
  fi
  local key args=()
  for key in "$@"; do
    local modifiers=() name="$key" modifier
    while [[ "$name" == *+?* ]]; do
      modifiers+=("${name%%+*}")
      name="${name#*+}"
    done
    for modifier in "${modifiers[@]}"; do args+=(-M "$modifier"); done
    args+=(-k "$name")
    for modifier in "${modifiers[@]}"; do args+=(-m "$modifier"); done
  done
  # shellcheck disable=SC2046
  _wl_as_user $(_wl_client_env) wtype -d 30 "${args[@]}" ||
    e2e_fail "wtype could not press $*"
  # Each wtype run is a keyboard of its own that goes when it ends; a moment for the client to have
  # taken the keys before the next one comes.
  sleep 0.2
}

wl_type() {
  if [ "$WL_COMPOSITOR" != sway ]; then
    xdotool type --delay "${2:-10}" -- "$1" || e2e_fail "xdotool could not type '$1'"
    sleep 0.2
    return 0
  fi
  # shellcheck disable=SC2046
  _wl_as_user $(_wl_client_env) wtype -d "${2:-10}" -- "$1" || e2e_fail "wtype could not type '$1'"
  sleep 0.2
}

# Whether the X pointer is at X,Y of the nested compositor's window.
_wl_nested_pointer_at() {
  local X Y WINDOW SCREEN left top
  eval "$(xdotool getmouselocation --shell)"
  left="$(xwininfo -id "$WL_NESTED_WINDOW" | awk '/Absolute upper-left X/ { print $NF }')"
  top="$(xwininfo -id "$WL_NESTED_WINDOW" | awk '/Absolute upper-left Y/ { print $NF }')"
  [ "$X" = $((left + $1)) ] && [ "$Y" = $((top + $2)) ]
}

wl_pointer() {
  if [ "$WL_COMPOSITOR" != sway ]; then
    case "$1" in
      # xdotool's --sync waits for the pointer to leave where it was: a move to where it already
      # is waits out xdotool's whole 15 s, and is left out.
      move) _wl_nested_pointer_at "$2" "$3" ||
        xdotool mousemove --window "$WL_NESTED_WINDOW" --sync "$2" "$3" 2>/dev/null ||
        xdotool mousemove --window "$WL_NESTED_WINDOW" "$2" "$3" ;;
      down) xdotool mousedown 1 ;;
      up) xdotool mouseup 1 ;;
    esac || e2e_fail "xdotool could not move the pointer: $*"
    # The compositor reads its X input in its own time; the X server's round trip makes sure it
    # has been sent.
    xdotool getmouselocation >/dev/null
    return 0
  fi
  local before
  before="$(wc -l <"$WL_DIR/pointer.out")"
  echo "$*" >&"$WL_POINTER_FD"
  local i
  for ((i = 0; i < E2E_TIMEOUT * 20; i++)); do
    [ "$(wc -l <"$WL_DIR/pointer.out")" -gt "$before" ] && return 0
    sleep 0.05
  done
  e2e_fail "the virtual pointer did not take '$*': $(cat "$WL_DIR/pointer.log")"
}

# The pointer in the output's top left corner, away from where windows open, so that pictures
# taken before and after a pointer's moves agree.
wl_rest_pointer() {
  # (GNOME Shell's top left corner opens its overview.)
  if [ "$WL_COMPOSITOR" = gnome-shell ]; then
    wl_pointer move $(($(_wl_logical "${WL_SIZE%x*}") - 2)) $(($(_wl_logical "${WL_SIZE#*x}") - 2))
  else
    wl_pointer move 1 1
  fi
}

wl_click() {
  wl_pointer move "$1" "$2"
  wl_pointer down
  wl_pointer up
}

wl_picture() {
  if [ "$WL_COMPOSITOR" != sway ]; then
    xwd -silent -id "$WL_NESTED_WINDOW" >"$1" || e2e_fail "xwd could not take a picture"
    return 0
  fi
  # shellcheck disable=SC2046
  _wl_as_user $(_wl_client_env) grim -t ppm - >"$1" || e2e_fail "grim could not take a picture"
}

wl_steady_picture() {
  local path="$1" previous="$WL_DIR/previous.picture" deadline=$((SECONDS + E2E_TIMEOUT))
  wl_picture "$previous"
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.25
    wl_picture "$path"
    [ -z "$(python3 "$_e2e_dir/picture.py" changed "$path" "$previous")" ] && return 0
    mv "$path" "$previous"
  done
  e2e_fail "the output does not settle"
}

wl_wait_picture_is() {
  local picture="$1" what="$2" now="$WL_DIR/now.picture" box="" deadline=$((SECONDS + E2E_TIMEOUT))
  while [ "$SECONDS" -lt "$deadline" ]; do
    wl_picture "$now"
    box="$(python3 "$_e2e_dir/picture.py" changed "$now" "$picture")"
    [ -z "$box" ] && return 0
    sleep 0.25
  done
  e2e_fail "$what: the output differs at $box"
}

wl_kill_compositor() {
  kill -KILL "$COMPOSITOR_PID"
}

wl_skip() {
  echo "SKIP [$_e2e_case on $WL_COMPOSITOR]: $1"
  exit 77
}

# harness.sh's e2e_main runs the case in this session instead of an X one.
_e2e_start_session() {
  _wl_require_tools
  wl_session_start
}

# PROGRAM CASE [COMPOSITOR]
wl_main() {
  if [ "$#" -eq 3 ]; then
    WL_COMPOSITOR="$3"
    _wl_choose_user
    set -- "$1" "$2"
  fi
  if declare -p WL_CASE_SCALES >/dev/null 2>&1 && [ -n "${WL_CASE_SCALES[$2]:-}" ]; then
    WL_SCALE="${WL_CASE_SCALES[$2]}"
  fi
  # The cases of WL_CASE_SWAY_DEFAULTS (case name -> 1) run sway as it comes.
  if declare -p WL_CASE_SWAY_DEFAULTS >/dev/null 2>&1 && [ -n "${WL_CASE_SWAY_DEFAULTS[$2]:-}" ]; then
    WL_SWAY_DEFAULTS=1
  fi
  e2e_main "$@"
}
