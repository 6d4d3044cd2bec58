#!/usr/bin/env bash
# Makes the seed corpus of every fuzz target:
#   fuzz/corpus/make_seeds.sh <fuzz build folder> <output folder>
# The seed writer of the fuzz build writes members, archives, settings files
# and images with the program's own writers; the archive script adds archives
# laid out from the container's format rules; fonts are DejaVu faces cut down
# to the few characters the font target renders (fontTools' subsetter).
set -euo pipefail

build=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$out"
mkdir -p "$out"
"$build/fuzz/fuzz_seed_writer" "$out"
python3 "$here/make_archive_seeds.py" "$out/archive"

mkdir -p "$out/font"
dejavu=/usr/share/fonts/truetype/dejavu
# Debian's python3-fonttools, whatever python3 comes first on the path.
if ! /usr/bin/python3 -c 'import fontTools.subset' 2>/dev/null; then
  echo "make_seeds.sh: fontTools (python3-fonttools) is missing" >&2
  exit 1
fi
# The characters the font target measures and renders, and a kerning pair.
text="AgVé€ "
subset() {  # source, name, extra options...
  local source=$1 name=$2
  shift 2
  /usr/bin/python3 -m fontTools.subset "$dejavu/$source" --text="$text" --output-file="$out/font/$name" --drop-tables+=FFTM "$@"
}
subset DejaVuSans.ttf sans.ttf --layout-features='kern' --hinting
subset DejaVuSans.ttf sans_unhinted.ttf --no-hinting --layout-features=''
subset DejaVuSans-Bold.ttf bold.ttf --layout-features='*'
subset DejaVuSansMono.ttf mono.ttf --no-hinting --notdef-outline
subset DejaVuSerif.ttf serif.ttf --legacy-kern --layout-features=''

# Hand-over messages: a raise, an open, and a few refused shapes.
mkdir -p "$out/hand_over"
printf 'RVH1\x01\x00\x00\x00\x00\x00' >"$out/hand_over/raise"
printf 'RVH1\x02\x0c\x00\x00\x00/tmp/job.zu5\x00' >"$out/hand_over/open"
printf 'RVH1\x02\x04\x00\x00\x00/\xc3\xa9a\x00' >"$out/hand_over/open_utf8"
printf 'RVH1\x02\x03\x00\x00\x00abc' >"$out/hand_over/unterminated"

# Clipboard blocks: resource lists with referenced entries and a dynamic
# image, a text block, and an unterminated list.
mkdir -p "$out/clipboard_block"
printf '{panel}\0<0257><0000>Rates\0<0258><0000>Weather\0\0' >"$out/clipboard_block/data_sources"
printf '{panel}\0logo.png\0\x04Cam\0\0' >"$out/clipboard_block/images"
printf '(0 0 ())\0' >"$out/clipboard_block/text"
printf '{panel}\0<0257><00' >"$out/clipboard_block/unterminated"

for target in "$out"/*/; do
  printf '%-12s %3d seeds\n' "$(basename "$target")" "$(find "$target" -type f | wc -l)"
done
