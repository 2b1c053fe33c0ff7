#!/usr/bin/env bash
# Writes a recorder memory card for trying the player: make-sample-card.sh <dir>
#
#   <dir>/DCIM/VIDEO/Front, VIDEO/Back   .ts and .mov clips (H.264 + AAC, one
#                                        H.265), front and back of one drive
#   <dir>/DCIM/VIDEO_B, VIDEO_R          back and rear clips named like the
#                                        front ones, so they share their GPS
#   <dir>/DCIM/PICTURE                   .jpg photos
#   <dir>/DCIM/GPS_LOG                   <name>.log (NMEA, 1 Hz) and
#                                        <name>.index for every recording
# plus the hostile files a player meets on real cards: 0-byte and truncated
# clips, files whose content does not match their extension, names with
# spaces, non-ASCII letters or a path too long for the engine's 256-byte path
# field, and a FIFO named like a clip (which must never be opened).
# Idempotent and safe to run concurrently: a card made by this version of the
# script is left as it is; anything else in <dir> is replaced.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 <card folder>" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
card=$1
card=${card%/}
stamp_text="ostrel sample card v2"
mkdir -p "$(dirname "$card")"
# Two runs at once (tests starting in parallel) must not both replace the card.
exec 9<"$(dirname "$card")"
flock 9
if [ -f "$card/.sample-card" ] && [ "$(cat "$card/.sample-card")" = "$stamp_text" ]; then
  exit 0
fi
command -v ffmpeg >/dev/null || { echo "$0: ffmpeg is missing (tools/install-deps.sh)" >&2; exit 1; }

work=$(mktemp -d "$card.tmp.XXXXXX")
trap 'rm -rf "$work"' EXIT
dcim="$work/DCIM"
mkdir -p "$dcim/VIDEO/Front" "$dcim/VIDEO/Back" "$dcim/VIDEO_B" "$dcim/VIDEO_R" "$dcim/PICTURE" "$dcim/GPS_LOG"

seconds=8   # length of each clip
ff=(ffmpeg -nostdin -loglevel error -y)
tone=(-f lavfi -i "sine=frequency=330:sample_rate=48000")

# clip <output> <source filter> <video codec args...>
clip() {
  local out=$1 source=$2; shift 2
  "${ff[@]}" -f lavfi -i "$source=size=640x360:rate=30" "${tone[@]}" -t "$seconds" -shortest \
    -pix_fmt yuv420p -g 30 "$@" -c:a aac -b:a 64k "$out"
}
h264=(-c:v libx264 -preset ultrafast -crf 28)
h265=(-c:v libx265 -preset ultrafast -crf 30 -x265-params log-level=none -tag:v hvc1)

clip "$dcim/VIDEO/Front/2024_0315_081500.ts" testsrc2 "${h264[@]}" &
clip "$dcim/VIDEO/Back/2024_0315_081500.ts" testsrc "${h264[@]}" &
clip "$dcim/VIDEO/Front/2024_0315_081510.mov" testsrc2 "${h264[@]}" &
clip "$dcim/VIDEO/Back/2024_0315_081510.mov" testsrc "${h264[@]}" &
clip "$dcim/VIDEO/Front/2024_0315_081520.mov" testsrc2 "${h265[@]}" &
clip "$dcim/VIDEO/Front/Fahrt München 2024_0315_081530.ts" smptebars "${h264[@]}" &
clip "$dcim/VIDEO_B/2024_0315_081500.ts" rgbtestsrc "${h264[@]}" &
clip "$dcim/VIDEO_R/2024_0315_081510.mov" rgbtestsrc "${h264[@]}" &
"${ff[@]}" -f lavfi -i "testsrc2=size=1280x720" -frames:v 1 -update 1 "$dcim/PICTURE/2024_0315_081505.jpg" &
"${ff[@]}" -f lavfi -i "smptebars=size=1280x720" -frames:v 1 -update 1 "$dcim/PICTURE/Ausfahrt Ölberg 2024_0315_081525.jpg" &
wait

# Broken files a real card has: a clip cut short by power loss, empty files
# from a recording that never started.
truncated="$dcim/VIDEO/Front/2024_0315_081540.ts"
head -c 60000 "$dcim/VIDEO/Front/2024_0315_081500.ts" >"$truncated"
: >"$dcim/VIDEO/Front/2024_0315_081550.ts"
: >"$dcim/VIDEO/Back/2024_0315_081550.mov"
: >"$dcim/PICTURE/2024_0315_081555.jpg"

# Files whose content does not match their name: bytes that are no media at
# all under a clip's name (refused), and a clip under a photo's name.
awk 'BEGIN { for (i = 0; i < 4000; i++) printf "not a recording %d\n", i }' >"$dcim/VIDEO/Front/2024_0315_081535.mov"
cp "$dcim/VIDEO_B/2024_0315_081500.ts" "$dcim/PICTURE/2024_0315_081556.jpg"
# Names beyond ASCII, and one whose full path never fits 256 bytes.
cp "$dcim/VIDEO_B/2024_0315_081500.ts" "$dcim/VIDEO/Back/前方道路 2024_0315_081537.ts"
long_name="2024_0315_081539 $(printf 'very long name %.0s' $(seq 14)).ts"
cp "$dcim/VIDEO_R/2024_0315_081510.mov" "$dcim/VIDEO/Front/$long_name"
# A FIFO named like a clip: opening it for reading would block forever.
mkfifo "$dcim/VIDEO/Front/2024_0315_081545.ts"

# gps <name without extension> <start hhmmss> <seconds> <heading>
gps() { "$here/sample-card/write-gps.sh" "$dcim/GPS_LOG/$1" "$2" "$3" "$4"; }
gps 2024_0315_081500 081500 "$seconds" 40
gps 2024_0315_081510 081510 "$seconds" 95
gps 2024_0315_081520 081520 "$seconds" 180
gps "Fahrt München 2024_0315_081530" 081530 "$seconds" 270
gps 2024_0315_081540 081540 "$seconds" 300
gps 2024_0315_081505 081505 0 40
gps "Ausfahrt Ölberg 2024_0315_081525" 081525 0 95
# A log cut off in the middle of a sentence, as after a pulled card.
truncate -s -23 "$dcim/GPS_LOG/2024_0315_081540.log"

echo "$stamp_text" >"$work/.sample-card"
rm -rf "$card"
mv "$work" "$card"
trap - EXIT
