#!/usr/bin/env bash
# Draws the home-screen icons of the browser build (committed; run again after a change of the
# look): the goal chip, a purple "20", on the board's pale blue. The maskable one keeps the chip
# inside the middle 80 % that every launcher's mask leaves whole.
set -euo pipefail
cd "$(dirname "$0")"
font=../assets/fonts/Quicksand-Bold.ttf
convert=/usr/bin/convert
icon() {  # size, chip share of the size, corner share, output
  local size=$1 share=$2 corner=$3 out=$4
  local chip half r
  chip=$(python3 -c "print(round($size*$share))")
  half=$(python3 -c "print(round(($size-$chip)/2))")
  r=$(python3 -c "print(round($chip*0.18))")
  $convert -size "${size}x${size}" xc:'#E6EDF7' \
    -fill '#5B2390' -draw "roundrectangle $half,$((half + size / 40)),$((half + chip)),$((half + chip + size / 40)),$r,$r" \
    -fill '#7A35C0' -draw "roundrectangle $half,$half,$((half + chip)),$((half + chip)),$r,$r" \
    -font "$font" -pointsize "$(python3 -c "print(round($chip*0.52))")" -fill white -gravity center \
    -annotate +0-$((size / 60)) '20' -strip "$out.full.png"
  if [ "$corner" = 0 ]; then
    mv "$out.full.png" "$out"
  else
    local c
    c=$(python3 -c "print(round($size*$corner))")
    $convert "$out.full.png" \( -size "${size}x${size}" xc:none -fill white \
      -draw "roundrectangle 0,0,$((size - 1)),$((size - 1)),$c,$c" \) -compose DstIn -composite -strip "$out"
    rm "$out.full.png"
  fi
}
icon 192 0.70 0.22 icons/icon-192.png
icon 512 0.70 0.22 icons/icon-512.png
icon 512 0.56 0 icons/icon-maskable-512.png
icon 180 0.70 0 icons/apple-touch-icon.png
