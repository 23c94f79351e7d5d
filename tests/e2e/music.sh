# SPDX-License-Identifier: GPL-3.0-or-later
# The background music on the real binary, heard through an ALSA capture
# file: the intro card is silent, the music starts with the title screen and
# runs on unbroken through the story, a game and back to the title, matching
# a DUMB rendering of the module from its beginning.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

tool_beside_game render xmrender

# Left alone, the intro card ends by itself after about 2 s.  The capture
# sink is not paced by the clock, so the intro's share of it is measured: what
# was captured before a look that still shows the intro was played before the
# music could start.  The looks are the quick ones, so that a loaded machine
# still makes many during the intro; should none of them see the intro, or
# find sound captured yet, the silence of the intro cannot be told, and the
# start is made again (said on standard error), at most three times.
for try in 1 2 3; do
  start_game
  wait_window
  intro_bytes=0 seen=""
  t0=$(now_us)
  while :; do
    size=$(stat -c %s "$E2E_DIR/audio.wav" 2>/dev/null || echo 0)
    screen=$(quick_screen)
    if [ "$screen" = intro ]; then intro_bytes=$size seen=1; elif [ "$screen" = title ]; then break; fi
    within 20 "$t0" || fail "the title screen did not follow the intro"
  done
  [ "$intro_bytes" -le 44 ] || break
  why="nothing was captured while the intro showed"
  [ -n "$seen" ] || why="the intro was over before it was seen"
  [ $try -lt 3 ] || fail "three times $why"
  echo "retry: $why" >&2
  wait_title 1
  leave_title "a start whose intro was not heard"
  rm -f "$E2E_DIR/audio.wav"
done
wait_title 1
# Then each screen plays a while: seconds of sound captured while it shows.
wait_more_sound 2 "the title"
start_story
wait_more_sound 1 "the first story page"
tap_until "" "story page 1" on_screen story_page_is 1
wait_more_sound 1 "the second story page"
skip_story
wait_more_sound 2 "the game"
abandon_game
wait_more_sound 3 "the title again"
leave_title

wav="$E2E_DIR/audio.wav"
[ -s "$wav" ] || fail "no sound was captured"
sox "$wav" -D -r 11025 -c 1 -b 16 "$E2E_DIR/heard.wav" || fail "sox cannot read the capture"
heard_s=$(soxi -D "$E2E_DIR/heard.wav")
# The intro's share of the capture in seconds (44 bytes of WAV header).
intro_s=$(awk -v b="$intro_bytes" -v r="$(soxi -r "$wav")" -v c="$(soxi -c "$wav")" -v w="$(soxi -b "$wav")" \
  'BEGIN { s = (b - 44) / (r * c * w / 8); printf "%.2f", s < 0 ? 0 : s }')
[ "$intro_s" != 0.00 ] || fail "nothing was captured while the intro showed"
"$render" xm/bg.xm "$E2E_DIR/played.wav" "$heard_s" || fail "xmrender failed"

# Loudness every 40 ms (441 samples at 11025 Hz), one value a line.
envelope() {
  sox "$1" -t dat - | awk '!/^;/ { s += $2 * $2; if (++n == 441) { printf "%.6f\n", sqrt(s / n); s = n = 0 } }'
}
envelope "$E2E_DIR/heard.wav" >"$E2E_DIR/heard.env"
envelope "$E2E_DIR/played.wav" >"$E2E_DIR/played.env"

# Finds where the music starts in the capture (the shift that best fits the
# rendering, with one gain for the whole run), then compares every 2 s of the
# capture, smoothed to 0.2 s, with the rendering at that shift.  A restart on
# a screen change would put the quiet opening bars where louder ones belong.
verdict=$(awk -v intro="$intro_s" '
  NR == FNR { heard[n++] = $1; next }
  { played[m++] = $1 }
  END {
    onset = -1
    for (i = 0; i < n; i++) if (heard[i] > 0.002) { onset = i; break }
    if (onset < 0) { print "FAIL no music was heard"; exit }
    if (onset * 0.04 < intro) { printf "FAIL sound after %.2f s, during the intro (%.2f s)\n", onset * 0.04, intro; exit }
    len = n - onset - 10            # the last windows may hold the exit
    if (len > m) len = m
    if (len < 200) { printf "FAIL only %.1f s of music was heard\n", len * 0.04; exit }
    best = -1
    for (s = onset - 50; s <= onset + 5; s++) {
      if (s < 0) continue
      hp = pp = 0
      for (j = 0; j < len; j++) { hp += heard[s + j] * played[j]; pp += played[j] * played[j] }
      g = hp / pp; e = 0
      for (j = 0; j < len; j++) { d = heard[s + j] - g * played[j]; e += d * d }
      if (best < 0 || e < best) { best = e; start = s; gain = g }
    }
    worst = 0
    for (c = 0; c + 50 <= len; c += 50) {
      e = p = 0
      for (j = c; j < c + 50; j += 5) {
        h = q = 0
        for (k = j; k < j + 5; k++) { h += heard[start + k]; q += gain * played[k] }
        e += (h - q) * (h - q); p += q * q
      }
      r = sqrt(e / p)
      if (r > worst) { worst = r; at = c }
    }
    printf "%s music from %.2f s, %.1f s heard, worst 2 s off by %.0f%% at %.1f s\n",
      (worst < 0.25 ? "PASS" : "FAIL"), start * 0.04, len * 0.04, worst * 100, at * 0.04
  }' "$E2E_DIR/heard.env" "$E2E_DIR/played.env")
echo "$verdict; the intro had the first $intro_s s of the capture"
case "$verdict" in PASS*) ;; *) fail "${verdict#FAIL }" ;; esac

# The intro itself: digital silence in its share of the capture.
intro_rms=$(sox "$wav" -n trim 0 "$intro_s" stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
expect_eq "$intro_rms" "0.000000" "loudness of the first $intro_s s (the intro card)"
e2e_pass
