#!/usr/bin/env bash
# Renders talonex.svg into the hicolor PNG sizes committed beside it.
# Needs rsvg-convert (Debian package librsvg2-bin); run after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" talonex.svg --output "talonex-$size.png"
done
