#!/usr/bin/env bash
# The workflow designer with the real program in a real window: `make run`'s script (scripts/run-local)
# starts the local install and carrowen on a display of this script's own Xvfb, the sign-in approved.
# xdotool opens the chat rail's Workflows page, where the demo's workflow opens once the start's
# synchronisation has brought it down; its run reads, asks for approval and, approved, fails at its agent
# step (the desktop has no workflow agents). Then a three-step workflow is built from a blank canvas (set
# a variable, an approval whose two answers lead to an output), connected, run and approved through to
# its end; undone and redone, saved; a second start opens it again. The light theme and a 1024 x 700 window (where the page is too
# narrow for its run pane and the approval is asked in a message box) are walked as well. Screenshots of
# each step are taken (kept with --keep); look at them.
#
#   tests/scripts/designer-xvfb.sh [--display :N] [--port N] [--preset dev] [--keep]
#
# Needs Xvfb, xdotool, ImageMagick's import, python3 and curl; the programs built (make build). The
# positions are the window's layout at 1920 x 1080 (and 1024 x 700 where said); every wait is for a
# condition, with a bound.
tag=designer
tools="python3 curl"
source "$(dirname "$0")/xvfb-walk.sh"
# The signed-in account's chat cache in the profile, once the program has made it.
cache() { chat_cache "$data/profile"; }

W=1920
H=1080
shot() { import -window root -crop "${W}x${H}+0+0" "$work/$1.png" 2>/dev/null; }
settle() { sleep 0.3; until_true "snapshot_changed" 20; sleep 0.5; }
click() { xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"; settle; }
size() {
  W=$1 H=$2
  xdotool windowsize "$window" "$W" "$H" windowmove "$window" 0 0
  until_true "[[ \$(xdotool getwindowgeometry \"$window\" | grep -c ${W}x${H}) -eq 1 ]]" 100
  settle
}

# What the profile's chat cache holds: workflows by name, and the runs of one workflow by status.
workflow_id() {
  python3 - "$(cache)/workflows" "$1" <<'PY'
import glob, json, sys
for path in glob.glob(sys.argv[1] + "/*.json"):
    record = json.load(open(path))
    if record.get("name") == sys.argv[2]:
        print(record["id"])
PY
}
runs_of() {
  python3 - "$(cache)/runs" "$1" <<'PY'
import glob, json, sys
print(" ".join(sorted(str(json.load(open(p)).get("verb")) for p in glob.glob(sys.argv[1] + "/*.json")
                      if json.load(open(p)).get("workflowId") == sys.argv[2])))
PY
}

start() {
  start_program "$1"
  size 1920 1080
}
# The desktop rail's chat icon, then the chat rail's "Workflows".
open_workflows() {
  click 22 170
  click 128 245
}
# The box of the step drawn selected near ($1, $2) (a new step is selected alone), "x y w h" on the
# screen: the pixels in the dark theme's accent around the point, which holds no other step.
selected_box() {
  local left=$(($1 - 30)) top=$(($2 - 30))
  import -window root -crop "300x200+${left}+${top}" +repage "$work/step.png" 2>/dev/null
  read -r w h x y < <(convert "$work/step.png" -fuzz 6% -fill black +opaque "#9A7BD4" -trim \
    -format "%w %h %X %Y" info: 2>/dev/null | tr -d '+')
  echo "$((left + x)) $((top + y)) $w $h"
}
# Right-click on the canvas at ($1, $2) and the "Add node" menu's row $3 (0 Agent, 3 Approval,
# 6 Set variable, 8 Output); the new step's box goes to the named variable $4.
add_step() {
  click "$1" "$2" 3
  xdotool mousemove --window "$window" $(($1 + 20)) $(($2 + 10))
  settle
  click $(($1 + 260)) $(($2 + 18 + 28 * $3))
  read -r -a "$4" < <(selected_box "$1" "$2")
}
# Drags a connection from ($1, $2) to ($3, $4).
connect() {
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$window" $(($1 + ($3 - $1) * step / 8)) $(($2 + ($4 - $2) * step / 8))
    sleep 0.03
  done
  xdotool mouseup 1
  settle
}
run_tab() { click $((W - 177)) 120; }
events_tab() { click $((W - 113)) 120; }
properties_tab() { click $((W - 252)) 120; }
# Run sits at the canvas's left, which the library pushes right unless the page is narrow.
press_run() { if ((W >= 1280)); then click 496 $((H - 63)); else click 316 $((H - 63)); fi; }
approve_card() { click $((W - 235)) $((H - 73)); }

# --- the first start: the demo's workflow -----------------------------------------------------------
start 1
xdotool key --window "$window" Return
until_true "[[ -n \$(workflow_id 'Morning pickup check') ]]" 300 || fail "the demo's workflow came down"
open_workflows
shot 01-demo-opened
press_run
until_true "snapshot_changed" 30
shot 02-demo-asks
approve_card
until_true "[[ -n \$(runs_of wf-demo-pickups) ]]" 100 || fail "the demo's run is in the run history"
events_tab
shot 03-demo-failed-at-draft
[[ $(runs_of wf-demo-pickups) == *failed* ]] || fail "the demo's run ended failed at its agent step: $(runs_of wf-demo-pickups)"

# --- a three-step workflow from a blank canvas ----------------------------------------------------------
click 415 124
xdotool type --delay 20 "Gate release"
click $((W / 2 + 178)) $((H / 2 + 115))
until_true "[[ -n \$(workflow_id 'Gate release') ]]" 100 || fail "the new workflow is stored"
properties_tab
# Each step's setting is typed into the inspector while the step is selected.
add_step 500 400 6 first
click $((W - 152)) 285
xdotool type --delay 20 "gate"
add_step 850 400 3 second
click $((W - 152)) 285
xdotool type --delay 20 "Release the gate?"
add_step 1200 400 8 third
say "steps at ${first[*]} / ${second[*]} / ${third[*]}"
shot 04-three-steps
# Set variable's port → the approval's input; the approval's approve port (the upper one) and its deny
# port (a denied step has to go somewhere) → the output.
connect $((first[0] + first[2])) $((first[1] + first[3] / 2)) "${second[0]}" $((second[1] + second[3] / 2))
# A new connection is selected; its condition names the answer it takes.
connect $((second[0] + second[2])) $((second[1] + second[3] / 3)) "${third[0]}" $((third[1] + third[3] / 2))
click $((W - 152)) 285
xdotool type --delay 20 "approve"
connect $((second[0] + second[2])) $((second[1] + second[3] * 2 / 3)) "${third[0]}" $((third[1] + third[3] / 2))
click $((W - 152)) 285
xdotool type --delay 20 "deny"
shot 05-connected
press_run
until_true "snapshot_changed" 30
run_tab
shot 06-waiting
approve_card
events_tab
shot 07-ended
id=$(workflow_id 'Gate release')
until_true "[[ -n \$(runs_of $id) ]]" 100 || fail "the new workflow's run is in the run history"
[[ $(runs_of "$id") != *failed* ]] || fail "the new workflow's run ended well: $(runs_of "$id")"

# Undo and redo on the Workflows page, then Save.
xdotool key --window "$window" ctrl+z
settle
shot 08-undone
xdotool key --window "$window" ctrl+shift+z
settle
shot 09-redone
click $((W - 179)) 77
shot 10-saved

# The light theme (the title bar's theme button), at both sizes.
click $((W - 187)) 20
shot 11-light-1920
size 1024 700
shot 12-light-1024
click $((W - 187)) 20
shot 13-dark-1024
press_run
until_true "snapshot_changed" 30
shot 14-narrow-asks
# The message box's "Approve", right of centre.
click $((W / 2 + 150)) $((H / 2 + 40))
shot 15-narrow-ended
size 1920 1080
stop

# --- a second start opens the saved workflow as the latest ---------------------------------------------------
start 2
until_true "snapshot_changed" 50
open_workflows
size 1920 1080
shot 16-restarted
python3 - "$(cache)/workflows" <<'PY' || fail "the saved workflow holds its three steps"
import glob, json, sys
for path in glob.glob(sys.argv[1] + "/*.json"):
    record = json.load(open(path))
    if record.get("name") == "Gate release":
        document = json.loads(record["document"])
        sys.exit(0 if len(document["nodes"]) == 3 and len(document["edges"]) == 3 else 1)
sys.exit(1)
PY
stop

[[ $failures -eq 0 ]] && say "passed (screenshots in the work folder with --keep)"
exit $((failures > 0))
