# SPDX-License-Identifier: GPL-3.0-or-later
# Scripts of many cases, each case run in a child process of its own so that
# one game's end cannot touch another's: the script defines the array `cases`
# ("NAME ARG..." each) and run_case NAME ARG..., which prints the milliseconds
# it measured on its last line of standard output.

# In a child (CASE_NAME set): runs that case and exits.  Nothing otherwise.
run_named_case() {
  [ -n "${CASE_NAME:-}" ] || return 0
  local c
  for c in "${cases[@]}"; do
    set -- $c
    [ "$1" = "$CASE_NAME" ] && { run_case "$@"; exit 0; }
  done
  fail "no case $CASE_NAME"
}

# Runs every case $3 times, at most $2 at once, each as "bash $0 $1" with
# CASE_NAME set; prints a table of runs, passes and the slowest time, and
# fails the test if any run failed.
run_cases() {
  local bin=$1 jobs=$2 runs=$3 results failed=0 c r pass max ms
  results=$(mktemp -d /tmp/brakmoor-cases.XXXXXX)
  for c in "${cases[@]}"; do
    set -- $c
    for r in $(seq 1 "$runs"); do
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
      (st=0
       CASE_NAME=$1 bash "$0" "$bin" >"$results/$1.$r.out" 2>"$results/$1.$r.err" || st=$?
       echo $st >"$results/$1.$r.rc") &
    done
  done
  wait
  printf '%-18s %5s %6s %8s\n' case runs passed "max ms"
  for c in "${cases[@]}"; do
    set -- $c
    pass=0 max=0
    for r in $(seq 1 "$runs"); do
      sed -n '/^retry/{s/^/  /;p}' "$results/$1.$r.err"
      if [ "$(cat "$results/$1.$r.rc")" = 0 ]; then
        pass=$((pass + 1))
        ms=$(grep -E '^[0-9]+$' "$results/$1.$r.out" | tail -1)
        [ "$ms" -gt "$max" ] && max=$ms
      else
        failed=1
        echo "  run $r: status $(cat "$results/$1.$r.rc")"
        grep -v '^ALSA' "$results/$1.$r.err" | tail -n 3 | sed 's/^/  /' || true
      fi
    done
    printf '%-18s %5d %6d %8d\n' "$1" "$runs" "$pass" "$max"
  done
  rm -rf "$results"
  [ "$failed" = 0 ] || fail "some runs did not end as they should"
}
