#!/usr/bin/env bash
# Remakes docs/screenshot.png: the confusion matrix page with its worked example computed, in the
# light theme, under a virtual display. Needs the build (make build), xvfb-run, xdotool and
# ImageMagick's import (all in the Makefile's DEPS).
# usage: docs/screenshot.sh [build directory]
set -euo pipefail
cd "$(dirname "$0")/.."
PROG=$(realpath "${1:-build}")/bin/qobrin-data-science-ml
OUT=$(realpath docs)/screenshot.png
export PROG OUT
xvfb-run -a -s "-screen 0 1320x860x24" bash -c '
  "$PROG" --theme light --open data_science_ml/ml_binary_confusion_matrix &
  pid=$!
  for _ in $(seq 50); do
    wid=$(xdotool search --name "QOBRIN" 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "${wid:-}" ] || { echo "no window"; kill $pid; exit 1; }
  xdotool windowmove "$wid" 0 0
  sleep 3   # the worked example and its figures
  import -window root "$OUT"
  kill $pid'
echo "wrote $OUT"
