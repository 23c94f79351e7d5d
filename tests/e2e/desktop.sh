# Full screen at the desktop's own resolution: at 1920x1080 the canvas is
# enlarged 9 times to 1440x1080 at 240,0, each canvas pixel a sharp 9x9
# square, on black.  The title screen must be the recorded one, pixel for pixel.
E2E_SCREEN=1920x1080x24
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

start_game "$E2E_ROOT" --desktop
wait_window
xdotool key x  # ends the intro if it already shows; it ends by itself otherwise
convert "$E2E_ROOT/docs/screen-title.png" -sample 25% -sample 900% "$E2E_DIR/expected.png"
title_shown() {
  shot
  convert "$E2E_DIR/shot.png" -crop 1440x1080+240+0 +repage "$E2E_DIR/picture.png"
  [ "$(compare -metric AE "$E2E_DIR/picture.png" "$E2E_DIR/expected.png" null: 2>&1)" = 0 ]
}
poll_until 20 title_shown ||
  expect_eq "$(compare -metric AE "$E2E_DIR/picture.png" "$E2E_DIR/expected.png" null: 2>&1)" 0 \
    "pixels differing from the title screen enlarged 9 times"
for border in 240x1080+0+0 240x1080+1680+0; do
  expect_eq "$(convert "$E2E_DIR/shot.png" -crop "$border" +repage -format '%k %[fx:maxima.r]' info:)" "1 0" \
    "the border $border is all black"
done
sleep 0.1
leave_title
e2e_pass
