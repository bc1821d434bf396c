# shellcheck shell=bash
# End-to-end test harness: drives the real program binary in a private X server with a window
# manager, the way a user would, through xdotool, wmctrl and the X tools.
#
# A test script defines one function per case, named case_<name>, sources this file and ends with
#   e2e_main "$@"
# CTest runs it as `bash script.sh <program binary> <case name> [<window manager>]`; every case
# gets its own X session, and every process a case starts is stopped by PID when it ends, pass or
# fail.
#
# The window manager is openbox unless a script lists others, as one line of its own:
#   E2E_WINDOW_MANAGERS=(openbox kwin_x11 xfwm4 mutter fluxbox)
# Then every case of that script is a test under each of them (e2e.<suite>.<case>.<manager>),
# the same case function each time; E2E_WINDOW_MANAGER names the one a run has.
#
# Every case also gets a D-Bus session bus of its own (DBUS_SESSION_BUS_ADDRESS), so that nothing
# of the machine's D-Bus set-up reaches the program: no bus autolaunched into HOME, no service of
# the machine's session. Nothing is started on that bus behind the case's back (it activates no
# services); a case that reads the program as a screen reader does starts the accessibility bus
# itself:
#   e2e_start_accessibility_bus       start the AT-SPI bus launcher on the case's session bus and
#                                     wait until it answers; programs started afterwards run with
#                                     their accessibility bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON)
#
# Helpers, all failing the case with a message when they cannot do their job. Those that print
# their result are meant for `wid=$(e2e_wait_window ...)`: with `set -e` a failure inside still
# ends the case (but not with `local wid=$(...)`, which hides the status).
#   e2e_start_program [VAR=value...] [-- ARG...]
#                                     start the program in a fresh empty folder with a fresh HOME,
#                                     with extra environment settings and command-line arguments;
#                                     sets PROGRAM_PID, PROGRAM_WORK, PROGRAM_HOME, PROGRAM_LOG
#   e2e_wait_window TITLE [SECONDS]   print the id of the program's visible window with this title
#   e2e_wait_no_window TITLE [SECONDS]  wait until the program shows no window with this title
#   e2e_client_size WID               print the client area as WIDTHxHEIGHT
#   e2e_window_origin WID             print "X Y", where the client area begins on the screen
#   e2e_size_hints WID                print "min WxH max WxH" from WM_NORMAL_HINTS
#   e2e_frame_extents WID             print "LEFT RIGHT TOP BOTTOM" of the window manager's frame,
#                                     once the manager has framed the window
#   e2e_activate WID                  raise and focus a window and wait until it has the focus
#   e2e_keys WID KEY...               focus the window and press keys (xdotool key names)
#   e2e_type_into_dialog WID TEXT     replace the text of the focused field of a dialog, then Enter
#   e2e_click WID X Y                 left click at X,Y of a window's client area
#   e2e_click_for_window WID X Y TITLE  click, and again if needed, until a window TITLE shows;
#                                     print its id
#   e2e_keys_for_window WID TITLE KEY...  press keys, and again if needed, until a window TITLE
#                                     shows; print its id
#   e2e_answer_box WID TITLE KEY...   press keys in a box, and again if needed, until it has gone
#   e2e_box_text WID CAPTION          print the text of a message box captioned CAPTION, as its
#                                     Copy puts it on the clipboard (caption, text, buttons)
#   e2e_choose_file WID TITLE PATH    in the file dialog WID titled TITLE, confirm PATH
#   e2e_close_window WID              ask the window manager to close the window (WM_DELETE_WINDOW)
#   e2e_wait_exit [SECONDS]           wait for the program to end; sets PROGRAM_STATUS to its
#                                     exit code (call it directly, not in $(...): only this shell
#                                     can reap the program)
#   e2e_wait_file PATH [SECONDS]      wait until the program has written a new file at PATH
#   e2e_files_in DIR                  list the files under DIR, one a line (empty: none)
#   e2e_picture PATH                  a picture of the whole screen (XWD)
#   e2e_expect_value_box_at TAKE PICTURE WX WY ROW WHAT
#                                     wait until a picture shows a slider's value box level with
#                                     ROW of the window's content at WX,WY (see there)
#   e2e_use_locale NAME               make a glibc locale available to programs started afterwards
#   e2e_load_machine                  keep every core of the machine busy until the case ends
#   e2e_expect_eq WHAT EXPECTED ACTUAL, e2e_fail MESSAGE
#   e2e_skip MESSAGE                  end a case that does not apply here (counts as skipped)
#   e2e_require_tools TOOL...         fail unless each TOOL is on PATH; skip where this release
#                                     has no package for it

set -euo pipefail

_e2e_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
_e2e_root="$(cd "$_e2e_dir/../.." && pwd)"
# shellcheck source=SCRIPTDIR/../../scripts/lib/xsession.sh
source "$_e2e_root/scripts/lib/xsession.sh"

E2E_TIMEOUT="${E2E_TIMEOUT:-20}" # seconds for a window to appear or the program to end
PROGRAM_PID=""
_e2e_case=""
_e2e_run=0

e2e_fail() {
  echo "FAIL [$_e2e_case]: $*" >&2
  _e2e_dump_program_log
  exit 1
}

e2e_skip() {
  echo "SKIP [$_e2e_case]: $*"
  exit 77
}

e2e_expect_eq() {
  local what="$1" expected="$2" actual="$3"
  [ "$expected" = "$actual" ] || e2e_fail "$what: expected '$expected', got '$actual'"
}

_e2e_dump_program_log() {
  if [ -n "${PROGRAM_LOG:-}" ] && [ -s "$PROGRAM_LOG" ]; then
    echo "---- program output ----" >&2
    tail -n 40 "$PROGRAM_LOG" >&2
  fi
}

# The Debian package of each program that the cases start.
declare -A E2E_TOOL_PACKAGES=(
  [xdotool]=xdotool [xwininfo]=x11-utils [xprop]=x11-utils [wmctrl]=wmctrl [xclip]=xclip
  [xwd]=x11-apps [python3]=python3 [Xvfb]=xvfb [xauth]=xauth [dbus-daemon]=dbus-daemon
  [dbus-send]=dbus-bin [setpriv]=util-linux [strace]=strace [orca]=orca
  [openbox]=openbox [kwin_x11]=kwin-x11 [xfwm4]=xfwm4 [mutter]=mutter [fluxbox]=fluxbox [i3]=i3-wm
  [sway]=sway [swaymsg]=sway [wtype]=wtype [grim]=grim [kwin_wayland]=kwin-wayland [weston]=weston
  [gnome-shell]=gnome-shell
)

# True when this release's archive has no package NAME: apt knows the archive (its package lists
# are there) and NAME is not in it. Without lists nothing is known, and nothing is excused.
_e2e_release_lacks() {
  [ "$(apt-cache policy 2>/dev/null | grep -c ' release ')" -gt 0 ] || return 1
  apt-cache policy "$1" 2>/dev/null |
    awk '$1 == "Candidate:" && $2 != "(none)" { known = 1 } END { exit known }'
}

# Every TOOL must be on PATH. One that is missing because this release has no package for it
# skips the case and says so (the case cannot run here, and must not pass); any other missing
# tool fails it, as ./scripts/deps installs it.
e2e_require_tools() {
  local tool package
  for tool in "$@"; do
    command -v "$tool" >/dev/null && continue
    package="${E2E_TOOL_PACKAGES[$tool]:-}"
    [ -n "$package" ] && _e2e_release_lacks "$package" &&
      e2e_skip "$tool is missing: this release has no package $package"
    e2e_fail "$tool is not installed (run ./scripts/deps)"
  done
}

_e2e_require_tools() {
  e2e_require_tools xdotool xwininfo xprop wmctrl xclip xwd python3 Xvfb xauth dbus-daemon \
    "${XSESSION_WM_PROGRAMS[$E2E_WINDOW_MANAGER]:-$E2E_WINDOW_MANAGER}"
}

# Starts the program as a user would, with nothing of the caller's desktop leaking in: an empty
# working folder, an empty HOME (so settings and caches would land where the test sees them), the
# plain C.UTF-8 locale and the X platform. Arguments are extra VAR=value settings, e.g. LC_ALL=...,
# then, after "--", the program's command-line arguments.
e2e_start_program() {
  _e2e_new_run "$@"
  local settings=("${_e2e_settings[@]}") arguments=("${_e2e_arguments[@]}")
  local runtime="$XSESSION_DIR/run$_e2e_run/runtime"
  mkdir -p "$PROGRAM_WORK" "$PROGRAM_HOME" "$runtime"
  chmod 700 "$runtime"

  local env_settings=(
    -u LC_ALL -u LC_NUMERIC -u LC_MESSAGES -u LANGUAGE
    -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u SESSION_MANAGER
    HOME="$PROGRAM_HOME" XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
    # Sanitizer builds: leaks inside system libraries are not ours to fix (see the file).
    LSAN_OPTIONS="suppressions=$_e2e_dir/lsan_suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  )
  [ -n "${_e2e_locpath:-}" ] && env_settings+=(LOCPATH="$_e2e_locpath")
  [ "$E2E_ACCESSIBILITY" = 1 ] && env_settings+=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
  (cd "$PROGRAM_WORK" && exec env "${env_settings[@]}" "${settings[@]}" "$E2E_PROGRAM" \
    "${arguments[@]}") \
    >"$PROGRAM_LOG" 2>&1 </dev/null &
  PROGRAM_PID=$!
  cleanup_push "stop_pid $PROGRAM_PID"
}

# The start of every run of the program: splits [VAR=value...] [-- ARG...] into _e2e_settings
# and _e2e_arguments, and names the run's folders and output under XSESSION_DIR (PROGRAM_WORK,
# PROGRAM_HOME, PROGRAM_LOG).
# The toolkit's own messages, which the program drops unless asked for them, are asked for in every
# run, each marked as the toolkit's: a case fails on one it does not expect (E2E_TOOLKIT_EXPECTED,
# an array of extended regular expressions that a message's text may match), so that a toolkit
# that stops offering what the program relies on says so.
readonly _E2E_TOOLKIT_SETTINGS=("QT_LOGGING_RULES=*.debug=false"
  "QT_MESSAGE_PATTERN=toolkit %{type}: %{if-category}%{category}: %{endif}%{message}")

# What the toolkit said in the case's runs that the case did not expect.
_e2e_expect_no_toolkit_message() {
  local logs=() log messages
  for log in "${_e2e_run_logs[@]}"; do
    [ -f "$log" ] && logs+=("$log")
  done
  [ "${#logs[@]}" -gt 0 ] || return 0
  messages="$(grep -h -a -E '^toolkit (warning|critical|fatal): ' "${logs[@]}" |
    sed -E 's/^toolkit [a-z]+: //' | sort -u)" || true
  local expected
  for expected in "${E2E_TOOLKIT_EXPECTED[@]}"; do
    messages="$(grep -v -E -- "$expected" <<<"$messages")" || true
  done
  [ -z "$messages" ] || e2e_fail "the toolkit said what the case does not expect:"$'\n'"$messages"
}

# A case about what the program prints by default (one line at an end, nothing otherwise) sets
# E2E_TOOLKIT_WORDS=default before it starts the program: its runs then get the toolkit's default.
_e2e_new_run() {
  _e2e_settings=()
  [ "${E2E_TOOLKIT_WORDS:-asked}" = default ] || _e2e_settings=("${_E2E_TOOLKIT_SETTINGS[@]}")
  _e2e_arguments=()
  while [ "$#" -gt 0 ]; do
    if [ "$1" = "--" ]; then
      shift
      _e2e_arguments=("$@")
      break
    fi
    _e2e_settings+=("$1")
    shift
  done
  if [ -n "$PROGRAM_PID" ] && _e2e_pid_alive "$PROGRAM_PID"; then
    e2e_fail "a program started earlier still runs (pid $PROGRAM_PID)"
  fi
  _e2e_run=$((_e2e_run + 1))
  mkdir -p "$XSESSION_DIR/run$_e2e_run"
  PROGRAM_WORK="$XSESSION_DIR/run$_e2e_run/work"
  PROGRAM_HOME="$XSESSION_DIR/run$_e2e_run/home"
  PROGRAM_LOG="$XSESSION_DIR/run$_e2e_run/output.log"
  _e2e_run_logs+=("$PROGRAM_LOG")
}

# The case's own session bus: the session type, listening in the case's folder, with no service
# directory, so that it starts no program by activation. Every process on it is one the case
# started and stops by PID.
_e2e_start_session_bus() {
  e2e_require_tools dbus-daemon
  local dir="$XSESSION_DIR/session-bus" i address=""
  mkdir -m 700 "$dir"
  cat >"$dir/session.conf" <<EOF_CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF_CONF
  : >"$dir/address"
  dbus-daemon --config-file="$dir/session.conf" --nofork --nopidfile --print-address=3 \
    3>"$dir/address" >"$dir/daemon.log" 2>&1 </dev/null &
  local pid=$!
  cleanup_push "stop_pid $pid"
  for ((i = 0; i < E2E_TIMEOUT * 20; i++)); do
    address="$(head -n 1 "$dir/address")"
    [ -n "$address" ] && break
    _e2e_pid_alive "$pid" || break
    sleep 0.05
  done
  [ -n "$address" ] || e2e_fail "the session bus did not start: $(tail -n 5 "$dir/daemon.log")"
  export DBUS_SESSION_BUS_ADDRESS="$address"
}

E2E_ACCESSIBILITY=0

e2e_start_accessibility_bus() {
  local launcher=/usr/libexec/at-spi-bus-launcher i
  [ -x "$launcher" ] || e2e_fail "$launcher is missing (at-spi2-core; run ./scripts/deps)"
  e2e_require_tools dbus-send
  local log="$XSESSION_DIR/at-spi-bus-launcher.log"
  local home="$XSESSION_DIR/at-spi/home" runtime="$XSESSION_DIR/at-spi/runtime"
  mkdir -p "$home" "$runtime"
  chmod 700 "$runtime"
  # Its own HOME and runtime folder, and settings kept in memory: nothing of it lands outside the
  # case's folder.
  HOME="$home" XDG_RUNTIME_DIR="$runtime" GSETTINGS_BACKEND=memory \
    "$launcher" --launch-immediately >"$log" 2>&1 </dev/null &
  local pid=$!
  cleanup_push "stop_pid $pid"
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      2>/dev/null | grep -q 'string "unix' && break
    _e2e_pid_alive "$pid" || e2e_fail "the AT-SPI bus launcher ended: $(tail -n 5 "$log")"
    sleep 0.1
  done
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    2>/dev/null | grep -q 'string "unix' ||
    e2e_fail "the AT-SPI bus did not come up within ${E2E_TIMEOUT}s: $(tail -n 5 "$log")"
  E2E_ACCESSIBILITY=1
}

_e2e_pid_alive() {
  ! _pid_gone "$1"
}

_e2e_regex_escape() {
  printf '%s' "$1" | sed 's/[][\\.*^$+?(){}|]/\\&/g'
}

# Prints nothing, and succeeds, when there is no such window yet: xdotool's search fails then,
# which would end a case that calls this outside a command substitution (set -e).
_e2e_find_window() {
  local pattern
  pattern="^$(_e2e_regex_escape "$1")\$"
  { xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name "$pattern" 2>/dev/null ||
    true; } | head -n 1
}

e2e_wait_window() {
  local title="$1" timeout="${2:-$E2E_TIMEOUT}" wid="" i
  for ((i = 0; i < timeout * 10; i++)); do
    wid="$(_e2e_find_window "$title")"
    [ -n "$wid" ] && break
    _e2e_pid_alive "$PROGRAM_PID" || e2e_fail "the program ended while waiting for '$title'"
    sleep 0.1
  done
  [ -n "$wid" ] || e2e_fail "no window '$title' within ${timeout}s; windows: $(_e2e_window_titles)"
  echo "$wid"
}

e2e_wait_no_window() {
  local title="$1" timeout="${2:-$E2E_TIMEOUT}" i
  for ((i = 0; i < timeout * 10; i++)); do
    [ -z "$(_e2e_find_window "$title")" ] && return 0
    sleep 0.1
  done
  e2e_fail "window '$title' still shown after ${timeout}s"
}

# The titles of the program's visible windows, for failure messages.
_e2e_window_titles() {
  local wid titles=()
  for wid in $(xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name '' 2>/dev/null); do
    titles+=("'$(xdotool getwindowname "$wid" 2>/dev/null)'")
  done
  echo "${titles[*]:-none}"
}

e2e_client_size() {
  xwininfo -id "$1" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }'
}

e2e_window_origin() {
  local origin
  origin="$(xsession_window_origin "$1")"
  [ -n "$origin" ] || e2e_fail "window $1 has gone"
  echo "$origin"
}

e2e_size_hints() {
  xprop -id "$1" WM_NORMAL_HINTS | awk '
    /minimum size:/ { min = $(NF - 2) "x" $NF }
    /maximum size:/ { max = $(NF - 2) "x" $NF }
    END { print "min " (min ? min : "none") " max " (max ? max : "none") }'
}

e2e_frame_extents() {
  xsession_frame_extents "$1" "$E2E_TIMEOUT" || e2e_fail "the window manager did not frame $1"
}

e2e_activate() {
  local wid="$1" i
  for ((i = 0; i < 50; i++)); do
    xdotool windowactivate "$wid" 2>/dev/null || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ] && return 0
    sleep 0.1
  done
  e2e_fail "window $wid does not take the focus"
}

e2e_keys() {
  local wid="$1"
  shift
  e2e_activate "$wid"
  xdotool key --clearmodifiers --delay 30 "$@"
}

e2e_type_into_dialog() {
  local wid="$1" text="$2"
  e2e_activate "$wid"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --clearmodifiers --delay 10 -- "$text"
  xdotool key --clearmodifiers Return
}

e2e_click() {
  local wid="$1" x="$2" y="$3"
  e2e_activate "$wid"
  # A synchronous move to where the pointer already is waits in vain for it to move (clicking
  # the same button twice in a row, or in two runs), so it starts from the screen's corner.
  xdotool mousemove 0 0 mousemove --window "$wid" --sync "$x" "$y" click 1
}

# A click that should open a window (a button that runs a dialog). Under load a click right after
# a modal box or dialog has gone is now and then lost on its way to the window under it (about
# one in a hundred when several sessions run at once), so the click is repeated until the window
# shows. A click on the window while the dialog it opened is up is dropped by the toolkit, so a
# repeat never opens a second one.
e2e_click_for_window() {
  local wid="$1" x="$2" y="$3" title="$4"
  _e2e_repeat_until_window "$title" "clicking" e2e_click "$wid" "$x" "$y"
}

# Keys that should open a window (a shortcut that runs a dialog), repeated like the click above
# until the window shows. While the dialog is up, the window under it takes no keys.
e2e_keys_for_window() {
  local wid="$1" title="$2"
  shift 2
  _e2e_repeat_until_window "$title" "pressing $*" e2e_keys "$wid" "$@"
}

# Runs ACTION... until a window TITLE shows, at most five times; prints the window's id.
_e2e_repeat_until_window() {
  local title="$1" what="$2" found="" attempt i
  shift 2
  for ((attempt = 0; attempt < 5; attempt++)); do
    "$@"
    for ((i = 0; i < 30; i++)); do
      found="$(_e2e_find_window "$title")"
      [ -n "$found" ] && break 2
      sleep 0.1
    done
  done
  [ -n "$found" ] || e2e_fail "no window '$title' after $what; windows: $(_e2e_window_titles)"
  echo "$found"
}

e2e_answer_box() {
  local wid="$1" title="$2" attempt i
  shift 2
  for ((attempt = 0; attempt < 5; attempt++)); do
    e2e_keys "$wid" "$@"
    for ((i = 0; i < 30; i++)); do
      [ -z "$(_e2e_find_window "$title")" ] && return 0
      sleep 0.1
    done
  done
  e2e_fail "the box '$title' is still shown after pressing $*"
}

# The program's boxes put their whole text on the clipboard on Copy (Ctrl+C), as
#   ---------------------------
#   CAPTION
#   ---------------------------
#   TEXT (its lines)
#   ---------------------------
#   BUTTONS
#   ---------------------------
# The clipboard may still hold an earlier box's text for a moment, hence the wait for the caption.
e2e_box_text() {
  local wid="$1" caption="$2" text="" i
  for ((i = 0; i < 30; i++)); do
    e2e_keys "$wid" ctrl+c
    text="$(xclip -selection clipboard -t UTF8_STRING -o 2>/dev/null)" || text=""
    [ "$(sed -n 2p <<<"$text")" = "$caption" ] && break
    sleep 0.1
  done
  [ "$(sed -n 2p <<<"$text")" = "$caption" ] ||
    e2e_fail "no text of the box '$caption' on the clipboard; it holds: '$text'"
  printf '%s\n' "$text"
}

e2e_choose_file() {
  local dialog="$1" title="$2" path="$3"
  e2e_type_into_dialog "$dialog" "$path"
  e2e_wait_no_window "$title"
}

# Closing through the window manager is what the title bar's close button and Alt+F4 do: the
# manager sends WM_DELETE_WINDOW and the program decides what to do with it. (xdotool windowclose
# would destroy the window behind the program's back instead.)
e2e_close_window() {
  wmctrl -i -c "$1" || e2e_fail "wmctrl could not ask the window manager to close $1"
}

# shellcheck disable=SC2034 # PROGRAM_STATUS is read by the test scripts
e2e_wait_exit() {
  local timeout="${1:-$E2E_TIMEOUT}" i
  for ((i = 0; i < timeout * 10; i++)); do
    _e2e_pid_alive "$PROGRAM_PID" || break
    sleep 0.1
  done
  _e2e_pid_alive "$PROGRAM_PID" &&
    e2e_fail "the program still runs after ${timeout}s; its windows: $(_e2e_window_titles)"
  PROGRAM_STATUS=0
  wait "$PROGRAM_PID" || PROGRAM_STATUS=$?
  PROGRAM_PID=""
}

# The program replaces a file by renaming a finished temporary one into place, so a file that
# exists under its final name is complete.
e2e_wait_file() {
  local path="$1" timeout="${2:-$E2E_TIMEOUT}" i
  for ((i = 0; i < timeout * 10; i++)); do
    [ -f "$path" ] && return 0
    sleep 0.1
  done
  e2e_fail "no file $path after ${timeout}s; the folder holds: $(e2e_files_in "$(dirname "$path")")"
}

e2e_files_in() {
  (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | sort)
}

# Programs started afterwards can use this locale. A locale the system lacks is compiled from the
# system's sources into the session's folder and found through LOCPATH, so nothing outside the test
# changes.
# A picture of the whole screen, as an XWD dump.
e2e_picture() {
  xwd -root -silent >"$1" || e2e_fail "xwd could not take a picture"
}

# Takes pictures with TAKE (e2e_picture, or another command given the picture's path) until one
# shows the value's box beside a slider of the window whose content starts at WX,WY, with its
# middle row within 8 rows of ROW (in the content). The box is found by its colour, the palette's
# tooltip base, which nothing else in the window uses. WHAT names the moment for failures.
e2e_expect_value_box_at() {
  local take="$1" picture="$2" wx="$3" wy="$4" row="$5" what="$6" box="" top height middle="" i
  for ((i = 0; i < 20; i++)); do
    "$take" "$picture"
    box="$(python3 "$_e2e_dir/picture.py" box "$picture" $((wx + 20)) "$wy" 200 200 ffffdc)"
    if [ -n "$box" ]; then
      read -r _ top _ height <<<"$box"
      middle=$((top + (height - 1) / 2 - wy))
      [ $((middle - row)) -le 8 ] && [ $((row - middle)) -le 8 ] && return 0
    fi
    sleep 0.1 # the screen shows the program's next frame a moment after the input
  done
  [ -n "$box" ] || e2e_fail "no value box beside the thumb $what"
  e2e_fail "$what the box's middle is at row $middle, the pointer at row $row"
}

e2e_use_locale() {
  local name="$1" normalized
  normalized="${name/%.UTF-8/.utf8}" # how `locale -a` spells it
  locale -a 2>/dev/null | grep -qx -e "$name" -e "$normalized" && return 0
  local language="${name%%.*}" charset="${name#*.}"
  _e2e_locpath="$XSESSION_DIR/locales"
  mkdir -p "$_e2e_locpath"
  [ -d "$_e2e_locpath/$name" ] && return 0
  localedef -i "$language" -f "$charset" "$_e2e_locpath/$name" >"$XSESSION_DIR/localedef.log" 2>&1 ||
    [ -f "$_e2e_locpath/$name/LC_NUMERIC" ] ||
    e2e_fail "cannot make the locale $name: $(tail -n 3 "$XSESSION_DIR/localedef.log")"
}

# Busy loops, one for each core, at the case's own priority: what a loaded machine does to the
# program's threads (one of them kept waiting while another goes on) happens often instead of now
# and then.
e2e_load_machine() {
  local i cores
  cores="$(nproc)"
  for ((i = 0; i < cores; i++)); do
    yes >/dev/null &
    cleanup_push "stop_pid $!"
  done
}

# What every case runs in: an X session with a window manager and a session bus of its own. The
# bus comes first: some managers (KWin, mutter) take their place on it as they start.
_e2e_start_session() {
  _e2e_require_tools
  xsession_start --no-wm || e2e_fail "cannot start the X session"
  _e2e_start_session_bus
  xsession_start_wm "$E2E_WINDOW_MANAGER" ||
    e2e_fail "cannot start the window manager $E2E_WINDOW_MANAGER"
}

E2E_WINDOW_MANAGER=openbox

e2e_main() {
  if [ "$#" -lt 2 ] || [ "$#" -gt 3 ]; then
    echo "usage: $0 PROGRAM CASE [WINDOW_MANAGER]" >&2
    exit 2
  fi
  E2E_PROGRAM="$(realpath -- "$1")"
  _e2e_case="$2"
  E2E_WINDOW_MANAGER="${3:-openbox}"
  [ "$#" -eq 3 ] && _e2e_case="$2 under $3"
  [ -x "$E2E_PROGRAM" ] || e2e_fail "no program at $E2E_PROGRAM"
  declare -F "case_$2" >/dev/null || e2e_fail "no case '$2' in $0"
  _e2e_start_session
  "case_$2"
  _e2e_expect_no_toolkit_message
  echo "PASS [$_e2e_case]"
}
