#!/usr/bin/env bash
# The chat pages with the real program in a real window: `make run`'s script (scripts/run-local) starts
# the local install and carrowen on a display of this script's own Xvfb, the sign-in approved. In a
# 1024 x 700 window, by the mouse and the keyboard, the walk creates a project (its name typed, saved with
# Enter), an agent assigned to it (the dialog's Access tab), a schedule for it, a skill (the dialog driven
# by Tab and Enter alone), and exports every chat through the save dialog; then it takes a screenshot of
# each chat page (Home, Chats, Projects, Agents, Runs, Settings) at 1024 x 700 and 1920 x 1080 in the dark
# and the light theme. A restart finds what was made; a second profile of the same user, after its
# start's synchronisation with the install, finds the project and the agent but neither the schedule nor
# the skill, which stay with the computer that made them. The in-process form of the same walk runs in
# `make test` (carrowen_desktop_tests, ChatPagesRoad.*); this one is for looking at the pages.
#
#   tests/scripts/chat-pages-xvfb.sh [--display :N] [--port N] [--preset dev] [--keep]
#
# Needs Xvfb, xdotool, ImageMagick's import and curl; the programs built (make build). The save dialog
# is the system's (zenity) when it is installed, else the program's own; either takes a typed path. The
# sign-in is approved at once by the install (--approve-sign-in), and the program's "browser" is a
# stand-in xdg-open that follows the address with curl. Every wait is for a condition, with a bound.
# Positions are those of the 1024 x 700 window over the install's demo data.
tag=chat-pages
tools=curl
# shellcheck source=tests/scripts/xvfb-walk.sh
source "$(dirname "$0")/xvfb-walk.sh"
first=$data/profile
second=$data/profile-2
export_file=$work/export/vantrel-sessions.json
mkdir -p "$work/export"

shot() { import -window root -crop "${size}+0+0" "$work/$1.png" 2>/dev/null; }
settle() { until_true "snapshot_changed" 30; until_true "! snapshot_changed" 30; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; settle; }
key() { xdotool key "$@"; settle; }
type_text() { xdotool type --delay 5 "$1"; settle; }
# A file holding the text, under the profile's chat cache.
cached() { grep -rlq -- "$2" "$(chat_cache "$1")/$3" 2>/dev/null; }

# The window at that size; a program that puts back its own remembered size after the change is
# resized again, until the size holds once the frames have settled.
resize() {
  size=$1
  local tries
  for tries in 1 2 3; do
    # A pixel less first, so that the program is told of a change even when the size is already the one
    # asked for (a window sized before its first frame is otherwise drawn at its remembered size).
    xdotool windowsize "$window" $((${size%x*} - 1)) $((${size#*x} - 1))
    until_true "[[ \$(xdotool getwindowgeometry \"$window\" | grep -c $((${size%x*} - 1))x) -eq 1 ]]" 50
    xdotool windowsize "$window" "${size%x*}" "${size#*x}" windowmove "$window" 0 0
    until_true "[[ \$(xdotool getwindowgeometry \"$window\" | grep -c $size) -eq 1 ]]" 100
    settle
    [[ $(xdotool getwindowgeometry "$window" | grep -c "$size") -eq 1 ]] && return 0
  done
  fail "the window keeps $size"
}

# Starts the program as `make run` does, on the given profile; the window is found by its title and,
# on the profile's first start, its start screen's "Sign in" (focused) is pressed with Enter.
start() {
  PATH="$work/bin:$PATH" HOME="$work/home" PRESET=$preset INSTALL_PORT=$port INSTALL_DATA="$data" \
    DEMO_PROFILE="$2" INSTALL_ARGS=--approve-sign-in "$root/scripts/run-local" >"$work/run-$1.log" 2>&1 &
  app=$!
  until_true "xdotool search --onlyvisible --name '^Carrowen' >/dev/null 2>&1" 300 ||
    { say "no window came"; tail -n 20 "$work/run-$1.log" >&2; exit 1; }
  window=$(xdotool search --onlyvisible --name '^Carrowen' | head -n 1)
  resize 1024x700
  if [[ ! -e "$2/carrowen_token_cache.bin" ]]; then
    key --window "$window" Return
    # A start screen drawn after the Enter is signed in from its button.
    until_true "[[ -f \$(chat_cache '$2')/settings.json ]]" 100 || click 640 255
  fi
  # A later start of the profile signs in silently and passes straight through to the app.
  until_true "[[ -f \$(chat_cache '$2')/settings.json ]]" 300 || fail "the $1 start reached the chat workspace"
  # The desktop rail's chat entry.
  click 24 171
}
stop() {
  xdotool key --window "$window" ctrl+q 2>/dev/null
  until_true "! kill -0 $app 2>/dev/null" 100 || kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  app=
}

# The chat rail's entries, from the top of the window; Settings sits at its foot.
page() {
  local height=${size#*x}
  case $1 in
    home) click 120 102 ;; chats) click 120 138 ;; projects) click 120 174 ;;
    agents) click 120 210 ;; runs) click 120 282 ;; settings) click 120 $((height - 61)) ;;
  esac
}
# Every chat page at both sizes in both themes (the top bar's theme button switches it).
pages() {
  local theme size_
  for theme in dark light; do
    for size_ in 1024x700 1920x1080; do
      resize "$size_"
      for name in home chats projects agents runs settings; do
        page "$name"
        shot "$1-$theme-$size_-$name"
      done
    done
    resize 1024x700
    click 836 20
  done
}

start first "$first"

# A project: "New project", its name typed into the focused box, saved with Enter.
page projects
click 362 113
type_text "Harbour gate"
key Return
until_true "cached '$first' 'Harbour gate' projects" 50 || fail "the project was saved"
shot 1-project

# An agent: "New agent", its name, then the Access tab: the new project ticked, saved.
page agents
click 932 73
type_text "Gate clerk"
click 331 182
shot 2-agent-access
click 536 177
click 750 648
until_true "cached '$first' 'Gate clerk' agents" 50 || fail "the agent was saved"
shot 2-agent

# A schedule: "Schedule a run", its name in the focused box, its prompt, saved.
page runs
click 952 77
type_text "Night gate check"
click 511 175
type_text "Check the gate photos of the night."
shot 3-schedule-dialog
click 770 676
until_true "cached '$first' 'Night gate check' schedules" 50 || fail "the schedule was saved"

# A skill, by the keyboard alone: its name in the focused box, Tab, the description, Tab to Cancel,
# Tab to "Create skill", Enter.
page settings
click 337 246
click 940 114
type_text "gate-checks"
key Tab
type_text "Checks a truck at the gate."
key Tab
key Tab
key Return
until_true "[[ -f '$first/skills/gate-checks/SKILL.md' ]]" 50 || fail "the skill was created"
shot 4-skill

# Every chat exported: Data & sync, "Export all sessions", the proposed name replaced by a path.
click 359 278
click 755 434
if until_true "xdotool search --onlyvisible --name 'Export all sessions' >/dev/null 2>&1" 50; then
  dialog=$(xdotool search --onlyvisible --name 'Export all sessions' | head -n 1)
  xdotool windowfocus "$dialog" 2>/dev/null
  xdotool mousemove 500 27 click 1
fi
shot 5-export-dialog
key ctrl+a
type_text "$export_file"
key Return
until_true "[[ -s '$export_file' ]]" 50 || fail "the chats were exported"
grep -q "Which import boxes" "$export_file" 2>/dev/null || fail "the export holds the demo chats"

pages 6-first
stop

# A restart on the same profile finds all of it.
start again "$first"
pages 7-restarted
for made in "Harbour gate:projects" "Gate clerk:agents" "Night gate check:schedules"; do
  cached "$first" "${made%%:*}" "${made#*:}" || fail "the restart kept ${made%%:*}"
done
stop

# A second profile of the same user: the start's synchronisation brings the project and the agent
# down; the schedule and the skill stay with the first profile.
start second "$second"
until_true "cached '$second' 'Gate clerk' agents" 100 || fail "the agent came down to the second profile"
cached "$second" "Harbour gate" projects || fail "the project came down to the second profile"
cached "$second" "Night gate check" schedules && fail "the schedule stayed with the first profile"
[[ -e "$second/skills/gate-checks" ]] && fail "the skill stayed with the first profile"
page agents
shot 8-second-agents
page projects
shot 8-second-projects
stop

[[ $failures -eq 0 ]] && say "passed (screenshots in the work folder with --keep)"
exit $((failures > 0))
