#!/bin/sh
# At fractional scale factors (1.25 and 1.5) the list's rows tile exactly:
# the current row's highlight, moved down row by row with the Down key,
# always starts on the pixel after the one before it ended (no gap, no
# overlap) and is as high as a row (the same height each time, give or take
# the one pixel that rounding a fractional row height may add).
. "$(dirname "$0")/lib.sh"
e2e_require import convert

glossary="$E2E_DIR/g.mrx"
awk 'BEGIN { for (i = 0; i < 40; ++i) printf " K%02d     entry %d\r\n", i, i }' >"$glossary"

# The current row's band in column X of a screenshot, below Y: "top bottom"
# of the first run of at least 10 pixels of the highlight (the text colour,
# black, as the current row swaps text and background).
band() {
  convert "$1" -crop "1x2000+$2+0" -depth 8 txt:- |
    awk -F'[ ,:]+' -v from="$3" '
      NR > 1 && $2 > from {
        y = $2; dark = ($0 ~ /#000000/)
        if (dark && !inside) { start = y; inside = 1 }
        else if (!dark && inside) {
          inside = 0
          if (y - start >= 10) { print start, y - 1; exit }
        }
      }'
}

e2e_start_display
for scale in 1.25 1.5; do
  rm -f "$E2E_DIR/settings/MIREXA.SET"
  e2e_start_program QT_SCALE_FACTOR=$scale -- "$glossary"
  e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
  e2e_wait_active "$glossary"
  # The list starts at the left edge of the main window's client area; its
  # first character cell is a blank in every line, so only the background
  # and the highlight show there. The search starts a little above the
  # client area's reported top, which lies inside the list; the menu bar
  # above it holds no run of ten black pixels.
  eval "$(xdotool getactivewindow getwindowgeometry --shell)"
  x=$((X + 4))
  previous=""
  height=""
  for step in 0 1 2 3 4 5; do
    [ "$step" -eq 0 ] || e2e_key Down
    shot="$E2E_DIR/rows-$scale-$step.png"
    # The highlight has moved once a shot shows it below the last band.
    found=""
    deadline=$(($(date +%s) + E2E_TIMEOUT))
    while [ -z "$found" ]; do
      import -window root "$shot"
      found=$(band "$shot" "$x" "$((Y - 40))")
      if [ -n "$previous" ] && [ -n "$found" ] && [ "${found%% *}" -le "${previous%% *}" ]; then
        found=""
      fi
      [ -n "$found" ] || [ "$(date +%s)" -lt "$deadline" ] || e2e_fail "no highlight at scale $scale, step $step"
    done
    top=${found%% *}
    bottom=${found##* }
    rows=$((bottom - top + 1))
    if [ -n "$previous" ]; then
      [ "$top" -eq $((${previous##* } + 1)) ] ||
        e2e_fail "scale $scale: row $step starts at $top, the row above ended at ${previous##* }"
      diff=$((rows - height))
      [ "$diff" -ge -1 ] && [ "$diff" -le 1 ] ||
        e2e_fail "scale $scale: row $step is $rows pixels high, row 0 $height"
    else
      height=$rows
      # A row is 15 device independent pixels: at this scale 15 * scale, rounded.
      want=$(awk -v s="$scale" 'BEGIN { printf "%d %d", int(15 * s), int(15 * s + 0.999) }')
      [ "$rows" -ge "${want% *}" ] && [ "$rows" -le $((${want#* } + 1)) ] ||
        e2e_fail "scale $scale: a row is $rows pixels high, expected about $want"
    fi
    previous=$found
  done
  e2e_log "scale $scale: rows of $height pixels tile"
  e2e_key alt+x
  e2e_wait_exit
done
