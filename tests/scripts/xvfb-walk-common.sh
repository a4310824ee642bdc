# What the scripted window walks share: the wait for a condition, the stand-in browser of the sign-in,
# the screen's change after an input, and the clean-up of the Xvfb, the program and the work folder.
# Sourced with $work, $keep and $tag (the walk's name in its lines) set.

xvfb=
app=
cleanup() {
  [[ -n "$app" ]] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  if [[ -n "$keep" ]]; then echo "[$tag] left in $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
say() { echo "[$tag] $*" >&2; }

# The chat cache of the account signed in on the profile $1 (each account's workspace has a folder of
# its own under the profile's "accounts"; the walks sign one account in); nothing before its first start.
chat_cache() {
  local found
  for found in "$1"/accounts/*/cache; do
    [[ -d "$found" ]] && { echo "$found"; return 0; }
  done
  return 1
}

# Waits (up to $2 tenths of a second) until the command $1 succeeds.
until_true() {
  local tries=0
  until eval "$1"; do
    (( ++tries >= $2 )) && return 1
    sleep 0.1
  done
}

# The browser of the sign-in: follows the authorize address, which the install approves at once and
# redirects to the program's own listener.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<'OPEN'
#!/usr/bin/env bash
( curl -s -L --max-time 20 -o /dev/null "$1" ) >/dev/null 2>&1 &
exit 0
OPEN
chmod +x "$work/bin/xdg-open"

# Whether the screen differs from the last time this was asked: the frame after an input has come.
snapshot_changed() {
  local now
  now=$(import -window root rgb:- 2>/dev/null | md5sum)
  [[ "$now" != "${last_snapshot:-}" ]] || return 1
  last_snapshot=$now
}
