#!/usr/bin/env bash
# Makes the seed corpus of every fuzz target:
#   fuzz/corpus/make_seeds.sh <fuzz build folder> <output folder>
# The seed writer of the fuzz build writes members, archives, settings files,
# images, panel information, sub-page sets, palettes and drag-item blocks
# with the program's own writers; the archive script adds archives laid out
# from the container's format rules; fonts are DejaVu faces cut down to the
# few characters the font target renders (fontTools' subsetter). Every
# target the build lists must end up with seeds.
set -euo pipefail

build=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$out"
mkdir -p "$out"
"$build/fuzz/fuzz_seed_writer" "$out"
python3 "$here/make_archive_seeds.py" "$out/archive"
# The edit target: each archive seed followed by an edit script (add,
# replace, delete, compact) and the script's length.
mkdir -p "$out/archive_edit"
for seed in "$out"/archive/*; do
  name=$(basename "$seed")
  { cat "$seed"; printf '\x00\x03\x01\x00\x02\x01\x03\x00\x05\x07\x0a'; } >"$out/archive_edit/$name"
done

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

# Installed-font catalogue: the same subsets, and a collection of two of them.
mkdir -p "$out/font_catalogue"
cp "$out"/font/*.ttf "$out/font_catalogue/"
/usr/bin/python3 - "$out/font/sans.ttf" "$out/font/bold.ttf" "$out/font_catalogue/pair.ttc" <<'PY'
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection
collection = TTCollection()
collection.fonts = [TTFont(sys.argv[1]), TTFont(sys.argv[2])]
collection.save(sys.argv[3])
PY

# Hand-over messages: a raise, an open, and a few refused shapes.
mkdir -p "$out/hand_over"
printf 'RVH1\x01\x00\x00\x00\x00\x00' >"$out/hand_over/raise"
printf 'RVH1\x02\x0c\x00\x00\x00/tmp/job.zu5\x00' >"$out/hand_over/open"
printf 'RVH1\x02\x04\x00\x00\x00/\xc3\xa9a\x00' >"$out/hand_over/open_utf8"
printf 'RVH1\x02\x03\x00\x00\x00abc' >"$out/hand_over/unterminated"

# Multipart bodies: a content type line, then the body.
mkdir -p "$out/multipart"
printf 'multipart/x-mixed-replace; boundary=BND\nBND\r\nContent-Type: image/png\r\n\r\nPIXELS\r\nBND\r\n' >"$out/multipart/one_part"
printf 'multipart/mixed; boundary="q"\nq\r\n\r\nqq' >"$out/multipart/quoted_empty"
printf 'multipart/mixed; boundary=B\nB\r\nX: 1\r\nBODY B\r\n\r\nnext' >"$out/multipart/blank_after_close"

# Clipboard blocks: resource lists with referenced entries and a dynamic
# image, a text block, and an unterminated list.
mkdir -p "$out/clipboard_block"
printf '{panel}\0<0257><0000>Rates\0<0258><0000>Weather\0\0' >"$out/clipboard_block/data_sources"
printf '{panel}\0logo.png\0\x04Cam\0\0' >"$out/clipboard_block/images"
printf '(0 0 ())\0' >"$out/clipboard_block/text"
printf '{panel}\0<0257><00' >"$out/clipboard_block/unterminated"

# Clipboard pictures: the BMP seeds without their 14-byte file header, and
# blocks other programs write (a colour table, bit-field masks after the
# short header, the long header).
mkdir -p "$out/clipboard_picture"
for bmp in "$out"/image/*.bmp; do
  tail -c +15 "$bmp" >"$out/clipboard_picture/$(basename "$bmp" .bmp)"
done
/usr/bin/python3 - "$out/clipboard_picture" <<'PY'
import struct, sys
folder = sys.argv[1]
def header(size, width, height, bits, compression, colours):
    h = struct.pack('<IiiHHIIiiII', size, width, height, 1, bits, compression, 0, 2835, 2835, colours, 0)
    return h + b'\0' * (size - 40)
def rows(width, height, bits):
    stride = ((width * bits + 31) // 32) * 4
    return bytes((i * 37 + 11) & 0xFF for i in range(stride * abs(height)))
masks = struct.pack('<III', 0x00FF0000, 0x0000FF00, 0x000000FF)
blocks = {
    'palette8': header(40, 3, 2, 8, 0, 4) + b''.join(struct.pack('<I', i * 0x030507) for i in range(4)) + rows(3, 2, 8),
    'palette1': header(40, 9, 3, 1, 0, 2) + struct.pack('<II', 0, 0xFFFFFF) + rows(9, 3, 1),
    'fields32': header(40, 2, 2, 32, 3, 0) + masks + rows(2, 2, 32),
    'long24': header(124, 2, -2, 24, 0, 0) + rows(2, 2, 24),
}
for name, data in blocks.items():
    open(f'{folder}/{name}', 'wb').write(data)
PY

# Text drawers: the five setting bytes (justification, glyph-run code and
# switches, font size, rectangle width and height), then UTF-16LE text:
# plain words, a wrapped paragraph with line ends, Hebrew and Arabic among
# Latin, combining marks, and a lone surrogate.
mkdir -p "$out/text"
/usr/bin/python3 - "$out/text" <<'PY'
import sys
folder = sys.argv[1]
seeds = {
    'plain': (bytes([0, 0, 12, 60, 40]), 'Power'),
    'wrapped': (bytes([5, 0x12, 9, 50, 46]), 'Living room\r\nLights on\nScene 2 of 7, dimmed to 40 %'),
    'bidi': (bytes([2, 0x13, 14, 64, 30]), 'Vol \u05e2\u05d5\u05e6\u05de\u05d4 \u0645\u0633\u062a\u0648\u0649 9'),
    'marks': (bytes([8, 0x25, 20, 40, 20]), 'e\u0301a\u0308 \u200f\u202eAb\u202c'),
    'far': (bytes([1, 0x44, 30, 10, 10]), 'AgV\u00e9\u20ac'),
}
for name, (settings, text) in seeds.items():
    open(f'{folder}/{name}', 'wb').write(settings + text.encode('utf-16-le'))
open(f'{folder}/lone_surrogate', 'wb').write(bytes([0, 0x10, 11, 64, 48]) + b'A\x00\x00\xd8B\x00')
PY

# Panel-type databases: "PPF.xml", NUL, "system.xml", NUL, "reserved.xml";
# the shipped support files, the same without includes, and one type whose
# reserved codes come from the include alone.
mkdir -p "$out/panel_types"
ppfs=$here/../../support-files/PPFs
{ cat "$ppfs/PPF.xml"; printf '\0'; cat "$ppfs/system.xml"; printf '\0'; cat "$ppfs/reserved.xml"; } >"$out/panel_types/shipped"
cp "$ppfs/PPF.xml" "$out/panel_types/no_includes"
{ printf '<?xml version="1.0" encoding="UTF-8"?>\n<ppfRoot><includes><reservedCodeGroup><name>Panel Codes</name>'
  printf '<file>reserved.xml</file></reservedCodeGroup></includes><panelEntry><type>Touch 7</type>'
  printf '<deviceClass>panel</deviceClass><reservedCodeGroup>Panel Codes</reservedCodeGroup><resolution>'
  printf '<resolutionEntry><width>800</width><height>480</height></resolutionEntry></resolution></panelEntry></ppfRoot>\n'
  printf '\0\0'
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<ppfInclude><reservedChannels><reservedEntry><id>1</id><port>1</port>'
  printf '<code>8</code><text>Power</text></reservedEntry></reservedChannels></ppfInclude>\n'; } >"$out/panel_types/reserved_only"

# Application catalogues and version files: the shipped ones (the program
# only reads them), and a catalogue with an application of every part
# (presets, images, parameters with choices) and a window frame of each
# button place.
mkdir -p "$out/app_catalogue"
apps=$here/../../support-files/Q8Apps
cp "$apps/Q8Apps.xma" "$out/app_catalogue/shipped_catalogue"
cp "$apps/version.xma" "$out/app_catalogue/shipped_version"
{ printf '<?xml version="1.0" encoding="UTF-8"?>\n<StockRoom xmlns="urn:orvcorp:ravlin5:Q8Apps" version="14">'
  printf '<Apps xmlns=""><App name="Clock" appID="A1" packageName="com.orv.clock"><Info key="k">Shows the time</Info>'
  printf '<Window aspectFixed="1"><AspectRatioLimits minWidth="200" minHeight="100" maxWidth="1920" maxHeight="1080"/>'
  printf '<AspectRatios><AspectRatio percent="0.5" ratioWidth="16" ratioHeight="9"/>'
  printf '<AspectRatio percent="1" ratioWidth="4" ratioHeight="3"/></AspectRatios></Window>'
  printf '<Images><ThumbImage>thumb.png</ThumbImage><WindowImage>window.png</WindowImage></Images>'
  printf '<Parameters><Parameter name="Mode" eDataType="String" value="a" valueRequired="1" info="The mode" '
  printf 'fullName="Display mode"><StringValues><StringValue key="Auto">a</StringValue><StringValue>m</StringValue>'
  printf '</StringValues></Parameter><Parameter name="Seconds" eDataType="Boolean" value="true"/>'
  printf '<Parameter name="Offset" eDataType="Integer" value="-60"/></Parameters></App>'
  printf '<App name="Weather" appID="A2"><Info>Forecast</Info><Window aspectFixed="false">'
  printf '<AspectRatioLimits minWidth="1" minHeight="1"/></Window><Images/></App></Apps>'
  printf '<WindowFrames xmlns=""><WindowFrame eType="FloatResizeMove" edgeSize="4" barSize="20"><Buttons>'
  printf '<Button eLocation="Left" spacing="2" order="1"><ButtonImage>close.png</ButtonImage></Button>'
  printf '<Button eLocation="Right" spacing="0"><ButtonImage>min.png</ButtonImage></Button>'
  printf '<Button eLocation="Top" spacing="1"><ButtonImage>t.png</ButtonImage></Button>'
  printf '<Button eLocation="Bottom" spacing="1"><ButtonImage>b.png</ButtonImage></Button>'
  printf '<Button eLocation="Center" spacing="3"><ButtonImage>c.png</ButtonImage></Button></Buttons></WindowFrame>'
  printf '<WindowFrame eType="DockBottomFixedNonmove" edgeSize="0" barSize="12"/></WindowFrames></StockRoom>\n'; } \
  >"$out/app_catalogue/every_part"

# Controller-protocol packets and streams, from the communication tests'
# golden packets, and the same packets as the virtual controller takes them.
"$build/fuzz/hclp_seed_writer" "$out"

# IR code sets of the IR tests' generator as IRL and UFF images, and compressed patterns.
"$build/fuzz/ir_seed_writer" "$out"

# The legacy IR device's learn streams for generated code sets.
"$build/fuzz/ombus_seed_writer" "$out"

# Channel, level, string and command messages and a device's reports.
"$build/fuzz/device_message_seed_writer" "$out"

# Transfer manifests, version files and device listings, laid out from their
# formats, and saved-connection records through the record's writer.
"$build/fuzz/transfer_seed_writer" "$out"

# Small WAV and MP3 files written by libsndfile, each behind its name byte.
"$build/fuzz/sound_seed_writer" "$out"

# XModem transfers: good, resent, damaged and out-of-order frames, sends with their answers.
"$build/fuzz/xmodem_seed_writer" "$out"

for target in "$out"/*/; do
  printf '%-20s %3d seeds\n' "$(basename "$target")" "$(find "$target" -type f | wc -l)"
done
status=0
if [ -f "$build/fuzz/fuzz_targets.txt" ]; then
  while read -r target; do
    [ -z "$target" ] && continue
    if [ -z "$(find "$out/$target" -type f 2>/dev/null | head -1)" ]; then
      echo "make_seeds.sh: no seeds for the fuzz target $target" >&2
      status=1
    fi
  done <"$build/fuzz/fuzz_targets.txt"
fi
exit $status
