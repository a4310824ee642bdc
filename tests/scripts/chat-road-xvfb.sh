#!/usr/bin/env bash
# The chat road with the real program in a real window: `make run`'s script (scripts/run-local) starts
# the local install and carrowen on a display of this script's own Xvfb, the sign-in approved; the
# program's chats synchronise with the install (--allow-remote), so the demo user's chats come down
# into the profile; xdotool opens the chat rail entry and its chats, types a message into the composer
# and sends it (the desktop names no model: the fixed no-model reply answers, and is not saved); a
# second start signs in silently and shows the same chats. Screenshots of each step are taken (kept
# with --keep). The road with a model (streaming, the approval card, the save, the sync and the
# restart) runs in-process in `make test` (carrowen_desktop_tests, ChatRoad.*).
#
#   tests/scripts/chat-road-xvfb.sh [--display :N] [--port N] [--preset dev] [--keep]
#
# Needs Xvfb, xdotool, ImageMagick's import, sqlite3 and curl; the programs built (make build). The
# sign-in is approved at once by the install (--approve-sign-in), and the program's "browser" is a
# stand-in xdg-open that follows the address with curl. Every wait is for a condition, with a bound.
tag=chat-road
tools="sqlite3 curl"
source "$(dirname "$0")/xvfb-walk.sh"
store=$data/install.sqlite

# The demo user's chats at the install, by kind.
count() {
  sqlite3 "$store" "SELECT COUNT(*) FROM records WHERE kind = 'chat.session@local-user-1'" 2>/dev/null || echo 0
}
shot() { import -window root "$work/$1.png" 2>/dev/null; }
# Starts the program as `make run` does, in a window of 1600 x 1000.
start() {
  start_program "$1"
  xdotool windowsize "$window" 1600 1000 windowmove "$window" 0 0
  # The window has drawn itself at its new size.
  until_true "[[ \$(xdotool getwindowgeometry \"$window\" | grep -c 1600x1000) -eq 1 ]]" 100
  until_true "snapshot_changed" 50
}

# The demo user's chats the program keeps in its profile.
pulled() { ls "$(chat_cache "$data/profile")/sessions/"*.json 2>/dev/null | wc -l; }

# Opens the chat app's list of chats: the desktop rail's chat icon, then the chat rail's "Chats"
# (positions in the 1600 x 1000 window).
open_chats() {
  xdotool mousemove --window "$window" 22 170 click 1
  until_true "snapshot_changed" 50
  xdotool mousemove --window "$window" 112 137 click 1
  until_true "snapshot_changed" 50
}

mkdir -p "$work/home"
start 1
# The start screen's "Sign in" button has the focus; the install approves the sign-in at once.
shot 0-start
xdotool key --window "$window" Return
# Through to the app, and the chat module has synchronised the demo user's chats down into the profile.
until_true "[[ \$(pulled) -ge 3 ]]" 300 || fail "the demo chats came down from the install"
at_install=$(count)
[[ $(pulled) -eq $at_install ]] || fail "the profile holds the install's $at_install chats"
open_chats
shot 1-chats

# A message typed into the composer at the foot of the conversation, sent with Enter: the desktop
# names no model, so the pane answers with its fixed no-model reply.
xdotool mousemove --window "$window" 930 900 click 1
xdotool type --delay 5 "Which boxes are due at the terminals tomorrow?"
shot 2-typed
xdotool key Return
until_true "snapshot_changed" 50 || fail "the reply is drawn"
shot 3-replied
stop

# A second start signs in silently and shows the same chats; nothing was lost or doubled either side.
start 2
until_true "[[ \$(pulled) -ge 3 ]]" 300
open_chats
shot 4-restarted
stop
# The chat begun here is kept though no model answered it, and went up to the install: one more on
# each side, none lost or doubled.
[[ $(count) -eq $((at_install + 1)) ]] || fail "the install holds its $at_install chats and the new one"
[[ $(pulled) -eq $((at_install + 1)) ]] || fail "the profile holds the install's chats and the new one"

[[ $failures -eq 0 ]] && say "passed (screenshots in the work folder with --keep)"
exit $((failures > 0))
