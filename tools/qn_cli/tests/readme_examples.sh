#!/usr/bin/env bash
# The README's example lines of qn-cli, run as written: in each ```console block a line that
# starts with "$ " is a command, the lines after it up to the next command or the block's end are
# its output, byte for byte, except the "score" of a search hit, which moves whenever a capability
# is added: there any JSON number passes. The README's "build/bin/qn-cli" is the tool under test.
# usage: readme_examples.sh <qn-cli> <README.md>
set -u
CLI=$1
README=$2
# A command may write into "$(mktemp -d)": those folders go with the run.
export TMPDIR=$(mktemp -d)
trap 'rm -rf "$TMPDIR"' EXIT
failed=0 count=0 in_block=0 cmd= expected=
check() {
    [ -n "$cmd" ] || return 0
    count=$((count + 1))
    got=$(bash -c "${cmd//build\/bin\/qn-cli/$CLI}" 2>&1)
    local want=$expected
    case $cmd in
        *'qn-cli search'*)
            local number='-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][-+]?[0-9]+)?'
            got=$(printf '%s\n' "$got" | sed -E "s/\"score\":$number([,}])/\"score\":(number)\\4/g")
            want=$(printf '%s\n' "$want" | sed -E "s/\"score\":$number([,}])/\"score\":(number)\\4/g") ;;
    esac
    if [ "$got" != "$want" ]; then
        failed=$((failed + 1))
        printf 'FAIL: %s\nexpected: %s\ngot:      %s\n' "$cmd" "$expected" "$got"
    fi
    cmd= expected=
}
while IFS= read -r line; do
    if [ $in_block = 0 ]; then
        [ "$line" = '```console' ] && in_block=1
        continue
    fi
    if [ "$line" = '```' ]; then check; in_block=0; continue; fi
    case $line in
        '$ '*) check; cmd=${line#\$ } ;;
        *) expected=${expected:+$expected$'\n'}$line ;;
    esac
done < "$README"
[ $count -gt 0 ] || { echo "FAIL: no example lines found in $README"; exit 1; }
echo "$count examples, $failed failed"
[ $failed = 0 ]
