#!/bin/sh
# The benchmark rows' check refuses a row that says nothing true: each broken copy of the README
# must fail, naming the row and what is wrong (for a missing row, the row to write).
# usage: check_rows_refused.sh <capability_bench> <README.md> [<n> <count>]
# Each copy costs a full check of the rows, so CTest runs them side by side: with <n> <count>
# only the n-th broken copy is tried (the README as it stands is capability_bench_rows'), and
# <count> must be the number of copies, so that a copy added here is never left unregistered.
set -u
bench=$1
readme=$2
only=${3:-0}
count=${4:-0}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cases='s/^\(| ml_adam_step | [^|]* | \)[^|]* |/\1banana |/
the largest case.s time "banana" does not read
s/^| ml_adam_step | [^|]* |/| ml_adam_step | soon |/
the worked example.s time "soon" does not read
s/^\(| ml_adam_step | [^|]* | [^|]* | \)2,000 |/\12,500 |/
numbers read "2,500", but the case reads 2,000
s/^| ml_adam_step |/| ml_adam_stepp |/
ml_adam_stepp/largest: no such case in kCases
s/^| ml_loocv_linear_regression, 50 x 8.*$//
no row for the case ml_loocv_linear_regression/mixed_scale_50_rows
s/^| ml_adam_step |.*$//
| ml_adam_step | <worked example.s time, as 22 us> | <largest case.s time, as 684 us> | 2,000 | <target, as 1 ms> |'
if [ "$only" -eq 0 ]; then
    "$bench" --check-cases "$readme" >"$tmp/out" || { echo "the README as it stands fails:"; cat "$tmp/out"; exit 1; }
else
    copies=$(($(printf '%s\n' "$cases" | wc -l) / 2))
    [ "$copies" -eq "$count" ] || { echo "$copies broken copies here, $count registered in bench/CMakeLists.txt"; exit 1; }
fi
n=0
printf '%s\n' "$cases" | while read -r edit && read -r expected; do
    n=$((n + 1))
    if [ "$only" -ne 0 ] && [ "$n" -ne "$only" ]; then continue; fi
    sed "$edit" "$readme" >"$tmp/README.md"
    if cmp -s "$readme" "$tmp/README.md"; then echo "the edit $edit changed nothing"; exit 1; fi
    if "$bench" --check-cases "$tmp/README.md" >"$tmp/out"; then echo "passed after $edit"; exit 1; fi
    grep -q "$expected" "$tmp/out" || { echo "after $edit, no line says $expected:"; cat "$tmp/out"; exit 1; }
done
