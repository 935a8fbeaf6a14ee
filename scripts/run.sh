#!/usr/bin/env bash
# Builds and runs the main job. Until the bench window lands this shows
# ecfctl compose on the worked example of a sale.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
./build/tools/ecfctl compose 01 EdCodigo=123 EdQtde=2 @EdQtde EdUnitario=123456 @EdUnitario \
  EdDescricao=CAFE EdTributacao=T01 | cat -v
