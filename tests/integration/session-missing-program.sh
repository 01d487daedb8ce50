#!/usr/bin/env bash
# scripts/test-session names a missing program and its package, and starts nothing without it.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# This PATH with xset taken out: each folder that holds it is replaced by a copy of links without it.
path=
index=0
IFS=: read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
    if [[ -e $folder/xset ]]; then
        index=$((index + 1))
        mkdir "$scratch/bin$index"
        ln -s "$folder"/* "$scratch/bin$index/"
        rm "$scratch/bin$index/xset"
        folder=$scratch/bin$index
    fi
    path+=${path:+:}$folder
done

: >"$scratch/pids"
PATH=$path VEXLO_SESSION_PID_FILE=$scratch/pids "$root/scripts/test-session" true \
    >"$scratch/out" 2>"$scratch/log"
status=$?
expected="test-session: xset is missing (Debian package x11-xserver-utils); run scripts/install-deps"
[[ $status -ne 0 ]] || { echo "test-session succeeded without xset"; exit 1; }
[[ $(cat "$scratch/log") == "$expected" ]] || { echo "unexpected output:"; cat "$scratch/log"; exit 1; }
[[ ! -s $scratch/pids ]] || { echo "services were started:"; cat "$scratch/pids"; exit 1; }
echo "a missing xset was named and nothing was started"
