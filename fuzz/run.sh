#!/usr/bin/env bash
# fuzz/run.sh BIN_DIR SECONDS OUT_DIR TARGET...: every target for SECONDS at once, each on its
# saved corpus with its dictionary. New inputs go to OUT_DIR/<target> (the saved corpus is only
# read), crashes to OUT_DIR as <target>-crash-*. Fails when any target failed; prints each
# target's last status line (runs and exec/s).
set -uo pipefail
bin=$1 seconds=$2 out=$3
shift 3
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$out"
pids=()
for t in "$@"; do
  mkdir -p "$out/$t"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$bin/$t" "$out/$t" "$here/corpus/$t" -dict="$here/$t.dict" -max_total_time="$seconds" \
    -max_len=4096 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/$t-" >"$out/$t.log" 2>&1 &
  pids+=($!)
done
status=0
i=0
for t in "$@"; do
  if wait "${pids[$i]}"; then r=ok; else r=FAILED; status=1; fi
  echo "== $t: $r; $(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$out/$t.log" | tail -1)"
  grep -E 'stat::(number_of_executed_units|average_exec_per_sec)' "$out/$t.log" | tr '\n' ' '; echo
  [ $r = ok ] || tail -40 "$out/$t.log"
  i=$((i + 1))
done
exit $status
