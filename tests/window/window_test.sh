#!/usr/bin/env bash
# The demo in a real X window on a private Xvfb server: the window appears with a 320x200
# client area at (100, 100), the right arrow turns the model, the window shows exactly the
# frame the program drew (compared at 5 bits per channel), a resized window shows the picture
# enlarged by the largest whole factor that fits, centred on black, and closing the window ends
# the program with status 0. A second start with --scale 2 opens a 640x400 client area showing
# each pixel as a 2x2 block. When swr-render is given, the window must also show the frame it
# draws for the final camera, and before any key the frame for the starting camera.
#
# usage: window_test.sh SW_RASTERIZER WINDOW_PROBE ASSETS_DIR [SWR_RENDER]
# Exit status: 0 pass, 1 fail, 77 skipped (a needed X tool is missing).
set -u

app=${1:?sw-rasterizer path}
probe=${2:?window_probe path}
assets=${3:?assets folder}
render=${4:-}
# The demo runs in the model's folder: make the paths independent of where we start.
app=$(readlink -f "$app")
probe=$(readlink -f "$probe")
assets=$(readlink -f "$assets")
[ -z "$render" ] || render=$(readlink -f "$render")

for tool in Xvfb xdotool xwininfo; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "window_test: SKIP: $tool is not installed"
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/window_test.XXXXXX")
xvfb_pid=
app_pid=
failed=0

# Asks a child to stop, and makes sure it does within five seconds.
stop() {
    local pid=$1 i
    kill -0 "$pid" 2>/dev/null || return 0
    kill "$pid" 2>/dev/null
    for ((i = 0; i < 50; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

cleanup() {
    [ -z "$app_pid" ] || stop "$app_pid"
    [ -z "$xvfb_pid" ] || stop "$xvfb_pid"
    if [ "$failed" -ne 0 ]; then
        echo "window_test: files kept in $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'failed=1; exit 1' INT TERM HUP

fail() {
    echo "window_test: FAIL: $*"
    if [ -s "$work/app.err" ]; then
        echo "--- sw-rasterizer standard error:"
        cat "$work/app.err"
    fi
    failed=1
    exit 1
}

# Runs "$@" until it succeeds or the given number of tenths of a second has passed.
retry() {
    local tenths=$1
    shift
    local i
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# --- A private X server on a free display; Xvfb picks the number and writes it to fd 3. The
# root window is black (-br), so anything else in our window was drawn by the program.
Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
retry 100 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY
echo "window_test: Xvfb on $DISPLAY"

# --- The model: the shipped one, else a double-sided white triangle facing the eye.
if [ -f "$assets/chess.tmd" ]; then
    model_dir=$assets
    model=chess.tmd
else
    model_dir=$work/model
    model=triangle.tmd
    mkdir -p "$model_dir"
    printf '\x01\x00\x01\x00\xff\xff' >"$model_dir/white.dib16"
    cat >"$model_dir/$model" <<'MODEL'
numMaterials 1
material { name "white" map_diffuse "white" }
numMeshes 1
mesh {
  name "triangle" frame 0.0 0.0 0.0 0.0 0.0 0.0
  numVerts 3
  vertices {
    vertex 5.0 0.0 15.0 0.0 1.0 0.0 0.0 0.0
    vertex 45.0 0.0 15.0 0.0 1.0 0.0 1.0 0.0
    vertex 25.0 0.0 -20.0 0.0 1.0 0.0 0.5 1.0
  }
  numFaces 2
  faces { face 0 1 2 face 2 1 0 }
}
MODEL
fi
echo "window_test: model $model_dir/$model"

# --- Start the demo and wait for its window.
# A private display has no session bus: keep libdbus (loaded by SDL) from looking for one.
export DBUS_SESSION_BUS_ADDRESS=disabled:
# In a sanitizer build, the X and GL libraries behind SDL keep allocations for the life of the
# process, and Mesa's driver is unloaded before LeakSanitizer looks, so such reports cannot even
# be told apart. Leaks in our own code are the unit tests' business; here memory errors count.
app_asan_options="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
(cd "$model_dir" && ASAN_OPTIONS=$app_asan_options exec "$app" --print-camera --dump-frame "$work/frame.dib16" "$model") \
    >"$work/app.out" 2>"$work/app.err" &
app_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^SW Rasterizer$' 2>/dev/null | head -n 1)
if [ -z "$window" ]; then
    kill -0 "$app_pid" 2>/dev/null || fail "sw-rasterizer ended before showing its window"
    fail "no window titled 'SW Rasterizer' appeared within 20 s"
fi

geometry=$(xwininfo -id "$window")
field() { echo "$geometry" | awk -F: -v name="$1" '$1 ~ name { gsub(/ /, "", $2); print $2 }'; }
size="$(field 'Width')x$(field 'Height')"
[ "$size" = 320x200 ] || fail "client area is $size, not 320x200"
position="$(field 'Absolute upper-left X'),$(field 'Absolute upper-left Y')"
# WINDOW_TEST_POSITION=any skips this where the window system puts its own frame around the
# client area without a window manager (Wine places the outer window at (100, 100)).
if [ "${WINDOW_TEST_POSITION:-100,100}" != any ]; then
    [ "$position" = 100,100 ] || fail "window at ($position), not (100, 100)"
fi

# Keys sent before the loop runs would all be handled before the first camera step: wait for
# the first frame (the scene loads after the window appears).
retry 300 "$probe" drawn "$window" 2>/dev/null || fail "nothing was drawn into the window within 30 s"

# The picture before any key: the starting camera (angle 0, distance 60).
sleep 0.3
"$probe" capture "$window" "$work/shot-start.ppm" || fail "cannot capture the window before the keys"

# --- Hold the right arrow for a moment; keys go to the focused window.
xdotool windowfocus --sync "$window" || fail "cannot focus the window"
xdotool keydown Right
sleep 0.4
xdotool keyup Right
sleep 0.5 # the camera stays put from here on: every later frame is the same picture

"$probe" capture "$window" "$work/shot.ppm" || fail "cannot capture the window"

# A larger window shows the same picture centred on black: 1:1 in 400x300, doubled in 700x450.
# A loaded machine (or a sanitizer build) may take a while to redraw after a resize: capture
# until the window shows the picture captured 1:1 above, then compare with the dumped frame below.
shows_first_capture() {
    "$probe" capture "$window" "$1" && "$probe" compare "$1" "$work/shot.ppm" 2>/dev/null
}
for resized in 400x300 700x450; do
    xdotool windowsize --sync "$window" "${resized%x*}" "${resized#*x}" || fail "cannot resize the window to $resized"
    retry 150 shows_first_capture "$work/shot-$resized.ppm" ||
        "$probe" capture "$window" "$work/shot-$resized.ppm" || fail "cannot capture the window at $resized"
done

# --- Close it as a window manager would and expect a clean exit.
"$probe" close "$window" || fail "cannot send the close request"
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
if ! retry 150 app_ended; then
    fail "sw-rasterizer did not end within 15 s of the close request"
fi
wait "$app_pid"
status=$?
app_pid=
[ "$status" -eq 0 ] || fail "sw-rasterizer ended with status $status"

# --- The camera moved right, and the window showed what the program drew.
camera=$(tr -d '\r' <"$work/app.out") # a Windows program ends its lines with CR LF
echo "window_test: $camera"
angle=$(echo "$camera" | sed -n 's/^orbitAngle=\([^ ]*\) orbitDistance=\([^ ]*\)$/\1/p')
distance=$(echo "$camera" | sed -n 's/^orbitAngle=\([^ ]*\) orbitDistance=\([^ ]*\)$/\2/p')
if [ -z "$angle" ] || [ -z "$distance" ]; then
    fail "no camera line on standard output: '$camera'"
fi
awk -v a="$angle" 'BEGIN { exit !(a > 0) }' || fail "holding the right arrow left orbitAngle at $angle"
[ "$distance" = 60 ] || fail "orbitDistance changed to $distance without up or down"

"$probe" compare "$work/shot.ppm" "$work/frame.dib16" || fail "the window does not show the program's frame"
for resized in 400x300 700x450; do
    "$probe" compare "$work/shot-$resized.ppm" "$work/frame.dib16" ||
        fail "the window resized to $resized does not show the frame scaled and centred on black"
done

# --- --scale 2: a 640x400 client area, each pixel a 2x2 block. SDL is made to try Wayland first,
# whose library complains about the missing XDG_RUNTIME_DIR before SDL falls back to X11: the
# user must not see that when the window then opens.
(cd "$model_dir" && ASAN_OPTIONS=$app_asan_options SDL_VIDEODRIVER=wayland,x11 exec env -u XDG_RUNTIME_DIR \
    "$app" --scale 2 --dump-frame "$work/frame2.dib16" "$model") >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^SW Rasterizer$' 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no window appeared with --scale 2"
geometry=$(xwininfo -id "$window")
size="$(field 'Width')x$(field 'Height')"
[ "$size" = 640x400 ] || fail "with --scale 2 the client area is $size, not 640x400"
retry 300 "$probe" drawn "$window" 2>/dev/null || fail "nothing was drawn with --scale 2 within 30 s"
sleep 0.5
"$probe" capture "$window" "$work/shot-scale2.ppm" || fail "cannot capture the window with --scale 2"
"$probe" close "$window" || fail "cannot send the close request"
retry 150 app_ended || fail "sw-rasterizer --scale 2 did not end within 15 s of the close request"
wait "$app_pid"
status=$?
app_pid=
[ "$status" -eq 0 ] || fail "sw-rasterizer --scale 2 ended with status $status"
"$probe" compare "$work/shot-scale2.ppm" "$work/frame2.dib16" || fail "--scale 2 does not show 2x2 blocks of the frame"
# Nothing SDL says on the way to a working window reaches the user.
[ ! -s "$work/app.err" ] || fail "sw-rasterizer wrote to standard error although the window opened"

if [ -n "$render" ]; then
    (cd "$model_dir" && "$render" "$model" --angle "$angle" --distance "$distance" --raw "$work/render.dib16") \
        >"$work/render.log" 2>&1 || fail "swr-render failed: $(cat "$work/render.log")"
    "$probe" compare "$work/shot.ppm" "$work/render.dib16" ||
        fail "the window differs from swr-render's frame for the same camera"
    (cd "$model_dir" && "$render" "$model" --angle 0 --distance 60 --raw "$work/render-start.dib16") \
        >"$work/render.log" 2>&1 || fail "swr-render failed: $(cat "$work/render.log")"
    "$probe" compare "$work/shot-start.ppm" "$work/render-start.dib16" ||
        fail "before any key, the window differs from swr-render's frame for the starting camera"
fi

echo "window_test: PASS"
