#!/bin/sh
# usage: nested_roots.sh <qn-cli>
# Nested square roots are read and written back in time that grows slowly with their depth:
# each formula of the table gives its expression, and the whole table runs under the test's
# time limit (written twice per level, a depth of 49 alone would take days).
set -eu
cli=$1
repeat() { i=0; out=''; while [ "$i" -lt "$2" ]; do out="$out$1"; i=$((i + 1)); done; printf '%s' "$out"; }

roots() { printf '%s%s%s' "$(repeat 'sqrt(' "$1")" "$2" "$(repeat ')' "$1")"; }
# sqrt(1+sqrt(1+...x)) is written with the number last in each sum: sqrt(sqrt(x + 1) + 1).
one_plus() { printf '%s%s%s' "$(repeat 'sqrt(' "$1")" "x" "$(repeat ' + 1)' "$1")"; }
big='(((2^64)^64)^64)+1'

fail=0
# check <name> <formula> <the expression, or its start when a fourth argument says "start">
check() {
  name=$1 formula=$2 expected=$3 end='",'
  [ "${4:-}" = start ] && end=''
  got=$(printf '%s\n' "$formula" | "$cli" formula)
  case $got in
    "{\"expression\":\"$expected$end"*) ;;
    *) printf '%s: got %.200s\n' "$name" "$got"; fail=1 ;;
  esac
}
check "24 roots around x" "$(roots 24 x)" "$(roots 24 x)"
check "40 roots around x" "$(roots 40 x)" "$(roots 40 x)"
check "49 roots around x, within the 300 characters" "$(roots 49 x)" "$(roots 49 x)"
check "24 roots of one plus" "$(repeat 'sqrt(1+' 24)x$(repeat ')' 24)" "$(one_plus 24)"
# 2^262144 + 1 is no perfect square: every root stays, around its 78914 digits.
check "12 roots around a huge number" "$(roots 12 "$big")" "$(repeat 'sqrt(' 12)161132571748" start
exit $fail
