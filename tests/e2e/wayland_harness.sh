# shellcheck shell=bash
# End-to-end harness on Wayland: drives the real program binary natively on a private compositor,
# the way a user of a Wayland desktop would. WL_COMPOSITOR (or the script's third argument) names
# the desktop, a row of WL_DESKTOP_TABLE below: how it starts, how keys, the pointer and pictures
# reach it, what it offers, and what it is given beyond its own defaults (and why). Adding a
# desktop is a row there and a start function.
#
# Every program runs behind wayland-watch (tools/wayland_watch.cpp, E2E_WAYLAND_WATCH), which
# passes its conversation with the compositor on and writes it down message by message
# (PROGRAM_PROTOCOL); the program's windows, their titles, sizes, parents and keyboard focus are
# read from there (wayland_facts.py), on every compositor alike, whatever the toolkit's or the
# Wayland library's debug output looks like. The compositor sees the watch as the client: its
# PID (PROGRAM_CONNECTION_PID) is the one sway's criteria match. No desktop starts Xwayland.
#
# A test script defines one function per case, named case_<name>, sources this file and ends with
#   wl_main "$@"
# like the X11 scripts of harness.sh, whose general helpers (e2e_fail, e2e_expect_eq,
# e2e_wait_exit, e2e_wait_file, e2e_files_in) work here too. Every case gets its own compositor,
# and every process a case starts is stopped by PID when it ends, pass or fail. A script may name
#   WL_CASE_SCALES[case]=SCALE      the output's scale a case needs (1 otherwise); a desktop that
#                                   cannot show it skips the case
#   WL_CASE_SETTINGS[case.desktop]=LINES  settings in the desktop's own words (sway: lines of
#                                   its configuration, weston: of weston.ini, gnome-shell: of
#                                   its GSettings key file) that a case needs beyond the
#                                   desktop's defaults; say why beside it
#
# A desktop that refuses to run as root (sway) runs, when the tests run as root, with the input
# tools and the program as the unprivileged user "nobody" (setpriv), with a runtime folder, a HOME
# and a working folder of their own that that user owns. Nothing of the caller's environment
# reaches them: they start from an empty one.
#
# Helpers, failing the case with a message when they cannot do their job:
#   wl_start_program [VAR=value...] [-- ARG...]
#                                 start the program natively on the compositor (QT_QPA_PLATFORM
#                                 wayland) behind its own wayland-watch, in a fresh empty folder
#                                 with a fresh HOME; sets PROGRAM_PID, PROGRAM_WORK, PROGRAM_HOME,
#                                 PROGRAM_LOG (its output), PROGRAM_PROTOCOL (the watch's lines),
#                                 PROGRAM_CONNECTION_PID
#   wl_offers WHAT [VALUE]        whether the desktop offers WHAT (a column of WL_DESKTOP_TABLE:
#                                 maximize, shortcuts, places; activation VALUE, scale VALUE)
#   wl_windows                    where the compositor tells them (places: sway's IPC): the
#                                 program's windows, one a line, bottom to top:
#                                 "TITLE|APP_ID|X|Y|WIDTH|HEIGHT|FOCUSED", the content's place on
#                                 the output
#   wl_program_windows            any compositor: the program's windows from its conversation,
#                                 "TITLE|WIDTH|HEIGHT|FOCUSED" (wayland_facts.py windows)
#   wl_protocol QUESTION [ARG]    the other facts of wayland_facts.py: keyboard-entries TITLE,
#                                 parents, offered TITLE, scale, wheel-events
#   wl_close_program              ask the compositor to close the program's windows
#   wl_wait_window TITLE [SECONDS]  print the window's line once a window TITLE shows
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
#   wl_pointer move X Y | down | up | wheel N   the pointer, in output pixels; N notches of the
#                                 wheel, towards the user for N > 0
#   wl_click X Y                  left click at X,Y of the output
#   wl_rest_pointer               the pointer to the desktop's resting corner (WL_REST), where
#                                 it was when the nested compositors' empty desktop was pictured
#   wl_picture PATH               a picture of the whole output, as PPM
#   wl_kill_compositor            end the compositor at once (SIGKILL)
#   wl_skip REASON                end the case as not applying to this compositor (exit code 77)
# E2E_KEEP=DIR keeps the folder of a case that fails, with the logs and pictures, in DIR.

# shellcheck source=SCRIPTDIR/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

# What the toolkit says on Wayland of the tests' own making or of a compositor's habits, which
# the program cannot change: the tests' idle virtual keyboard has no keymap until it types (Qt 6.8:
# "unknown keymap format: 0"), and a compositor may tell the text input that it left a surface
# that is already gone, a box just closed (Qt 6.8 warns and carries on).
E2E_TOOLKIT_EXPECTED=("^qt\.qpa\.wayland: unknown keymap format: 0$"
  "^qt\.qpa\.wayland\.textinput: .*Got leave event for surface 0x0 ")

# The desktops, one row each, the fields separated by "|":
#   name        as the scripts (WL_DESKTOPS) and the tests' names call it
#   programs    what it needs installed
#   start       the function that starts it; what it is given beyond its own defaults, and why,
#               is said there
#   drive       how keys, the pointer and pictures reach it: "wayland" (wtype, the tests' virtual
#               pointer, grim: the wlroots protocols) or "x11" (xdotool and xwd on the X window
#               that shows its output); a start function may find "none" (the release offers no
#               way in), and the case is then skipped with the reason
#   root        "refuses" where it will not run as root (it then runs as "nobody"), "runs"
#   places      who tells where the windows are on the output: "sway" (its IPC) or "-" (found
#               from pictures)
#   maximize    whether a window can be maximized: "yes" or "no" (a tiling compositor)
#   scales      the output scales it shows: "fractional", "whole" or "1"
#   activation  what it does with a window whose activation it grants: "raise" (the keys, and
#               the window on top) or "urgent" (only marks it: sway's default)
#   shortcuts   whether the desktop's own keyboard shortcuts work: "yes" or "no"
#   rest        the output's corner where the pointer rests, away from where windows open:
#               "top-left", or "bottom-right" where the top left one does something (GNOME
#               Shell's opens the overview)
# name | programs | start | drive | root | places | maximize | scales | activation | shortcuts | rest
readonly WL_DESKTOP_TABLE=(
  "sway|sway swaymsg wtype grim setpriv|_wl_start_sway|wayland|refuses|sway|no|fractional|urgent|no|top-left"
  "mutter|mutter Xvfb xdotool xwd xwininfo dbus-daemon|_wl_start_mutter|x11|runs|-|yes|1|raise|yes|top-left"
  "kwin|kwin_wayland Xvfb xdotool xwd xwininfo dbus-daemon|_wl_start_kwin|x11|runs|-|yes|fractional|raise|no|top-left"
  "weston|weston Xvfb xdotool xwd xwininfo dbus-daemon|_wl_start_weston|x11|runs|-|yes|whole|raise|yes|top-left"
  "gnome-shell|gnome-shell Xvfb xdotool xwd xwininfo dbus-daemon|_wl_start_gnome_shell|x11|runs|-|yes|1|raise|yes|bottom-right"
)

# On a failure: what the program said, the windows as its conversation tells them, and the
# compositor's last words.
_e2e_dump_program_log() {
  if [ -n "${PROGRAM_LOG:-}" ] && [ -s "$PROGRAM_LOG" ]; then
    echo "---- program output ----" >&2
    tail -n 20 "$PROGRAM_LOG" >&2
  fi
  if [ -n "${PROGRAM_PROTOCOL:-}" ] && [ -s "$PROGRAM_PROTOCOL" ]; then
    echo "---- the program's windows ----" >&2
    wl_program_windows >&2 || true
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
WL_SETTINGS="" # the case's settings beyond the desktop's defaults (WL_CASE_SETTINGS)
WL_DIR=""
COMPOSITOR_PID=""
WL_NESTED_WINDOW="" # the X window that shows a nested compositor's output
WL_CLIENT_SETTINGS=() # what the desktop's clients need beyond its socket (sway: SWAYSOCK)

# Reads the desktop's row into WL_PROGRAMS, WL_START, WL_DRIVE, WL_ROOT, WL_PLACES, WL_MAXIMIZE,
# WL_SCALES, WL_ACTIVATION, WL_SHORTCUTS, WL_REST.
_wl_desktop() {
  local row name
  # shellcheck disable=SC2034 # wl_offers reads some of them by name
  for row in "${WL_DESKTOP_TABLE[@]}"; do
    IFS="|" read -r name WL_PROGRAMS WL_START WL_DRIVE WL_ROOT WL_PLACES WL_MAXIMIZE WL_SCALES \
      WL_ACTIVATION WL_SHORTCUTS WL_REST <<<"$row"
    [ "$name" = "$WL_COMPOSITOR" ] && return 0
  done
  e2e_fail "no desktop '$WL_COMPOSITOR' (known: $(printf '%s\n' "${WL_DESKTOP_TABLE[@]}" | cut -d'|' -f1 | paste -sd' ' -))"
}

wl_offers() {
  case "$1" in
    maximize | shortcuts)
      local value="WL_${1^^}"
      [ "${!value}" = yes ]
      ;;
    places) [ "$WL_PLACES" != - ] ;;
    activation) [ "$WL_ACTIVATION" = "$2" ] ;;
    scale)
      case "$WL_SCALES" in
        fractional) true ;;
        whole) [[ "$2" =~ ^[0-9]+$ ]] ;;
        *) [ "$2" = "$WL_SCALES" ] ;;
      esac
      ;;
    *) e2e_fail "wl_offers knows no '$1'" ;;
  esac
}

# Under root, what runs a command as the session's user; nothing otherwise. The desktops that run
# as root run as the caller, who owns the X server they show in.
WL_AS_USER=()
_wl_choose_user() {
  WL_AS_USER=()
  if [ "$(id -u)" = 0 ] && [ "$WL_ROOT" = refuses ]; then
    WL_AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all --)
  fi
}

# Runs a command as the session's user, in an empty environment but for the given settings.
_wl_as_user() {
  "${WL_AS_USER[@]}" env -i PATH=/usr/bin:/bin "$@"
}

# The same for a process started in the background, as `(_wl_exec_as_user ...) &`: the subshell
# becomes the process, so that $! is its PID, by which it is stopped.
_wl_exec_as_user() {
  # The pointer's and the idle keyboard's commands are the harness's alone.
  [ -n "${WL_POINTER_FD:-}" ] && exec {WL_POINTER_FD}>&-
  [ -n "${WL_KEYBOARD_FD:-}" ] && exec {WL_KEYBOARD_FD}>&-
  exec "${WL_AS_USER[@]}" env -i PATH=/usr/bin:/bin "$@"
}

# The settings that reach the compositor's clients: its socket and the user's folders.
_wl_client_env() {
  echo "HOME=$WL_DIR/home" "XDG_RUNTIME_DIR=$WL_DIR/runtime" "WAYLAND_DISPLAY=$WL_DISPLAY" \
    "${WL_CLIENT_SETTINGS[@]}"
}

# A folder of the session's user, who owns it (a runtime folder of another owner makes the
# toolkit warn).
_wl_user_dir() {
  mkdir -p "$1"
  [ ${#WL_AS_USER[@]} -gt 0 ] && chown nobody:nogroup "$1"
  chmod 700 "$1"
}

_wl_require_tools() {
  # shellcheck disable=SC2086 # the programs are words
  e2e_require_tools python3 $WL_PROGRAMS
  [ -x "${E2E_WAYLAND_WATCH:-}" ] ||
    e2e_fail "E2E_WAYLAND_WATCH names no wayland-watch (libwayland-dev; run ./scripts/deps)"
  if [ "$WL_DRIVE" = wayland ] && [ ! -x "${E2E_WAYLAND_POINTER:-}" ]; then
    e2e_fail "E2E_WAYLAND_POINTER names no pointer program (libwayland-dev; run ./scripts/deps)"
  fi
}

# Under root the session's user must be able to run the program, the watch and the pointer and
# read the leak checker's list, but the build tree may lie under a folder only root may enter (a
# clone in a `mktemp -d` folder is 0700). The case then runs copies from its own session folder,
# which that user may enter; the copies change nothing else, as the program finds nothing beside
# itself.
_wl_reachable_copies() {
  WL_PROGRAM="$E2E_PROGRAM"
  WL_POINTER="${E2E_WAYLAND_POINTER:-}"
  WL_WATCH="$E2E_WAYLAND_WATCH"
  WL_LSAN_SUPPRESSIONS="$_e2e_dir/lsan_suppressions.txt"
  [ ${#WL_AS_USER[@]} -eq 0 ] && return 0
  mkdir -m 755 "$WL_DIR/bin"
  if ! install -m 755 "$E2E_PROGRAM" "$WL_DIR/bin/larkspur-eq" ||
    ! install -m 755 "$E2E_WAYLAND_POINTER" "$WL_DIR/bin/wayland-pointer" ||
    ! install -m 755 "$E2E_WAYLAND_WATCH" "$WL_DIR/bin/wayland-watch" ||
    ! install -m 644 "$_e2e_dir/lsan_suppressions.txt" "$WL_DIR/bin/lsan_suppressions.txt"; then
    e2e_fail "could not copy the program where the session's user may run it"
  fi
  WL_PROGRAM="$WL_DIR/bin/larkspur-eq"
  WL_POINTER="$WL_DIR/bin/wayland-pointer"
  WL_WATCH="$WL_DIR/bin/wayland-watch"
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
  "$WL_START"
  [ "$WL_DRIVE" != none ] || wl_skip "$WL_NO_DRIVE"
}

# PATTERN: prints the name of the compositor's socket in the runtime folder that matches PATTERN
# once it is there; fails the case when the compositor ends or none comes.
_wl_socket_named() {
  local i socket=""
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    socket="$(cd "$WL_DIR/runtime" && find . -maxdepth 1 -type s -name "$1" | head -n 1)"
    [ -n "$socket" ] && break
    _pid_gone "$COMPOSITOR_PID" && break
    sleep 0.1
  done
  [ -n "$socket" ] || e2e_fail "$WL_COMPOSITOR did not start: $(tail -n 5 "$WL_DIR/compositor.log")"
  echo "${socket#./}"
}

# Waits for the compositor's Wayland socket; sets WL_DISPLAY.
_wl_wait_socket() {
  WL_DISPLAY="$(_wl_socket_named 'wayland-*')" || exit 1
}

# A length in the output's pixels as the compositor counts them at WL_SCALE.
_wl_logical() {
  awk -v pixels="$1" -v scale="$WL_SCALE" 'BEGIN { printf "%d\n", pixels / scale }'
}

# The private X server of the output's size that a nested compositor shows in, with a session bus
# of its own. Sets WL_NESTED_SETTINGS, the environment that the compositor runs with.
_wl_nested_x_server() {
  local xsession_dir="$XSESSION_DIR"
  XSESSION_SCREEN="${WL_SIZE}x24" xsession_start --no-wm || e2e_fail "cannot start the X server"
  # xsession_start names a folder of its own; the harness's scratch files stay in WL_DIR.
  XSESSION_DIR="$xsession_dir"
  _e2e_start_session_bus
  WL_NESTED_SETTINGS=(HOME="$WL_DIR/home" XDG_RUNTIME_DIR="$WL_DIR/runtime"
    XDG_CONFIG_HOME="$WL_DIR/home/.config" DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY"
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
}

# Runs a compositor with the environment of _wl_nested_x_server, the settings given before "--"
# added, and waits for its socket.
_wl_run_compositor() {
  local settings=()
  while [ "$1" != -- ]; do
    settings+=("$1")
    shift
  done
  shift
  (exec env -i PATH=/usr/bin:/bin "${WL_NESTED_SETTINGS[@]}" "${settings[@]}" "$@") \
    >"$WL_DIR/compositor.log" 2>&1 </dev/null &
  COMPOSITOR_PID=$!
  cleanup_push "stop_pid $COMPOSITOR_PID"
  _wl_wait_socket
}

# Waits for the nested compositor's X window, whose name begins with TITLE, gives it the keys,
# presses the KEYs a user presses to reach the desktop once it has settled, if any, and takes the
# picture of the empty desktop, against which the program's windows are found.
_wl_nested_window() {
  local title="$1" i
  shift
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
  if [ "$#" -gt 0 ]; then
    wl_steady_picture "$WL_DIR/start.xwd"
    _wl_x11_keys "$@"
  fi
  # The pointer (which the compositor draws) where wl_rest_pointer puts it.
  wl_rest_pointer
  wl_steady_picture "$WL_DIR/desktop.xwd"
}

# Where the harness knows no way to give a desktop a case's settings, a case that asks for some
# fails rather than runs without them.
_wl_takes_no_settings() {
  [ -z "$WL_SETTINGS" ] || e2e_fail "no way known to give $WL_COMPOSITOR the case's settings: $WL_SETTINGS"
}

# GNOME's mutter, with settings from a key file in the case's own folder (none: mutter's
# defaults).
_wl_start_mutter() {
  _wl_takes_no_settings
  _wl_start_mutter_as mutter
}

# The whole GNOME Shell, started as mutter is (it is mutter with the shell inside), at its own
# defaults: GNOME's settings schemas, its top bar, its animations, its overview, which it starts
# in and which a user leaves with Escape. One setting differs from GNOME's: no banners. This
# session brings two notices of its own (a privileged user's session, no display manager to lock
# the screen), which would stand over the top of the output until the user has been active for a
# while after each. The top bar's clock goes on by the minute: pictures are compared below the
# bar (E2E_PICTURE_TOP).
_wl_start_gnome_shell() {
  mkdir -p "$WL_DIR/home/.config/glib-2.0/settings"
  printf '[org/gnome/desktop/notifications]\nshow-banners=false\n%s\n' "$WL_SETTINGS" \
    >"$WL_DIR/home/.config/glib-2.0/settings/keyfile"
  export E2E_PICTURE_TOP=32
  _wl_start_mutter_as gnome-shell Escape
}

# Starts COMPOSITOR (mutter, or gnome-shell, which takes mutter's options), then presses the KEYs
# a user presses to reach its desktop. Where the machine runs systemd, GNOME Shell asks the system
# bus for the login manager: the case's own session bus stands in for the system bus, which has
# none, so that the shell goes on without one, and nothing of the machine's reaches either. Each
# release is started the way it takes, as its --help tells: nested in a private X server where it
# offers --nested (43, 48), the output's mode and scale from its dummy monitors
# (MUTTER_DEBUG_DUMMY_MODE_SPECS and _MONITOR_SCALES); headless with a virtual monitor where it
# offers no X11 mode (50). Headless, nothing of the harness reaches it yet: its input and its
# pictures go through the remote desktop and screen cast interfaces, which need PipeWire.
_wl_start_mutter_as() {
  local compositor="$1" help
  shift
  help="$("$compositor" --help 2>&1)" || true
  # Whether this release offers option $1.
  _wl_mutter_offers() { grep -q -E -e "^[[:space:]]+$1([[:space:]=]|\$)" <<<"$help"; }
  local no_x11=()
  _wl_mutter_offers --no-x11 && no_x11=(--no-x11)
  if _wl_mutter_offers --nested; then
    _wl_nested_x_server
    _wl_run_compositor GSETTINGS_BACKEND=keyfile MUTTER_DEBUG_DUMMY_MODE_SPECS="$WL_SIZE" \
      MUTTER_DEBUG_DUMMY_MONITOR_SCALES="$WL_SCALE" \
      DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" -- \
      "$compositor" --nested --wayland "${no_x11[@]}" --wayland-display=wayland-e2e
    _wl_nested_window "$compositor" "$@"
  elif _wl_mutter_offers --headless && _wl_mutter_offers --virtual-monitor; then
    _e2e_start_session_bus
    WL_NESTED_SETTINGS=(HOME="$WL_DIR/home" XDG_RUNTIME_DIR="$WL_DIR/runtime"
      XDG_CONFIG_HOME="$WL_DIR/home/.config" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
    _wl_run_compositor GSETTINGS_BACKEND=keyfile -- \
      "$compositor" --headless --wayland "${no_x11[@]}" --virtual-monitor "$WL_SIZE" \
      --wayland-display=wayland-e2e
    WL_DRIVE=none
    WL_NO_DRIVE="this $compositor runs only headless (no --nested): the harness has no way for keys, the pointer and pictures into it (remote desktop and screen cast through PipeWire)"
  else
    e2e_fail "this $compositor offers neither --nested nor --headless with --virtual-monitor"
  fi
}

# KDE Plasma's KWin, windowed in a private X server (--x11-display, --scale). A copy of the
# binary runs, without the file capability that the package gives it (a container may refuse to
# start a program that has one). Without the screen locker, the global shortcuts and activities,
# services of a Plasma session that a lone KWin would wait for.
_wl_start_kwin() {
  _wl_takes_no_settings
  local width="${WL_SIZE%x*}" height="${WL_SIZE#*x}"
  _wl_nested_x_server
  mkdir -p "$WL_DIR/bin"
  chmod 755 "$WL_DIR/bin"
  cp /usr/bin/kwin_wayland "$WL_DIR/bin/kwin_wayland" || e2e_fail "could not copy kwin_wayland"
  # The window is WL_SIZE in the X server's pixels; at a scale the output has fewer of its own.
  _wl_run_compositor -- "$WL_DIR/bin/kwin_wayland" --x11-display "$DISPLAY" --socket wayland-e2e \
    --width "$(_wl_logical "$width")" --height "$(_wl_logical "$height")" --scale "$WL_SCALE" \
    --no-lockscreen --no-global-shortcuts --no-kactivities
  _wl_nested_window "KDE Wayland Compositor"
}

# weston's desktop shell, windowed in a private X server. Without the panel (whose clock and
# launcher tooltips would change the pictures, and which would keep a maximized window off the
# output's top) and without the animations that windows open, close and get the focus with; a
# plain background to find windows against.
_wl_start_weston() {
  local width="${WL_SIZE%x*}" height="${WL_SIZE#*x}"
  cat >"$WL_DIR/weston.ini" <<EOF_INI
[shell]
panel-position=none
background-color=0xff336699
animation=none
close-animation=none
startup-animation=none
focus-animation=none
$WL_SETTINGS
EOF_INI
  _wl_nested_x_server
  _wl_run_compositor -- weston --backend=x11-backend.so --use-pixman --socket=wayland-e2e \
    --width="$(_wl_logical "$width")" --height="$(_wl_logical "$height")" --scale="$WL_SCALE" \
    --config="$WL_DIR/weston.ini"
  _wl_nested_window "Weston Compositor"
}

# sway, headless on an output of WL_SIZE, with the settings a user's sway has but for two: no
# Xwayland (the program must not reach an X server behind the test's back), and the keyboard's
# focus left where it is when the pointer moves (the cases move the pointer to click, and no
# user's pointing alone is to decide where the keys go); then the idle keyboard and the pointer.
# Activation keeps sway's default, "urgent".
_wl_start_sway() {
  local width="${WL_SIZE%x*}" height="${WL_SIZE#*x}"
  cat >"$WL_DIR/sway.conf" <<EOF_CONF
xwayland disable
output HEADLESS-1 resolution $WL_SIZE position 0 0 scale $WL_SCALE
focus_follows_mouse no
$WL_SETTINGS
EOF_CONF
  chmod 644 "$WL_DIR/sway.conf"
  (_wl_exec_as_user HOME="$WL_DIR/home" XDG_RUNTIME_DIR="$WL_DIR/runtime" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$WL_DIR/sway.conf") \
    >"$WL_DIR/compositor.log" 2>&1 </dev/null &
  COMPOSITOR_PID=$!
  cleanup_push "stop_pid $COMPOSITOR_PID"
  _wl_wait_socket
  local i ipc
  ipc="$(_wl_socket_named 'sway-ipc.*')" || exit 1
  WL_CLIENT_SETTINGS=("SWAYSOCK=$WL_DIR/runtime/$ipc")
  _wl_swaymsg -q -t get_version ||
    e2e_fail "sway does not answer: $(tail -n 5 "$WL_DIR/compositor.log")"
  _wl_virtual_devices
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    [ "$(_wl_swaymsg -t get_seats | python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["capabilities"])')" = 3 ] && return 0
    sleep 0.1
  done
  e2e_fail "the seat has no keyboard and pointer"
}

# The virtual keyboard and pointer of a compositor that takes the wlroots protocols. A seat
# without a keyboard gives no client the keyboard focus: one idle wtype holds a keyboard for the
# whole case (the keys themselves come from wtype runs of their own). It waits for text on its
# standard input, which the harness keeps open and never writes to: a wait of its own (-s) ends
# within 500 s, whatever it is asked for (wtype 0.4 counts its microseconds in 32 bits).
_wl_virtual_devices() {
  local width="${WL_SIZE%x*}" height="${WL_SIZE#*x}" i
  mkfifo "$WL_DIR/keyboard.in"
  # shellcheck disable=SC2046 # the settings are words on purpose
  (_wl_exec_as_user $(_wl_client_env) wtype -) <"$WL_DIR/keyboard.in" >"$WL_DIR/wtype.log" 2>&1 &
  cleanup_push "stop_pid $!"
  exec {WL_KEYBOARD_FD}>"$WL_DIR/keyboard.in"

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
  # The watch writes into the run's folder, which the session's user may write in.
  local run="${PROGRAM_LOG%/*}" socket="wayland-watch-$_e2e_run" i
  [ ${#WL_AS_USER[@]} -gt 0 ] && chown nobody:nogroup "$run"
  PROGRAM_PROTOCOL="$run/protocol.log"
  # shellcheck disable=SC2046 # the settings are words on purpose
  (_wl_exec_as_user $(_wl_client_env) "$WL_WATCH" --socket "$socket" --log "$PROGRAM_PROTOCOL") \
    >"$run/watch.out" 2>"$run/watch.log" </dev/null &
  PROGRAM_CONNECTION_PID=$!
  cleanup_push "stop_pid $PROGRAM_CONNECTION_PID"
  for ((i = 0; i < E2E_TIMEOUT * 20; i++)); do
    grep -q '^ready$' "$run/watch.out" && break
    _e2e_pid_alive "$PROGRAM_CONNECTION_PID" || break
    sleep 0.05
  done
  grep -q '^ready$' "$run/watch.out" || e2e_fail "wayland-watch did not start: $(cat "$run/watch.log")"
  # The program's WAYLAND_DISPLAY is the watch's socket, but for a case that names another.
  # shellcheck disable=SC2046
  (cd "$PROGRAM_WORK" && _wl_exec_as_user $(_wl_client_env) WAYLAND_DISPLAY="$socket" \
    HOME="$PROGRAM_HOME" LANG=C.UTF-8 QT_QPA_PLATFORM=wayland \
    LSAN_OPTIONS="suppressions=$WL_LSAN_SUPPRESSIONS:print_suppressions=0" \
    "${settings[@]}" "$WL_PROGRAM" "${arguments[@]}") >"$PROGRAM_LOG" 2>&1 </dev/null &
  PROGRAM_PID=$!
  cleanup_push "stop_pid $PROGRAM_PID"
}

wl_windows() {
  wl_offers places || e2e_fail "$WL_COMPOSITOR does not tell where windows are; use wl_program_windows"
  "_wl_${WL_PLACES}_windows"
}

_wl_sway_windows() {
  _wl_swaymsg -t get_tree | python3 "$_e2e_dir/wayland_tree.py" "$PROGRAM_CONNECTION_PID"
}

wl_protocol() {
  python3 "$_e2e_dir/wayland_facts.py" "$@" <"$PROGRAM_PROTOCOL"
}

wl_program_windows() {
  wl_protocol windows
}

wl_close_program() {
  wl_offers places || e2e_fail "no way known to ask $WL_COMPOSITOR to close a window"
  "_wl_${WL_PLACES}_close"
}

_wl_sway_close() {
  _wl_swaymsg -q "[pid=$PROGRAM_CONNECTION_PID] kill"
}

# harness.sh's e2e_wait_window and e2e_wait_no_window find the program's windows through these
# two; here they ask the compositor where it tells, or the program's conversation.
_wl_window_lines() {
  if wl_offers places; then wl_windows; else wl_program_windows; fi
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
    [ -n "$line" ] && _wl_expect_scale && echo "$line" && return 0
    _e2e_pid_alive "$PROGRAM_PID" || e2e_fail "the program ended while waiting for '$title'"
    sleep 0.1
  done
  e2e_fail "no window '$title' within ${2:-$E2E_TIMEOUT}s; windows: $(_e2e_window_titles)"
}

# A compositor may show its output at another scale than it was asked for (KWin 6 windowed on
# X11 keeps 1 whatever --scale says): a case at a scale is skipped where the compositor tells the
# program another, as told in its conversation (a whole scale: the asked one rounded up).
_wl_expect_scale() {
  [ "$WL_SCALE" = 1 ] && return 0
  local told whole
  told="$(wl_protocol scale)"
  whole="$(awk -v s="$WL_SCALE" 'BEGIN { w = int(s); if (w < s) w++; print w }')"
  [ "$told" = "$WL_SCALE" ] || [ "$told" = "$whole" ] ||
    wl_skip "$WL_COMPOSITOR shows the output at scale ${told:-unknown}, asked for $WL_SCALE"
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

# Input and pictures, by the desktop's drive: "wayland" through the wlroots protocols (wtype,
# the virtual pointer, grim), "x11" through the X window that shows a nested compositor's output
# (xdotool, xwd): the pointer in its coordinates, which are the output's at scale 1, and the keys
# through the X focus, which stays on it.
wl_keys() {
  "_wl_${WL_DRIVE}_keys" "$@"
  # A moment for the client to have taken the keys before the next ones come (each wtype run is
  # a keyboard of its own that goes when it ends).
  sleep 0.2
}

wl_type() {
  "_wl_${WL_DRIVE}_type" "$1" "${2:-10}"
  sleep 0.2
}

wl_pointer() {
  "_wl_${WL_DRIVE}_pointer" "$@"
}

wl_picture() {
  "_wl_${WL_DRIVE}_picture" "$1"
}

_wl_x11_keys() {
  xdotool key --delay 30 "$@" || e2e_fail "xdotool could not press $*"
}

# wtype's own words for a chord: -M holds a modifier, -k presses a key by its xkb name.
_wl_wayland_keys() {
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
  _wl_as_user $(_wl_client_env) wtype -d 30 "${args[@]}" || e2e_fail "wtype could not press $*"
}

_wl_x11_type() {
  xdotool type --delay "$2" -- "$1" || e2e_fail "xdotool could not type '$1'"
}

_wl_wayland_type() {
  # shellcheck disable=SC2046
  _wl_as_user $(_wl_client_env) wtype -d "$2" -- "$1" || e2e_fail "wtype could not type '$1'"
}

# Whether the X pointer is at X,Y of the nested compositor's window.
_wl_nested_pointer_at() {
  # shellcheck disable=SC2034 # xdotool sets WINDOW and SCREEN too
  local X Y WINDOW SCREEN left top
  eval "$(xdotool getmouselocation --shell)"
  left="$(xwininfo -id "$WL_NESTED_WINDOW" | awk '/Absolute upper-left X/ { print $NF }')"
  top="$(xwininfo -id "$WL_NESTED_WINDOW" | awk '/Absolute upper-left Y/ { print $NF }')"
  [ "$X" = $((left + $1)) ] && [ "$Y" = $((top + $2)) ]
}

_wl_x11_pointer() {
  case "$1" in
    # xdotool's --sync waits for the pointer to leave where it was: a move to where it already
    # is waits out xdotool's whole 15 s, and is left out.
    move) _wl_nested_pointer_at "$2" "$3" ||
      xdotool mousemove --window "$WL_NESTED_WINDOW" --sync "$2" "$3" 2>/dev/null ||
      xdotool mousemove --window "$WL_NESTED_WINDOW" "$2" "$3" ;;
    down) xdotool mousedown 1 ;;
    up) xdotool mouseup 1 ;;
    # X's buttons 4 and 5 are the wheel's notches away from and towards the user.
    wheel) xdotool click --repeat "${2#-}" "$([ "$2" -lt 0 ] && echo 4 || echo 5)" ;;
  esac || e2e_fail "xdotool could not move the pointer: $*"
  # The compositor reads its X input in its own time; the X server's round trip makes sure it
  # has been sent.
  xdotool getmouselocation >/dev/null
}

_wl_wayland_pointer() {
  local before i
  before="$(wc -l <"$WL_DIR/pointer.out")"
  echo "$*" >&"$WL_POINTER_FD"
  for ((i = 0; i < E2E_TIMEOUT * 20; i++)); do
    [ "$(wc -l <"$WL_DIR/pointer.out")" -gt "$before" ] && return 0
    sleep 0.05
  done
  e2e_fail "the virtual pointer did not take '$*': $(cat "$WL_DIR/pointer.log")"
}

_wl_x11_picture() {
  xwd -silent -id "$WL_NESTED_WINDOW" >"$1" || e2e_fail "xwd could not take a picture"
}

_wl_wayland_picture() {
  # shellcheck disable=SC2046
  _wl_as_user $(_wl_client_env) grim -t ppm - >"$1" || e2e_fail "grim could not take a picture"
}

# The pointer in the desktop's resting corner, away from where windows open, so that pictures
# taken before and after a pointer's moves agree.
wl_rest_pointer() {
  if [ "$WL_REST" = bottom-right ]; then
    wl_pointer move $((${WL_SIZE%x*} - 2)) $((${WL_SIZE#*x} - 2))
  else
    wl_pointer move 1 1
  fi
}

wl_click() {
  wl_pointer move "$1" "$2"
  wl_pointer down
  wl_pointer up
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
  [ "$#" -eq 3 ] && WL_COMPOSITOR="$3"
  _wl_desktop
  _wl_choose_user
  if declare -p WL_CASE_SCALES >/dev/null 2>&1 && [ -n "${WL_CASE_SCALES[$2]:-}" ]; then
    WL_SCALE="${WL_CASE_SCALES[$2]}"
  fi
  if declare -p WL_CASE_SETTINGS >/dev/null 2>&1 &&
    [ -n "${WL_CASE_SETTINGS[$2.$WL_COMPOSITOR]:-}" ]; then
    WL_SETTINGS="${WL_CASE_SETTINGS[$2.$WL_COMPOSITOR]}"
  fi
  _e2e_case="$2"
  wl_offers scale "$WL_SCALE" || wl_skip "$WL_COMPOSITOR shows no output at scale $WL_SCALE"
  e2e_main "$1" "$2"
}
