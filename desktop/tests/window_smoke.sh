#!/usr/bin/env bash
# The window as a person meets it, under a virtual display (run by xvfb-run): title, class,
# size, minimum size, icon, the central panel's colour in both themes, a capability computed
# with its figures, the search driven from the keyboard, questions asked at start and in the ask
# box, the idle cost, SIGTERM and the missing display; with a figure matcher, figures drawn at the
# size they are shown at the window's first and least sizes. Every wait has its own timeout, so a hang fails instead of blocking.
# usage: window_smoke.sh <program> <directory for the screenshots> [<figure_match>]
set -u
PROG=$(realpath "$1")
SHOTS=$(realpath "$2")
MATCH=${3:+$(realpath "$3")}
mkdir -p "$SHOTS"
TITLE='^QOBRIN Data Science and Machine Learning$'
WORK=$(mktemp -d)
cd "$WORK"
PID=
fail() {
    echo "FAIL: $*"
    [ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null
    exit 1
}

# Grabs for the checks go beside the working directory, which must stay empty; an
# uncompressed image of the window alone is the quickest to take and to read.
GRAB="$WORK.ppm"
trap 'rm -rf "$WORK" "$GRAB" "$WORK.match"' EXIT
# The pixel at x, y of the screen as rrggbb.
pixel() { import -window root "$GRAB" && convert "$GRAB" -depth 8 -format '%[hex:p{'"$1,$2"'}]' info: | cut -c1-6 | tr A-F a-f; }
# Every other pixel of the window keeps exact colours and halves the reading.
# Waits up to $2 seconds for a colour (#rrggbb) somewhere on the screen.
wait_colour_anywhere() {
    local colour=$1 deadline=$((SECONDS + $2))
    while [ $SECONDS -lt $deadline ]; do
        import -window "$WID" "$GRAB"
        convert "$GRAB" -depth 8 -sample 50% -format %c histogram:info: | grep -qi "$colour" && return 0
        sleep 0.25
    done
    return 1
}

# Waits up to $2 seconds until a colour is nowhere on the screen.
wait_colour_gone() {
    local colour=$1 deadline=$((SECONDS + $2))
    while [ $SECONDS -lt $deadline ]; do
        import -window "$WID" "$GRAB"
        convert "$GRAB" -depth 8 -sample 50% -format %c histogram:info: | grep -qi "$colour" || return 0
        sleep 0.25
    done
    return 1
}

# Presses a key (with modifiers, e.g. ctrl+a) and holds it for a few frames: the interface reads
# which keys are down once a frame, so a press and release between two frames of a loaded
# machine would be lost.
press() {
    xdotool keydown "$1"
    sleep 0.15
    xdotool keyup "$1"
    sleep 0.1
}

# Replaces the ask box's text and presses Enter in it.
ask_in_box() {
    xdotool mousemove $((X + 300)) $((Y + 21)) click 1
    sleep 0.3
    press ctrl+a
    press BackSpace
    [ -n "$1" ] && xdotool type --delay 20 "$1"
    sleep 0.3
    press Return
}

launch() {
    "$PROG" "$@" &
    PID=$!
    # Polled rather than --sync: on a loaded machine the first map can take long, and a search
    # that meets a window being torn down ends with an X error instead of waiting on.
    local deadline=$((SECONDS + 30))
    WID=
    while [ -z "$WID" ] && [ $SECONDS -lt $deadline ]; do
        WID=$(xdotool search --onlyvisible --name "$TITLE" 2>/dev/null | head -1)
        [ -n "$WID" ] || sleep 0.2
    done
    [ -n "$WID" ] || fail "no window within 30 s for $*"
    eval "$(xdotool getwindowgeometry --shell "$WID")"
}

# Waits up to 20 s for the central panel to show its background colour: the first frame of a
# window started on a loaded machine (a parallel test run) can take seconds.
expect_background() {
    local want=$1 got deadline=$((SECONDS + 20))
    while [ $SECONDS -lt $deadline ]; do
        got=$(pixel $((X + 335)) $((Y + 70)))
        [ "$got" = "$want" ] && return 0
        sleep 0.1
    done
    fail "central panel is #$got, not #$want"
}

stop() {
    kill -TERM "$PID"
    local i
    for ((i = 0; i < 50; i++)); do
        kill -0 "$PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$PID" 2>/dev/null && fail "still running 5 s after SIGTERM"
    wait "$PID"
    local rc=$?
    PID=
    [ $rc = 0 ] || fail "SIGTERM gave status $rc"
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# 1. Without a display the program says so, in its own one line and nothing else, and exits 1.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR timeout 5 "$PROG" 2>&1 >/dev/null)
rc=$?
[ $rc = 1 ] || fail "without a display the status is $rc"
grep -q '^QOBRIN could not open its window: ' <<<"$err" || fail "without a display: $err"
[ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || fail "without a display, more than one line on standard error: $err"

# 2. The window: class, size, minimum size, icon, dark background, idle cost; then Ctrl+K, a
# word and Enter open a capability and compute it, and About opens its window.
launch --theme dark
xprop -id "$WID" WM_CLASS | grep -q '= "qobrin-data-science-ml", "qobrin-data-science-ml"$' || fail "WM_CLASS: $(xprop -id "$WID" WM_CLASS)"
xprop -id "$WID" WM_NORMAL_HINTS | grep -q 'minimum size: 760 by 520' || fail "minimum size: $(xprop -id "$WID" WM_NORMAL_HINTS)"
[ "$WIDTH" = 1320 ] && [ "$HEIGHT" = 860 ] || fail "size ${WIDTH}x$HEIGHT"
xprop -id "$WID" -f _NET_WM_ICON 32c _NET_WM_ICON | grep -q '= 256, 256, ' || fail "no 256 x 256 icon"
expect_background 121117
import -window root "$SHOTS/home_dark.png"
sleep 1
before=$(cpu_ticks "$PID")
sleep 10
idle=$(($(cpu_ticks "$PID") - before))
echo "idle: $idle ticks of CPU in 10 s"
# A generous bound: a window drawing without pause uses whole seconds.
[ "$idle" -lt 200 ] || fail "idle window used $idle ticks in 10 s"
xdotool windowfocus --sync "$WID"
press ctrl+k
sleep 0.3
xdotool type --delay 30 brier
sleep 0.3
press Return
wait_colour_anywhere "#3dd69b" 30 || { import -window root "$SHOTS/brier_dark.png"; fail "Ctrl+K, brier, Enter computed nothing"; }
import -window root "$SHOTS/brier_dark.png"
xdotool mousemove $((X + WIDTH - 45)) $((Y + 21)) click 1
sleep 0.5
import -window root "$SHOTS/about_dark.png"
stop

# 3. A capability opened from the command line computes and shows its figures, in both
# themes; then the product name goes home.
for theme in light dark; do
    launch --theme "$theme" --open data_science_ml/ml_fbeta_score
    # The F-beta page's first figure is a sweep whose curve is drawn in the figures' first colour.
    good=3dd69b background=121117 curve=e0306f
    [ $theme = light ] && good=128a5e background=f5f4f8
    expect_background $background
    wait_colour_anywhere "#$good" 30 || fail "no answer on the F-beta page ($theme)"
    import -window root "$SHOTS/fbeta_${theme}_top.png"
    xdotool mousemove $((X + 800)) $((Y + 500))
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do xdotool click 5; done
    wait_colour_anywhere "#$curve" 30 || { import -window root "$SHOTS/fbeta_${theme}.png"; fail "no figure on the F-beta page ($theme)"; }
    import -window root "$SHOTS/fbeta_${theme}.png"
    if [ $theme = light ]; then
        xdotool mousemove $((X + 35)) $((Y + 21)) click 1
        xdotool mousemove $((X + 800)) $((Y + 500))
        for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do xdotool click 4; done
        sleep 0.5
        import -window root "$SHOTS/home_light.png"
    fi
    stop
done

# 4. A question at start opens the capability that reads it and computes it.
launch --theme light --ask "F-beta score: TP = 6, FP = 1, FN = 2, beta = 0.5"
wait_colour_anywhere "#128a5e" 30 || { import -window root "$SHOTS/ask_fbeta_light.png"; fail "--ask computed nothing"; }
import -window root "$SHOTS/ask_fbeta_light.png"
stop

# 5. A question that no capability reads: the notice in the warning colour and the closest
# capabilities, whose first link opens and computes; back home, the same question as at start
# typed into the ask box with Enter opens and computes; Enter in a blank box changes nothing.
launch --theme dark --ask "Sigmoid:"
wait_colour_anywhere "#ff8a7a" 30 || { import -window root "$SHOTS/unread_dark.png"; fail "no notice for an unread question"; }
import -window root "$SHOTS/unread_dark.png"
xdotool mousemove $((X + 600)) $((Y + 148)) click 1  # the first closest capability
wait_colour_anywhere "#3dd69b" 30 || { import -window root "$SHOTS/closest_dark.png"; fail "the closest capability computed nothing"; }
wait_colour_gone "#ff8a7a" 5 || fail "the notice stayed after a closest capability was chosen"
import -window root "$SHOTS/closest_dark.png"
xdotool mousemove $((X + 35)) $((Y + 21)) click 1
wait_colour_gone "#3dd69b" 5 || fail "the product name did not go home"
ask_in_box ""
sleep 1
wait_colour_gone "#ff8a7a" 1 || fail "Enter in a blank ask box showed a notice"
wait_colour_gone "#3dd69b" 1 || fail "Enter in a blank ask box opened something"
ask_in_box "F-beta score: TP = 6, FP = 1, FN = 2, beta = 0.5"
wait_colour_anywhere "#3dd69b" 30 || { import -window root "$SHOTS/ask_box_dark.png"; fail "Enter in the ask box computed nothing"; }
import -window root "$SHOTS/ask_box_dark.png"
stop

# 6. The classification report's figures, scrolled to, found on the screen and each compared with
# its SVG rasterised directly at the size it is shown, at 1320 x 860 and again once the window is
# made its least size; the underscore of a label survives. A redraw for a new size comes a moment
# after the size holds, so the check is tried until it passes or its time is up.
figures_match() {
    local least=$1 shot=$2 deadline=$((SECONDS + 20))
    xdotool mousemove $((X + WIDTH / 2 + 100)) $((Y + HEIGHT / 2))
    for _ in $(seq 30); do xdotool click 5; done
    while [ $SECONDS -lt $deadline ]; do
        sleep 0.6
        import -window root "$GRAB"
        if "$MATCH" "$GRAB" ml_classification_report light "$least" >"$WORK.match"; then
            cat "$WORK.match"
            rm -f "$WORK.match"
            import -window root "$SHOTS/$shot"
            return 0
        fi
    done
    cat "$WORK.match"
    rm -f "$WORK.match"
    import -window root "$SHOTS/$shot"
    return 1
}
if [ -n "$MATCH" ]; then
    launch --theme light --open data_science_ml/ml_classification_report
    wait_colour_anywhere "#128a5e" 30 || fail "no answer on the classification report page"
    figures_match 1 report_figures_1320.png || fail "figures not drawn at their size at 1320 x 860"
    xdotool windowsize "$WID" 760 520
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    [ "$WIDTH" = 760 ] && [ "$HEIGHT" = 520 ] || fail "could not make the window 760 x 520: ${WIDTH}x$HEIGHT"
    figures_match 1 report_figures_760.png || fail "figures not drawn at their size at 760 x 520"
    stop
fi

[ -z "$(ls -A "$WORK")" ] || fail "files appeared in the working directory: $(ls -A "$WORK")"
echo "PASS"
