# What the scripted real-window walks share; sourced by a walk after it set `tag` (its name in messages)
# and `tools` (the programs it needs besides Xvfb, xdotool and import). It reads the walk's options
# ([--display :N] [--port N] [--preset dev] [--keep]), makes the work folder with a stand-in browser for
# the sign-in (an xdg-open that follows the authorize address with curl, which the install approves at
# once), starts Xvfb on the display and ends it, and the program, when the walk exits.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
display=:99
port=18799
preset=dev
keep=
while (($#)); do
  case $1 in
    --display) display=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --preset) preset=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: $0 [--display :N] [--port N] [--preset dev] [--keep]" >&2; exit 2 ;;
  esac
done
for tool in Xvfb xdotool import $tools; do
  command -v "$tool" >/dev/null || { echo "[$tag] $tool is needed" >&2; exit 2; }
done

work=$(mktemp -d)
data=$work/data
mkdir -p "$work/home"
# shellcheck source=tests/scripts/xvfb-walk-common.sh
source "$root/tests/scripts/xvfb-walk-common.sh"

Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
until_true "xdotool getdisplaygeometry >/dev/null 2>&1" 100 || { say "Xvfb did not start on $display"; exit 1; }

# Starts the program as `make run` does (its log is run-$1.log); the window is found by its title.
start_program() {
  PATH="$work/bin:$PATH" HOME="$work/home" PRESET=$preset INSTALL_PORT=$port INSTALL_DATA="$data" \
    INSTALL_ARGS=--approve-sign-in "$root/scripts/run-local" >"$work/run-$1.log" 2>&1 &
  app=$!
  until_true "xdotool search --onlyvisible --name Carrowen >/dev/null 2>&1" 300 ||
    { say "no window came"; tail -n 20 "$work/run-$1.log" >&2; exit 1; }
  window=$(xdotool search --onlyvisible --name Carrowen | head -n 1)
}
stop() {
  xdotool key --window "$window" ctrl+q 2>/dev/null
  until_true "! kill -0 $app 2>/dev/null" 100 || kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  app=
}
