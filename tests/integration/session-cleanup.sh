#!/usr/bin/env bash
# scripts/test-session leaves nothing running: not after success, not after a failing command.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

alive() { # a process that exists and is not a zombie
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
    [[ -n $state && $state != Z ]]
}

check_run() {
    local expected=$1
    shift
    : >"$scratch/pids"
    VEXLO_SESSION_PID_FILE=$scratch/pids "$root/scripts/test-session" "$@" 2>"$scratch/log"
    local status=$?
    if [[ $status -ne $expected ]]; then
        echo "expected status $expected, got $status"; cat "$scratch/log"; return 1
    fi
    local count
    count=$(wc -l <"$scratch/pids")
    ((count >= 5)) || { echo "only $count services were started"; cat "$scratch/log"; return 1; }
    while read -r pid; do
        if alive "$pid" || [[ -n $(pgrep -g "$pid" 2>/dev/null | while read -r p; do alive "$p" && echo "$p"; done) ]]; then
            echo "process group $pid is still running"; return 1
        fi
    done <"$scratch/pids"
}

check_run 0 sh -c 'pactl info >/dev/null && xdpyinfo >/dev/null' || exit 1
check_run 7 sh -c 'exit 7' || exit 1
echo "session services stopped in both runs"
