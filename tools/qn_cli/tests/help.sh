#!/bin/sh
# --help and -h print the usage on standard output and exit 0, every summary starting in one
# column; a missing or unknown command gets the usage on standard error and exit 2, an unknown
# one named first.
# usage: help.sh <qn-cli>
set -u
cli=$1
for flag in --help -h; do
    out=$("$cli" $flag 2>/dev/null) || { echo "$flag exited with $?"; exit 1; }
    [ "$(printf '%s\n' "$out" | head -n 1)" = 'usage: qn-cli <command> [arguments]' ] || {
        printf '%s: not the usage on standard output:\n%s\n' "$flag" "$out"; exit 1; }
    # A summary starts after the last run of two spaces on its line.
    columns=$(printf '%s\n' "$out" | sed 1d |
        awk '{ n = 0; for (i = 1; i < length($0); i++) if (substr($0, i, 2) == "  ") n = i + 2; print n }' | sort -u)
    [ "$(printf '%s\n' "$columns" | wc -l)" = 1 ] || { printf 'summaries not in one column:\n%s\n' "$out"; exit 1; }
done
for wrong in "" nonsense; do
    "$cli" $wrong >/dev/null 2>&1 </dev/null
    code=$?
    [ $code = 2 ] || { echo "'qn-cli $wrong' exited with $code, expected 2"; exit 1; }
    [ -z "$("$cli" $wrong 2>/dev/null </dev/null)" ] || { echo "'qn-cli $wrong' wrote to standard output"; exit 1; }
done
err=$("$cli" nonsense 2>&1 >/dev/null </dev/null)
[ "$(printf '%s\n' "$err" | head -n 1)" = 'qn-cli: unknown command "nonsense"' ] || {
    printf 'an unknown command is not named first:\n%s\n' "$err"; exit 1; }
[ "$(printf '%s\n' "$err" | sed -n 2p)" = 'usage: qn-cli <command> [arguments]' ] || {
    printf 'the usage does not follow the unknown command:\n%s\n' "$err"; exit 1; }
