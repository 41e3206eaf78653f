#!/bin/sh
# usage: nested_roots.sh <qn-cli>
# Nested square roots are read and written back in time that grows slowly with their depth:
# each formula of the table gives its expression, and the whole table runs under the test's
# time limit (written twice per level, a depth of 49 alone would take days).
set -eu
cli=$1
repeat() { i=0; out=''; while [ "$i" -lt "$2" ]; do out="$out$1"; i=$((i + 1)); done; printf '%s' "$out"; }
roots() { printf '%s%s%s' "$(repeat 'sqrt(' "$1")" "$2" "$(repeat ')' "$1")"; }
big='(((2^64)^64)^64)+1'

# One formula per line, and the start of the line it must give. sqrt(1+sqrt(1+x)) is written
# with the number last in each sum, sqrt(sqrt(x + 1) + 1); 2^262144 + 1 is no perfect square,
# so every root stays around its 78914 digits.
formulas=$(printf '%s\n' "$(roots 24 x)" "$(roots 40 x)" "$(roots 49 x)" \
  "$(repeat 'sqrt(1+' 24)x$(repeat ')' 24)" "$(roots 12 "$big")")
expected=$(printf '%s\n' "$(roots 24 x)\"," "$(roots 40 x)\"," "$(roots 49 x)\"," \
  "$(repeat 'sqrt(' 24)x$(repeat ' + 1)' 24)\"," "$(repeat 'sqrt(' 12)161132571748")
got=$(printf '%s\n' "$formulas" | "$cli" formula | cut -c1-400)
fail=0
for n in 1 2 3 4 5; do
  line=$(printf '%s\n' "$got" | sed -n "${n}p")
  want=$(printf '%s\n' "$expected" | sed -n "${n}p")
  case $line in
    "{\"expression\":\"$want"*) ;;
    *) printf 'formula %s: got %.200s\n' "$n" "$line"; fail=1 ;;
  esac
done
exit $fail
