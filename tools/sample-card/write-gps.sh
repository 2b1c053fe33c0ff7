#!/usr/bin/env bash
# Writes the GPS companion files of one recording: <base>.log, NMEA sentences
# at 1 Hz along a drive (nmea-drive.awk), and <base>.index, the u32 LE step
# interval in ms (1000) followed by the u32 LE byte offset of each second.
#   write-gps.sh <base path without extension> <start hhmmss> <seconds> <heading>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
base=$1 start=$2 seconds=$3 heading=$4
offsets=$(mktemp)
trap 'rm -f "$offsets"' EXIT
awk -v seconds="$seconds" -v start_hhmmss="$start" -v date_ddmmyy=150324 -v lat0=48.1372 -v lon0=11.5755 \
    -v heading0="$heading" -v seed="$start" -v offsets="$offsets" -f "$here/nmea-drive.awk" >"$base.log"
{
  printf '\xe8\x03\x00\x00'
  while read -r n; do
    printf "\\x$(printf %02x $((n & 255)))\\x$(printf %02x $(((n >> 8) & 255)))"
    printf "\\x$(printf %02x $(((n >> 16) & 255)))\\x$(printf %02x $(((n >> 24) & 255)))"
  done <"$offsets"
} >"$base.index"
