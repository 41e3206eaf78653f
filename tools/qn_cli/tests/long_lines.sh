#!/bin/sh
# usage: long_lines.sh <qn-cli>
# Over-long lines are answered in turn and the lines after them still are: a request of exactly
# the limit is read, one byte more is refused unread, and so is a 100 MB line.
set -eu
cli=$1
brier='{"key":"ml_brier_score","inputs":{"y_true":"[0, 1, 1]","p":"[0.1, 0.8, 0.6]"}}'
xs() { head -c "$1" /dev/zero | tr '\0' x; echo; }
refused='{"outcome":"INVALID_INPUT","message":"the request is longer than the limit of 4 MiB (4194304 bytes)","value":null,"unit":null}'

out=$({ xs 4194304; xs 4194305; xs 104857600; echo "$brier"; } | "$cli" compute | cut -c1-130)
expected=$(printf '%s\n%s\n%s\n%s' \
  '{"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: line 1, column 1: expected a value"}' \
  "$refused" "$refused" '{"outcome":"SOLVED","message":"","value":0.07,')
[ "$(printf '%s\n' "$out" | cut -c1-45)" = "$(printf '%s\n' "$expected" | cut -c1-45)" ] || {
  printf 'got:\n%s\nexpected:\n%s\n' "$out" "$expected"; exit 1; }
[ "$(printf '%s\n' "$out" | sed -n 2p)" = "$refused" ] || { echo "refusal: $out"; exit 1; }

# A question or query line is cut to its first bytes: each gets one reply, in order.
asked=$({ xs 104857600; echo 'Brier score: y_true = [1, 0, 1, 1], p = [0.9, 0.2, 0.7, 0.6]'; } | "$cli" ask)
[ "$(printf '%s\n' "$asked" | wc -l)" -eq 2 ] || { echo "ask: $asked" | cut -c1-300; exit 1; }
printf '%s\n' "$asked" | sed -n 2p | grep -q '"capability":"ml_brier_score"' || { echo "ask: $asked" | cut -c1-300; exit 1; }
found=$({ xs 104857600; echo 'brier score'; } | "$cli" search --limit 1)
[ "$(printf '%s\n' "$found" | wc -l)" -eq 2 ] || { echo "search: $found" | cut -c1-300; exit 1; }
printf '%s\n' "$found" | sed -n 2p | grep -q '^\[{"key":"ml_brier_score"' || { echo "search: $found" | cut -c1-300; exit 1; }
