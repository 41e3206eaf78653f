#!/bin/sh
# qn-cli figures over every capability's worked example, as qn-cli examples prints them: every
# capability has one, every example gets figures, every SVG is well-formed XML, also when an
# input holds a character that XML forbids.
# usage: figures.sh <qn-cli> <capabilities folder>
set -eu
cli=$1
capabilities=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

examples=$out/examples
"$cli" examples > "$examples"
wanted=$(ls "$capabilities" | wc -l)
have=$(grep -c '^{"key":"[a-z0-9_]*","inputs":{"' "$examples" || true)
if [ "$wanted" != "$have" ] || [ "$(wc -l < "$examples")" != "$have" ]; then
    echo "qn-cli examples printed $have worked examples for $wanted capabilities:"
    cat "$examples"
    exit 1
fi

"$cli" figures "$out/figs" < "$examples" > "$out/lines"
if [ "$(wc -l < "$out/lines")" != "$have" ]; then
    echo "expected $have lines"
    exit 1
fi
# Every worked example gets at least one figure.
empty=$(grep -n '^\[\]$' "$out/lines" || true)
if [ -n "$empty" ]; then
    echo "worked examples without a figure (line numbers): $empty"
    exit 1
fi
# Every example whose answer holds a single number gets at least one figure.
"$cli" compute < "$examples" > "$out/results"
tab=$(printf '\t')
numeric="\"values\":\\[[^$tab]*\\[\"[^\"]*\",-\\{0,1\\}[0-9][^$tab]*$tab\\[\\]\$"
missing=$(paste "$out/results" "$out/lines" | grep -n "$numeric" || true)
if [ -n "$missing" ]; then
    echo "worked examples with a numeric answer but no figure: $missing"
    exit 1
fi

# A vertical tab reads as white space around a number, and reaches the caption's inputs.
printf '{"key":"ml_fbeta_score","inputs":{"TP":"8","FP":"2","FN":"4","beta":"2\\u000b"}}\n' |
    "$cli" figures "$out/control" > "$out/control.line"
if [ "$(cat "$out/control.line")" = "[]" ]; then
    echo "the request with a control character gave no figure"
    exit 1
fi

count=0
for f in "$out"/figs/*.svg "$out"/control/*.svg; do
    xmllint --noout "$f"
    count=$((count + 1))
done
echo "$count SVG documents are well-formed"
