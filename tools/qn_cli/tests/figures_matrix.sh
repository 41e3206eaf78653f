#!/bin/sh
# The confusion matrix's heat map: found by its title, written under its slug, one line, the
# style sheet included.
# usage: figures_matrix.sh <qn-cli>
set -eu
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo '{"key":"ml_multiclass_confusion_matrix","inputs":{"y_true":"0, 1, 2, 2, 1, 0, 2, 1","y_pred":"0, 2, 2, 2, 1, 0, 1, 1"}}' |
    "$1" figures "$out/figs" > "$out/line"
slug=$(grep -o '"slug":"[^"]*","title":"The computed matrix (3 x 3)"' "$out/line" |
    sed 's/^"slug":"\([^"]*\)".*/\1/')
if [ -z "$slug" ]; then
    echo "no heat map of the confusion matrix: $(cat "$out/line")"
    exit 1
fi
case "$slug" in
    ml-multiclass-confusion-matrix-live-[1-4]) ;;
    *) echo "unexpected slug $slug"; exit 1 ;;
esac
svg="$out/figs/$slug.svg"
if [ "$(head -c 49 "$svg")" != '<svg class="qnp" viewBox="0 0 520 340" role="img"' ]; then
    echo "$svg does not start as a figure document"
    exit 1
fi
if [ "$(wc -l < "$svg")" != 0 ]; then
    echo "$svg is more than one line"
    exit 1
fi
grep -q '\.qnp-g{' "$svg"
