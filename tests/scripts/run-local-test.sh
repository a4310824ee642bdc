#!/usr/bin/env bash
# scripts/run-local (make run) with the real install and a stand-in for the program that records how it
# was started and what it found: the install started when none answers and stopped after the program,
# one already running used and left alone, the profile's chosen install, and the refusals.
#
#   run-local-test.sh <carrowen-install program>
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
install_program=$1
work=$(mktemp -d)
running=
cleanup() {
  [[ -n "$running" ]] && kill "$running" 2>/dev/null && wait "$running" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
answers() { curl -s --max-time 2 "http://127.0.0.1:$1/install.json" | grep -q '"signInClientId"'; }

# The program's stand-in: notes its arguments, its sign-in instance, the saved install and whether the
# install answered while it ran.
cat >"$work/program" <<'PROGRAM'
#!/usr/bin/env bash
out=$RECORD
printf '%s\n' "$@" >"$out.args"
echo "${CARROWEN_SIGNIN_INSTANCE:-}" >"$out.instance"
port=${CARROWEN_SIGNIN_INSTANCE#http://127.0.0.1:}
port=${port%/}
if curl -s --max-time 2 "http://127.0.0.1:$port/install.json" | grep -q signInClientId; then
  echo yes >"$out.answered"
fi
exit "${EXIT_WITH:-0}"
PROGRAM
chmod +x "$work/program"

run() {
  env INSTALL_PROGRAM="$install_program" CARROWEN_PROGRAM="$work/program" RECORD="$work/record" \
      INSTALL_DATA="$work/data" "$@" "$root/scripts/run-local" --extra 2>"$work/stderr"
}

# 1. Nothing on the port: started, used, stopped; the profile names the install as discovered.
port=$(free_port)
rm -f "$work"/record.*
run INSTALL_PORT="$port" EXIT_WITH=3
status=$?
[[ $status -eq 3 ]] || fail "the program's exit status is passed on (got $status)"
[[ -f "$work/record.answered" ]] || fail "the install answered while the program ran"
answers "$port" && fail "the install this script started is stopped when the program exits"
[[ "$(cat "$work/record.instance")" == "http://127.0.0.1:$port/" ]] || fail "sign-in goes to the install"
mapfile -t args <"$work/record.args"
[[ "${args[*]}" == "--data-dir $work/data/profile --allow-remote --connect --extra" ]] || fail "program arguments: ${args[*]}"
# The demo's skills are in the profile's skill library, each whole.
for skill in "$root"/install/skills/*/; do
  cmp -s "$skill/SKILL.md" "$work/data/profile/skills/$(basename "$skill")/SKILL.md" ||
    fail "the demo skill $(basename "$skill") is in the profile"
done
ls "$work/data/profile/skills" | grep -q '^\.' && fail "no half-copied skill is left"
python3 - "$work/data/profile/install.json" "$port" <<'PY' || fail "the profile's chosen install"
import json, sys
saved = json.load(open(sys.argv[1]))
port = sys.argv[2]
assert saved["host"] == "127.0.0.1:" + port, saved
assert saved["dataUrl"] == "http://127.0.0.1:%s/data/" % port, saved
assert saved["tenantId"] and saved["signInClientId"] and saved["scopes"], saved
PY
[[ "$(stat -c %a "$work/data/profile")" == 700 ]] || fail "the profile folder is the user's own"

# 2. An install already running on the port is used and left running; the profile follows its port.
port=$(free_port)
"$install_program" --data "$work/data" --port "$port" >/dev/null 2>&1 &
running=$!
for _ in $(seq 100); do answers "$port" && break; sleep 0.1; done
rm -f "$work"/record.*
echo "my own steps" >"$work/data/profile/skills/pickup-plan/SKILL.md"
run INSTALL_PORT="$port" || fail "using a running install"
[[ "$(cat "$work/data/profile/skills/pickup-plan/SKILL.md")" == "my own steps" ]] ||
  fail "a skill the profile has is left as it is"
answers "$port" || fail "an install that was already running is left running"
grep -q "\"127.0.0.1:$port\"" "$work/data/profile/install.json" || fail "the profile follows the port"
grep -q "already running" "$work/stderr" || fail "says it uses the running install"
kill "$running"; wait "$running" 2>/dev/null; running=

# 3. Something else on the port is refused with a sentence; the program is not started.
port=$(free_port)
mkdir -p "$work/other"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/other" >/dev/null 2>&1 &
running=$!
for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.1; done
rm -f "$work"/record.*
run INSTALL_PORT="$port"
[[ $? -eq 1 ]] || fail "a port taken by something else is refused"
grep -q "not a Carrowen install" "$work/stderr" || fail "the refusal names the cause: $(cat "$work/stderr")"
[[ -f "$work/record.args" ]] && fail "the program is not started then"
kill "$running"; wait "$running" 2>/dev/null; running=

# 4. A port that is not a number is refused before anything starts.
for bad in abc 0 65536 "51 80"; do
  run INSTALL_PORT="$bad"
  [[ $? -eq 2 ]] || fail "INSTALL_PORT '$bad' is refused"
done

# 5. An install that cannot start (its data folder is a file) is reported with its log.
port=$(free_port)
touch "$work/notafolder"
run INSTALL_PORT="$port" INSTALL_DATA="$work/notafolder"
[[ $? -eq 1 ]] || fail "an install that stops at start fails the run"

# 6. The administration app: its own program and profile; the script leaves the environment to the
# program's start flow, so a new user's first start is the one the script gives.
port=$(free_port)
rm -f "$work"/record.*
run INSTALL_PORT="$port" CARROWEN_APP=admin || fail "the administration app runs"
mapfile -t args <"$work/record.args"
[[ "${args[*]}" == "--data-dir $work/data/admin-profile --allow-remote --connect --extra" ]] || fail "admin arguments: ${args[*]}"
[[ -f "$work/data/admin-profile/host-settings.json" ]] && fail "the script names no environment for the program"
[[ -f "$work/data/profile/host-settings.json" ]] && fail "the desktop's profile is left alone by the admin road"
run INSTALL_PORT="$port" CARROWEN_APP=other
[[ $? -eq 2 ]] || fail "an unknown app is refused"

[[ $failures -eq 0 ]] && echo "run-local: all cases passed"
exit $((failures > 0))
