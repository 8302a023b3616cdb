#!/usr/bin/env bash
# Makes the README's pictures again: renders the category list and the category editor headless
# (the screen tests save them) and keeps a small copy of five of them under docs/: three in
# Portuguese, the list and the editor in Spanish.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build build -j2 --target categories_tests
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
QT_QPA_PLATFORM=offscreen NAVIR_SCREENSHOT_DIR="$shots" NAVIR_SCREENSHOT_WIDTH=900 \
  ./build/bin/categories_tests --gtest_filter='*EveryTabRendersForNewAndExisting/sqlite:*ResumoTest.ShowsTheCodesOfAFolderAndTranslatesOne/sqlite:*IdiomaTest.SpanishAndEnglishLeaveNoPortuguese/sqlite:*CopiaTest.ACopiaGravadaRepeteACategoriaEAsListas/sqlite:*HistoricoTelaTest.*/sqlite' >/dev/null
mkdir -p docs
cp "$shots/lista_sqlite.png" docs/categorias-lista.png
cp "$shots/editor_novo_1_sqlite.png" docs/categoria-editor-geral.png
cp "$shots/editor_existente_2_sqlite.png" docs/categoria-editor-opcoes.png
cp "$shots/lista_es.png" docs/categorias-lista-es.png
cp "$shots/editor_es.png" docs/categoria-editor-geral-es.png
cp "$shots/editor_copia_sqlite.png" docs/categoria-editor-copia.png
cp "$shots/historico_sqlite.png" docs/categoria-historico.png
# the NF-e preview of the test file with IBS/CBS groups, under a virtual X display where there is one
if command -v xvfb-run >/dev/null; then
  NAVIR_SCREENSHOT_DIR="$shots" xvfb-run -a -s "-screen 0 1400x900x24" env -u QT_QPA_PLATFORM \
    ./build/bin/categories_tests --gtest_filter='*PreviewShowsEachItemsClassificationAndTheCredit/sqlite' >/dev/null
else
  QT_QPA_PLATFORM=offscreen NAVIR_SCREENSHOT_DIR="$shots" \
    ./build/bin/categories_tests --gtest_filter='*PreviewShowsEachItemsClassificationAndTheCredit/sqlite' >/dev/null
fi
cp "$shots/previa_nfe_ibscbs_sqlite.png" docs/previa-nfe-ibscbs.png
cp "$shots/resumo_nfe.png" docs/resumo-nfe.png
# the received NF-e after a fetch from the distribution stand-in
QT_QPA_PLATFORM=offscreen NAVIR_SCREENSHOT_DIR="$shots" NAVIR_SCREENSHOT_WIDTH=1000 \
  ./build/bin/categories_tests --gtest_filter='*NFeRecebidasTest.FetchListsTheDocumentsAndKeepsTheHour/sqlite' >/dev/null
cp "$shots/nfe_recebidas_sqlite.png" docs/nfe-recebidas.png
ls -l docs/*.png
