/*
 * Checks the command catalogue against fixed tables: which numbers have entries; the palette
 * buttons' controls, hints, panels, captions, handler stems and pixel positions; the help pages'
 * titles and cross-reference lines; the help-index menu tree; and the command traits. Expected
 * texts are written in UTF-8 and turned into CP1252 by Cp before comparing, because the catalogue
 * stores single-byte Western text. Flatten goes the other way, so that index failures print
 * readable text. Lookup by number and PaletteEntries are the two ways in, and the palette tests
 * check that both hand out the same entry objects.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "commands/catalogue.h"
#include "protocol/text_cp1252.h"

namespace ecf {
namespace {

// Converts an expected text written in UTF-8 in this source into the catalogue's CP1252 bytes, so
// the comparison is byte for byte.
std::string Cp(const char* utf8) { return Cp1252FromUtf8(utf8); }

// ---------------------------------------------------------------- lookups

TEST(CatalogueLookup, NumbersWithoutEntryGiveNothing) {
  // Covers zero, the two gaps inside 1..53, numbers just past the help pages, and the extremes of
  // int, including negatives, so that Lookup never treats an out-of-range number as an index.
  std::vector<int> absent = {0, 32, 37, 78, 79, 99, 100, 777, INT_MAX, -1, -53, INT_MIN};
  // 54 to 65 and 67 to 76 are the gaps around the two help-only pages 66 and 77.
  for (int n = 54; n <= 65; ++n) absent.push_back(n);
  for (int n = 67; n <= 76; ++n) absent.push_back(n);
  for (int n : absent) EXPECT_EQ(Lookup(n), nullptr) << n;
}

TEST(CatalogueLookup, EveryListedNumberHasItsOwnEntry) {
  std::vector<int> present = {66, 77};
  // 32 and 37 are the only numbers in 1..53 without an entry; the other 51, plus 66 and 77, must
  // each return an entry carrying its own number.
  for (int n = 1; n <= 53; ++n)
    if (n != 32 && n != 37) present.push_back(n);
  for (int n : present) {
    const CatalogueEntry* entry = Lookup(n);
    ASSERT_NE(entry, nullptr) << n;
    EXPECT_EQ(entry->number, n);
  }
}

TEST(CatalogueLookup, HelpOnlyPagesHaveTitleButNoButtonHintPanelOrCrossReference) {
  // The leading and trailing blanks are part of the stored titles and are compared exactly.
  const std::vector<std::pair<int, std::string>> pages = {{66, "Mensagens de ALERTA / ERRO do ECF "},
                                                          {77, " Formato das Respostas do ECF"}};
  for (const auto& [number, title] : pages) {
    const CatalogueEntry* entry = Lookup(number);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->helpTitle, title) << number;
    // The help-only pages must not appear on the palette, so every palette field is empty and they
    // carry no cross-reference line.
    EXPECT_FALSE(entry->OnPalette()) << number;
    EXPECT_EQ(entry->control, "") << number;
    EXPECT_EQ(entry->handlerStem, "") << number;
    EXPECT_EQ(entry->caption, "") << number;
    EXPECT_EQ(entry->hint, "") << number;
    EXPECT_EQ(entry->panel, "") << number;
    EXPECT_FALSE(entry->crossReference.has_value()) << number;
  }
}

TEST(CatalogueLookup, CapturePageOwnsTheCaptureTitleAndTheChequeCommandsHaveNone) {
  // 49, 51 and 52 are cheque commands without a page title of their own; the
  // capture's title sits on the capture button's number.
  for (int n : {49, 51, 52}) {
    const CatalogueEntry* entry = Lookup(n);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->helpTitle.has_value()) << n;
    EXPECT_FALSE(entry->crossReference.has_value()) << n;
  }
  // Entry 53 is the capture button ("TAVO"): it has a page title but no cross-reference line.
  const CatalogueEntry* capture = Lookup(53);
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->helpTitle, Cp("TAVO - Leitura em Meio Magnético"));
  EXPECT_FALSE(capture->crossReference.has_value());
}

TEST(CatalogueLookup, CommandsWithoutPanel) {
  // Only palette entries are checked. 66 and 77 are not on the palette, so their empty panels fall
  // outside this list.
  const std::set<int> withoutPanel = {5, 18, 21, 22, 23, 25, 26, 42, 43};
  for (const CatalogueEntry* entry : PaletteEntries()) {
    if (withoutPanel.count(entry->number)) {
      // Both HasPanel() and the panel name are checked, so that the flag and the name cannot
      // disagree.
      EXPECT_FALSE(entry->HasPanel()) << entry->number;
      EXPECT_EQ(entry->panel, "") << entry->number;
    } else {
      EXPECT_TRUE(entry->HasPanel()) << entry->number;
    }
  }
}

// ---------------------------------------------------------- texts, Table 1

struct PaletteRow {
  // Number of the catalogue entry the row describes.
  int number;
  // Object name of the palette button, kept with its mixed letter case (Esc, ESC, ESc, eSC), since
  // tests compare it exactly.
  const char* control;
  const char* hint;
  // Name of the panel the button shows; empty for the nine commands without one.
  const char* panel;  // "" when none
};

// Palette control, hint and panel of every button.
const std::vector<PaletteRow> kPaletteRows = {
    {1, "Esc01", "Registrar item vendido", "Panel01"},
    {2, "Esc02", "Desconto sobre item anterior", "Panel02"},
    {3, "Esc03", "Desconto sobre cupom", "Panel03"},
    {4, "Esc04", "Cancelar item vendido", "Panel04"},
    {5, "Esc05", "Cancelar cupom anterior", ""},
    {6, "ESC06", "Transferência entre formas de pagamento", "Panel06"},
    {7, "Esc07", "Somar em acumulador não fiscal", "Panel07"},
    {8, "Esc08", "Impressão de texto não fiscal", "Panel08"},
    {9, "Esc09", "Impressão de indicadores", "Panel09"},
    {10, "Esc10", "Totalizar Cupom", "Panel10"},
    {11, "Esc11", "Acréscimo", "Panel11"},
    {12, "Esc12", "Fechar cupom", "Panel12"},
    {13, "Esc13", "Leitura X", "Panel13"},
    {14, "Esc14", "Redução Z", "Panel14"},
    {15, "Esc15", "Leitura da MF por redução", "Panel15"},
    {16, "Esc16", "Leitura da MF por Data", "Panel16"},
    {17, "Esc17", "Abrir cupom fiscal", "Panel17"},
    {18, "Esc18", "Leitura de parâmetros", ""},
    {19, "Esc19", "Abrir Comprovante Não Fiscal", "Panel19"},
    {20, "Esc20", "Autenticação", "Panel20"},
    {21, "Esc21", "Abrir gaveta", ""},
    {22, "Esc22", "Status da gaveta", ""},
    {23, "Esc23", "Status da impressora", ""},
    {24, "Esc24", "Impressão de cheque", "Panel24"},
    {25, "Esc25", "Fecha folha solta", ""},
    {26, "Esc26", "Repete autenticação", ""},
    {27, "Esc27", "Leitura de Totais", "Panel27"},
    {28, "Esc28", "Status de transação", "Panel28"},
    {29, "Esc29", "Leitura de Tabelas", "Panel29"},
    {30, "Esc30", "Programar parâmetros de venda", "Panel30"},
    {31, "ESc31", "Programar cabeçalho", "Panel31"},
    {33, "Esc33", "Programar tabela de taxas", "Panel33"},
    {34, "Esc34", "Programar Dados Cadastrais", "Panel34"},
    {35, "Esc35", "Programar relógio", "Panel35"},
    {36, "eSC36", "Programar relógio", "Panel36"},
    {38, "Esc38", "Programar legenda de operação não fiscal", "Panel38"},
    {39, "Esc39", "Programar legenda de modalidade de pagamento", "Panel39"},
    {40, "Esc40", "Logotipo do Logista", "Panel40"},
    {41, "Esc41", "Confirmar comando / Interromper leitura", "Panel41"},
    {42, "Esc42", "Abrir gaveta acoplada ao ECF", ""},
    {43, "Esc43", "Status da gaveta acoplada ao ECF", ""},
    {44, "Esc44", "Altera dados do cheque", "Panel44"},
    {45, "Esc45", "Altera formato do cheque", "Panel45"},
    {46, "Esc46", "Leitura do formato do cheque", "Panel46"},
    {47, "Esc47", "Programar legenda não fiscal", "Panel47"},
    {48, "ESC48", "Limpar a Tabela de cheques", "Panel48"},
    {49, "ESC49", "Leitura do CMC7", "Panel49"},
    {50, "Esc50", "Parâmetros não fiscais", "Panel50"},
    {51, "ESC51", "Leitura do CMC7 e impressão do cheque", "Panel51"},
    {52, "ESC52", "Ajuste do comprimento do cheque", "Panel52"},
    {53, "TAVO", "Captura da Leitura em Meio Magnético", "PanelTavo"},
};

TEST(CatalogueTexts, PaletteControlsHintsAndPanels) {
  for (const PaletteRow& row : kPaletteRows) {
    const CatalogueEntry* entry = Lookup(row.number);
    ASSERT_NE(entry, nullptr) << row.number;
    EXPECT_EQ(entry->control, row.control) << row.number;
    // The hint literal is UTF-8 in this source, so it goes through Cp before being compared with
    // the stored CP1252 text.
    EXPECT_EQ(entry->hint, Cp(row.hint)) << row.number;
    EXPECT_EQ(entry->panel, row.panel) << row.number;
  }
}

TEST(CatalogueTexts, CaptionsAndHandlerStems) {
  for (const PaletteRow& row : kPaletteRows) {
    const CatalogueEntry* entry = Lookup(row.number);
    ASSERT_NE(entry, nullptr) << row.number;
    // Pads to two digits: 7 gives "07" and the caption "Esc.07"; 41 gives "41" and "Esc.41". 53
    // alone uses "TAVO".
    const std::string digits = std::string(row.number < 10 ? "0" : "") + std::to_string(row.number);
    EXPECT_EQ(entry->caption, row.number == 53 ? std::string("TAVO") : "Esc." + digits) << row.number;
    // Handlers follow the control name, except for the two mixed-case buttons.
    const std::string stem = row.number == 31 ? "Esc31" : row.number == 36 ? "Esc36" : row.control;
    EXPECT_EQ(entry->handlerStem, stem) << row.number;
  }
}

TEST(CatalogueTexts, StoredInCp1252) {
  // Accented letters are single bytes of the Western code page, not UTF-8 pairs.
  EXPECT_EQ(Lookup(11)->hint, "Acr\xE9scimo");
  EXPECT_EQ(Lookup(14)->hint, "Redu\xE7\xE3o Z");
  EXPECT_EQ(Lookup(1)->crossReference.value(),
            "VER TAMB\xC9M: Esc.17, Esc.10, Esc.12, Esc.02, Esc.03, Esc.04, Esc.05 ");
  EXPECT_EQ(Lookup(53)->helpTitle.value(), "TAVO - Leitura em Meio Magn\xE9tico");
  // 35 and 36 share one hint, while their help titles differ.
  EXPECT_EQ(Lookup(35)->hint, Lookup(36)->hint);
}

// ---------------------------------------------------------- texts, Table 2

struct HelpRow {
  int number;
  const char* title;  // nullptr: none
  const char* crossReference;
};

// The help title and cross-reference line per number. nullptr means the entry has neither; 53 has
// only a title, and the cheque commands 49, 51 and 52 have neither.
const std::vector<HelpRow> kHelpRows = {
    {1, "ESC.01 - Registrar item vendido", "VER TAMBÉM: Esc.17, Esc.10, Esc.12, Esc.02, Esc.03, Esc.04, Esc.05 "},
    {2, "ESC.02 - Desconto sobre item anterior", "VER TAMBÉM: Esc.01, Esc.03"},
    {3, "ESC.03 - Desconto sobre cupom", "VER TAMBÉM: Esc.01, Esc.02"},
    {4, "ESC.04 - Cancelar item vendido", "VER TAMBÉM: Esc.01, Esc.03, Esc.05, Esc.10, Esc.11"},
    {5, "ESC.05 - Cancelar cupom anterior", "VER TAMBÉM: Esc.04"},
    {6, "ESC.06 - Tranferência entre formas de pagamento ", "VER TAMBÉM: Esc.10"},
    {7, "ESC.07 - Somar em acumulador não fiscal ", "VER TAMBÉM: Esc.19, Esc.07, Esc.12, Esc.38, Esc.47"},
    {8, "ESC.08 - Impressão de texto não fiscal ", "VER TAMBÉM: Esc.07, Esc.12, Esc.19 , Esc.13, Esc.14"},
    {9, "ESC.09 - Impressão de indicadores ", "VER TAMBÉM: Esc.06, Esc.17, Esc.19"},
    {10, "ESC.10 - Totalizar cupom ", "VER TAMBÉM:  Esc.03, Esc.05, Esc.07, Esc.11, Esc.12, Esc.20"},
    {11, "ESC.11 - Acréscimo", "VER TAMBÉM:  Esc.10, Esc.12, Esc.33"},
    {12, "ESC.12 - Fechar Cupom ", "VER TAMBÉM:  Esc.17, Esc.19, Esc.30"},
    {13, "ESC.13 - Leitura X", "VER TAMBÉM: Esc.08, Esc.12, Esc.14 "},
    {14, "ESC.14 - Redução Z", "VER TAMBÉM: Esc.08, Esc.12, Esc.14 "},
    {15, "ESC.15 - Leitura da Memória Fiscal por Redução", "VER TAMBÉM: Esc.16, Esc.41"},
    {16, "ESC.16 - Leitura da Memória Fiscal por Data", "VER TAMBÉM: Esc.15, Esc.41"},
    {17, "ESC.17 - Abrir cupom fiscal", "VER TAMBÉM: Esc.01, Esc.10, Esc.12"},
    {18, "ESC.18 - Imprimir Parâmetros do ECF", "VER TAMBÉM: Esc.30, Esc.31, Esc.33, Esc.35, Esc.38, Esc.39"},
    {19, "ESC.19 - Abrir Comprovante ", "VER TAMBÉM: Esc.12"},
    {20, "ESC.20 - Autenticação", "VER TAMBÉM: Esc.26, Esc.30, Esc.40"},
    {21, "ESC.21 - Abrir gaveta", "VER TAMBÉM: Esc.22, Esc.42, Esc.43"},
    {22, "ESC.22 - Status da gaveta", "VER TAMBÉM: Esc.22, Esc.42, Esc.43"},
    {23, "ESC.23 - Status da impressora", "VER TAMBÉM: Esc.28"},
    {24, "ESC.24 - Impressão de cheque", "VER TAMBÉM: Esc.44, Esc.45, Esc.46, Esc.48"},
    {25, "ESC.25 - Fechar impressão de folha solta", "VER TAMBÉM: Esc.20, Esc.24"},
    {26, "ESC.26 - Repete autenticação", "VER TAMBÉM: Esc.20, Esc.25"},
    {27, "ESC.27 - Leitura de Totais", "VER TAMBÉM: Esc.29, Esc.28"},
    {28, "ESC.28 - Status da Transação", "VER TAMBÉM: Esc.23, Esc.29, Esc.28"},
    {29, "ESC.29 - Leitura de Tabelas", "VER TAMBÉM: Esc.23, Esc.29, Esc.28"},
    {30, "ESC.30 - Programar parâmetros de venda", "VER TAMBÉM: Esc.31, Esc.33, Esc.39, Esc.38"},
    {31, "ESC.31 - Programar cabeçalho", "VER TAMBÉM: Esc.31, Esc.33, Esc.39, Esc.38"},
    {33, "ESC.33 - Programar tabela de taxas", "VER TAMBÉM: Esc.01"},
    {34, "ESC.34 - Programar Dados Cadastrais", "VER TAMBÉM: Esc.41"},
    {35, "ESC.35 - Programar Relógio", "VER TAMBÉM: Esc.36"},
    {36, "ESC.36 - Programar Horário de Verão ", "VER TAMBÉM: Esc.35"},
    {38, "ESC.38 - Programar legenda de operação não fiscal", "VER TAMBÉM: Esc.07, Esc.47"},
    {39, "ESC.39 - Programar legenda de modalidade de pagamento", "VER TAMBÉM: Esc.10"},
    {40, "ESC.40 - Logotipo do lojista", "VER TAMBÉM: Esc.20"},
    {41, "ESC.41 - Confirmar comando / Interromper Leitura", "VER TAMBÉM: Esc.15, Esc.16, Esc.34, Esc.50"},
    {42, "ESC.42 - Abrir gaveta acoplada ao ECF", "VER TAMBÉM: Esc.21, Esc.22, Esc.43"},
    {43, "ESC.43 - Status da gaveta acoplada ao ECF", "VER TAMBÉM: Esc.21, Esc.22, Esc.42"},
    {44, "ESC.44 - Alterar dados do cheque", "VER TAMBÉM: Esc.24, Esc.25, Esc.45, Esc.46, Esc.48"},
    {45, "ESC.45 - Altera formato do cheque", "VER TAMBÉM: Esc.24, Esc.25, Esc.44, Esc.46, Esc.48"},
    {46, "ESC.46 - Leitura do formato do cheque", "VER TAMBÉM: Esc.24, Esc.25, Esc.44, Esc.45, Esc.48"},
    {47, "ESC.47 - Programar Legenda não fiscal", "VER TAMBÉM: Esc.07, Esc.38"},
    {48, "ESC.48 - Limpar a tabela de cheques", "VER TAMBÉM: Esc24, Esc.44, Esc.45, Esc.46"},
    {49, nullptr, nullptr},
    {50, "ESC.50 - Parâmetros não fiscais", "VER TAMBÉM: Esc.20, Esc.41"},
    {51, nullptr, nullptr},
    {52, nullptr, nullptr},
    {53, "TAVO - Leitura em Meio Magnético", nullptr},
    {66, "Mensagens de ALERTA / ERRO do ECF ", nullptr},
    {77, " Formato das Respostas do ECF", nullptr},
};

TEST(CatalogueTexts, HelpTitlesAndCrossReferences) {
  for (const HelpRow& row : kHelpRows) {
    const CatalogueEntry* entry = Lookup(row.number);
    ASSERT_NE(entry, nullptr) << row.number;
    // A missing title must be an empty optional, not an empty string.
    if (row.title == nullptr)
      EXPECT_FALSE(entry->helpTitle.has_value()) << row.number;
    else
      EXPECT_EQ(entry->helpTitle, Cp(row.title)) << row.number;
    if (row.crossReference == nullptr)
      EXPECT_FALSE(entry->crossReference.has_value()) << row.number;
    else
      EXPECT_EQ(entry->crossReference, Cp(row.crossReference)) << row.number;
  }
}

// The odd blanks, checked as properties so that a slip in one full text
// above does not hide one here.
TEST(CatalogueTexts, OddBlanksAndSpellings) {
  // Each of these titles ends in exactly one blank: the last character is a blank and the one
  // before it is not.
  for (int n : {6, 7, 8, 9, 10, 12, 19, 36, 66}) {
    const std::string& title = Lookup(n)->helpTitle.value();
    EXPECT_EQ(title.back(), ' ') << n;
    EXPECT_NE(title[title.size() - 2], ' ') << n;
  }
  // Title 77 starts with a blank instead.
  EXPECT_EQ(Lookup(77)->helpTitle.value().substr(0, 2), " F");
  for (int n : {1, 13, 14}) {
    const std::string& line = Lookup(n)->crossReference.value();
    EXPECT_EQ(line.back(), ' ') << n;
  }
  // The prefix is compared in CP1252, because its accented letter is stored as one byte.
  const std::string prefix = Cp("VER TAMBÉM:");
  // The loop ends at 50 because 51 to 53 have no cross-reference line; entries absent from the
  // catalogue, and entries without a line, are skipped.
  for (int n = 1; n <= 50; ++n) {
    const CatalogueEntry* entry = Lookup(n);
    if (entry == nullptr || !entry->crossReference) continue;
    const std::string& line = entry->crossReference.value();
    ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << n;
    // Only 10, 11 and 12 have two blanks after the colon. Example: entry 10's line continues "
    // Esc.03", so the three characters after the prefix are "  E".
    const bool twoBlanks = n == 10 || n == 11 || n == 12;
    EXPECT_EQ(line.substr(prefix.size(), twoBlanks ? 3 : 2), twoBlanks ? "  E" : " E") << n;
  }
  // Spacing and spellings pinned as the catalogue holds them; the hint and the help title of 40
  // spell the same word differently.
  EXPECT_NE(Lookup(8)->crossReference.value().find("Esc.19 , Esc.13"), std::string::npos);
  EXPECT_NE(Lookup(48)->crossReference.value().find(": Esc24, "), std::string::npos);
  EXPECT_NE(Lookup(6)->helpTitle.value().find("Tranfer"), std::string::npos);
  EXPECT_NE(Lookup(40)->hint.find("Logista"), std::string::npos);
  EXPECT_NE(Lookup(40)->helpTitle.value().find("lojista"), std::string::npos);
  // Pairs that share one line, so the second names its own number.
  for (auto [a, b] : std::vector<std::pair<int, int>>{{13, 14}, {21, 22}, {28, 29}, {30, 31}, {6, 39}})
    EXPECT_EQ(Lookup(a)->crossReference, Lookup(b)->crossReference) << a << "/" << b;
}

// ------------------------------------------------------------------ palette

TEST(CataloguePalette, AscendingOrderSkippingThirtyTwoAndThirtySeven) {
  // Expected palette order: 1 to 53 ascending, without 32 and 37, which gives 51 numbers.
  std::vector<int> expected;
  for (int n = 1; n <= 53; ++n)
    if (n != 32 && n != 37) expected.push_back(n);
  std::vector<int> actual;
  for (const CatalogueEntry* entry : PaletteEntries()) {
    ASSERT_NE(entry, nullptr);
    // The palette hands out the same entry objects that Lookup returns, so the two views cannot
    // drift apart.
    EXPECT_EQ(entry, Lookup(entry->number)) << entry->number;
    actual.push_back(entry->number);
  }
  EXPECT_EQ(actual, expected);
}

TEST(CataloguePalette, GridPositions) {
  const int lefts[10] = {12, 68, 124, 180, 236, 291, 344, 400, 454, 508};
  const int tops[5] = {3, 31, 59, 87, 115};
  // Five rows of ten buttons. Because 32 and 37 are skipped, the fourth row starts at 31 and the
  // fifth at 43; 53 sits outside the grid.
  const int grid[5][10] = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                           {11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
                           {21, 22, 23, 24, 25, 26, 27, 28, 29, 30},
                           {31, 33, 34, 35, 36, 38, 39, 40, 41, 42},
                           {43, 44, 45, 46, 47, 48, 49, 50, 51, 52}};
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 10; ++column) {
      const int n = grid[row][column];
      const CatalogueEntry* entry = Lookup(n);
      ASSERT_NE(entry, nullptr) << n;
      int left = lefts[column], top = tops[row];
      // 51 and 52 sit one or two pixels off their grid cell, which the check keeps exactly.
      if (n == 51) left = 453, top = 114;
      if (n == 52) left = 507, top = 113;
      EXPECT_EQ(entry->left, left) << n;
      EXPECT_EQ(entry->top, top) << n;
    }
  // 53 stands in an eleventh column, in the fifth row.
  EXPECT_EQ(Lookup(53)->left, 565);
  EXPECT_EQ(Lookup(53)->top, 115);
  EXPECT_EQ(kPaletteButtonWidth, 53);
  EXPECT_EQ(kPaletteButtonHeight, 26);
}

TEST(CataloguePalette, ButtonsFitTheRegionAndNeverOverlap) {
  const auto& palette = PaletteEntries();
  for (const CatalogueEntry* entry : palette) {
    EXPECT_GT(entry->left, 0) << entry->number;
    EXPECT_GT(entry->top, 0) << entry->number;
    // The region is 627 pixels wide and 145 tall. Example: 53 spans 565 + 53 = 618 horizontally
    // and 115 + 26 = 141 vertically, both inside.
    EXPECT_LE(entry->left + kPaletteButtonWidth, 627) << entry->number;
    EXPECT_LE(entry->top + kPaletteButtonHeight, 145) << entry->number;
  }
  for (std::size_t i = 0; i < palette.size(); ++i)
    for (std::size_t j = i + 1; j < palette.size(); ++j) {
      const CatalogueEntry& a = *palette[i];
      const CatalogueEntry& b = *palette[j];
      // Two rectangles are apart when one lies wholly left, right, above or below the other.
      // Touching edges count as apart: columns at 12 and 68 leave 12 + 53 = 65, which is at most
      // 68.
      const bool apart = a.left + kPaletteButtonWidth <= b.left || b.left + kPaletteButtonWidth <= a.left ||
                         a.top + kPaletteButtonHeight <= b.top || b.top + kPaletteButtonHeight <= a.top;
      EXPECT_TRUE(apart) << a.number << " overlaps " << b.number;
    }
}

// --------------------------------------------------------------- help index

// One line per menu item, "group > subgroup > caption = number", in UTF-8
// so that a failure reads plainly.
void Flatten(const std::vector<HelpIndexNode>& nodes, const std::string& path, std::vector<std::string>& out) {
  for (const HelpIndexNode& node : nodes) {
    // Each caption is converted back to UTF-8 and prefixed with its parents' path.
    const std::string caption = path + Utf8FromCp1252(node.caption);
    switch (node.kind) {
      case HelpIndexKind::Group:
        // A group emits its own line ending in " >" before its children, so both empty and missing
        // groups show in the list.
        out.push_back(caption + " >");
        Flatten(node.children, caption + " > ", out);
        break;
      case HelpIndexKind::Separator: out.push_back(caption); break;
      case HelpIndexKind::Page: out.push_back(caption + " = " + std::to_string(node.number)); break;
      // Text-size items show whether they start checked, as "[x]" or "[ ]".
      case HelpIndexKind::TextSize: out.push_back(caption + (node.checkedAtStart ? " [x]" : " [ ]")); break;
    }
  }
}

// Walks the whole tree depth first, children after their parent, so page items under groups at any
// depth are collected in menu order.
void CollectPages(const std::vector<HelpIndexNode>& nodes, std::vector<const HelpIndexNode*>& out) {
  for (const HelpIndexNode& node : nodes) {
    if (node.kind == HelpIndexKind::Page) out.push_back(&node);
    CollectPages(node.children, out);
  }
}

TEST(CatalogueHelpIndex, ItemsTopToBottom) {
  const std::vector<std::string> expected = {
      "Comandos de Programação >",
      "Comandos de Programação > Esc.30 - Parâmetros de Venda = 30",
      "Comandos de Programação > Esc.31 - Programação do Cabeçalho = 31",
      "Comandos de Programação > Esc.33 - Tabelas de Taxas = 33",
      "Comandos de Programação > Esc.34 - Dados Cadastrais (Técnico) = 34",
      "Comandos de Programação > Esc.35 - Relógio = 35",
      "Comandos de Programação > Esc.36 - Horário de Verão = 36",
      "Comandos de Programação > Esc.38 - Legenda de Operação Não Fiscal = 38",
      "Comandos de Programação > Esc.39 - Legenda de Modalidade de Pagamento = 39",
      "Comandos de Programação > Esc.41 - Confirma Comando/Interromper Leituras = 41",
      "Comandos de Programação > Esc.47 - Legenda Não Fiscal = 47",
      "-",
      "Comandos Cupom Fiscal >",
      "Comandos Cupom Fiscal > Esc.01 - Registrar item vendido = 1",
      "Comandos Cupom Fiscal > Esc.02 - Desconto sobre item anterior = 2",
      "Comandos Cupom Fiscal > Esc.03 - Desconto sobre Cupom = 3",
      "Comandos Cupom Fiscal > Esc.04 - Cancelar item vendido = 4",
      "Comandos Cupom Fiscal > Esc.05 - Cancelar cupom anterior = 5",
      "Comandos Cupom Fiscal > Esc.09 - Impressão de Indicadores = 9",
      "Comandos Cupom Fiscal > Esc.10 - Totalizar cupom = 10",
      "Comandos Cupom Fiscal > Esc.11 - Acréscimo = 11",
      "Comandos Cupom Fiscal > Esc.12 - Fechar Cupom = 12",
      "Comandos Cupom Fiscal > Esc.17 - Abrir Cupom Fiscal = 17",
      "Comandos Cupom Fiscal > Esc.20 - Autenticação = 20",
      "Comandos Cupom Fiscal > Esc.26 - Repete autenticação = 26",
      "Comandos Comprovante Não Fiscal >",
      "Comandos Comprovante Não Fiscal > Comprovante Vinculado >",
      "Comandos Comprovante Não Fiscal > Comprovante Vinculado > Esc.08 - Impressão de Texto não fiscal = 8",
      "Comandos Comprovante Não Fiscal > Comprovante Vinculado > Esc.12 - Fechar Cupom = 12",
      "Comandos Comprovante Não Fiscal > Comprovante Vinculado > Esc.19 - Abrir Comprovante Não Fiscal = 19",
      "Comandos Comprovante Não Fiscal > Comprovante Vinculado > Esc.20 - Autenticação = 20",
      "Comandos Comprovante Não Fiscal > Comprovante Vinculado > Esc.26 - Repete autenticação = 26",
      "Comandos Comprovante Não Fiscal > Comprovante Não Vinculado >",
      "Comandos Comprovante Não Fiscal > Comprovante Não Vinculado > Esc.07 - Somar em acumulador não fiscal = 7",
      "Comandos Comprovante Não Fiscal > Comprovante Não Vinculado > Esc.09 - Impressão de Indicadores = 9",
      "Comandos Comprovante Não Fiscal > Comprovante Não Vinculado > Esc.10 - Totalizar Comprovante = 10",
      "Comandos Comprovante Não Fiscal > Comprovante Não Vinculado > Esc.12 - Fechar Cupom = 12",
      "Comandos Comprovante Não Fiscal > Comprovante Não Vinculado > Esc.19 - Abrir Comprovante Não Fiscal = 19",
      "Comandos Comprovante Não Fiscal > Comprovante Não Vinculado > Esc.20 - Autenticação = 20",
      "Comandos Comprovante Não Fiscal > Comprovante Não Vinculado > Esc.26 - Repete autenticação = 26",
      "-",
      "Relatório Gerencial >",
      "Relatório Gerencial > Esc.08 - Impressão de Texto Não Fiscal = 8",
      "Relatório Gerencial > Esc.12 - Fechar Cupom = 12",
      "Relatório Gerencial > Esc.13 - Leitura X = 13",
      "Relatório Gerencial > Esc.14 - Redução  Z = 14",
      "Comandos de Leituras >",
      "Comandos de Leituras > Esc.15 - Leitura da MF por faixa de redução = 15",
      "Comandos de Leituras > Esc.16 - Leitura da MF por faixa de data = 16",
      "Comandos de Leituras > Esc.18 - Leitura dos parâmetros do ECF = 18",
      "Comandos de Leituras > Esc.41 - Confirma Comando/Interromper Leituras = 41",
      "Comandos de Status >",
      "Comandos de Status > Esc.23 - Status da Impressora = 23",
      "Comandos de Status > Esc.27 - Leitura de Totais = 27",
      "Comandos de Status > Esc.28 - Status da Transação = 28",
      "Comandos de Status > Esc.29 -Leitura de Tabelas = 29",
      "Comandos de Status > Esc.46 - Leitura do formato do cheque = 46",
      "Comandos de Cheque >",
      "Comandos de Cheque > Esc.24 - Impressão de Cheques = 24",
      "Comandos de Cheque > Esc.25 - Fechar Impressão Folha Solta = 25",
      "Comandos de Cheque > Esc.44 - Altera dados do cheque = 44",
      "Comandos de Cheque > Esc.45 - Altera formato do cheque = 45",
      "Comandos de Cheque > Esc.46 - Leitura do formato do cheque = 46",
      "Comandos de Cheque > ESC.48 - Limpar a tabela de cheques = 48",
      "Status da Gaveta >",
      "Status da Gaveta > Esc.21 - Abrir Gaveta = 21",
      "Status da Gaveta > Esc.22 - Status da Gaveta = 22",
      "Status da Gaveta > Esc.42 - Abrir Gaveta acoplada ao ECF = 42",
      "Status da Gaveta > Esc.43 - Status Gaveta acoplada ao ECF = 43",
      "Outros Comandos >",
      "Outros Comandos > Esc.40 - Logotipo do Logista = 40",
      "Outros Comandos > Esc.50 - Parâmetros não fiscais = 50",
      "Outros Comandos > Esc.06 - Tranferência entre formas de pagamento = 6",
      "-",
      "Mensagens de Erro = 66",
      "Respostas do ECF = 77",
      "-",
      "Configuração da Ajuda >",
      "Configuração da Ajuda > Pequeno [x]",
      "Configuração da Ajuda > Médio [ ]",
      "Configuração da Ajuda > Grande [ ]",
  };
  std::vector<std::string> actual;
  // The tree is flattened from the root with an empty path.
  Flatten(AjudaTotal(), "", actual);
  // Sizes are compared first, so a missing or extra item fails as a count instead of as a shifted
  // series of mismatches.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "item " << i;
}

TEST(CatalogueHelpIndex, CaptionsWithOddBlanksKeepThem) {
  std::vector<const HelpIndexNode*> pages;
  CollectPages(AjudaTotal(), pages);
  // Returns the caption of the first page item with that number; a number that several items open,
  // such as 12, yields the first one. An unknown number gives an empty string.
  auto caption = [&](int number) {
    for (const HelpIndexNode* page : pages)
      if (page->number == number) return page->caption;
    return std::string();
  };
  // Two blanks before "Z" are kept, and the accented caption is compared in CP1252.
  EXPECT_EQ(caption(14), Cp("Esc.14 - Redução  Z"));
  EXPECT_EQ(caption(29), "Esc.29 -Leitura de Tabelas");
  EXPECT_EQ(caption(48), "ESC.48 - Limpar a tabela de cheques");
}

TEST(CatalogueHelpIndex, EveryPageItemOpensTheNumberItsCaptionNames) {
  std::vector<const HelpIndexNode*> pages;
  CollectPages(AjudaTotal(), pages);
  ASSERT_FALSE(pages.empty());
  for (const HelpIndexNode* page : pages) {
    const std::string& caption = page->caption;
    // 66 and 77 are titled in words, not with a command number, so they are left out of this
    // check.
    if (page->number == 66 || page->number == 77) continue;
    // At least six characters are needed for the prefix and the two digits read below.
    ASSERT_GE(caption.size(), 6u) << caption;
    const std::string head = caption.substr(0, 4);
    EXPECT_TRUE(head == "Esc." || head == "ESC.") << caption;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(caption[4])) &&
                std::isdigit(static_cast<unsigned char>(caption[5])))
        << caption;
    // atoi drops the leading zero: "08" gives 8, which must equal the number the item opens.
    EXPECT_EQ(std::atoi(caption.substr(4, 2).c_str()), page->number) << caption;
  }
}

TEST(CatalogueHelpIndex, EveryPageItemHasATitledPageAndNoneOpensTheUntitledOnes) {
  std::vector<const HelpIndexNode*> pages;
  CollectPages(AjudaTotal(), pages);
  std::set<int> opened;
  for (const HelpIndexNode* page : pages) {
    opened.insert(page->number);
    const CatalogueEntry* entry = Lookup(page->number);
    ASSERT_NE(entry, nullptr) << page->number;
    EXPECT_TRUE(entry->helpTitle.has_value()) << page->number;
  }
  // The cheque commands have no title, and 53's titled page is reached only from its palette
  // button, never from the index.
  for (int n : {49, 51, 52, 53}) EXPECT_EQ(opened.count(n), 0u) << n;
  // The drawer pages are reachable, each from its own item.
  for (int n : {21, 22, 66, 77}) EXPECT_EQ(opened.count(n), 1u) << n;
}

TEST(CatalogueHelpIndex, SeparatorsAndTextSizes) {
  const auto& top = AjudaTotal();
  std::vector<std::size_t> separators;
  for (std::size_t i = 0; i < top.size(); ++i)
    if (top[i].kind == HelpIndexKind::Separator) {
      separators.push_back(i);
      EXPECT_EQ(top[i].caption, "-");
      EXPECT_TRUE(top[i].children.empty());
    }
  // Top-level positions of the four separators; the Esc commands sit in groups between them, and
  // the help-only pages and the text-size group come after.
  EXPECT_EQ(separators, (std::vector<std::size_t>{1, 4, 11, 14}));

  // The text-size group must be the last top-level item and hold exactly three choices.
  const HelpIndexNode& sizes = top.back();
  ASSERT_EQ(sizes.kind, HelpIndexKind::Group);
  ASSERT_EQ(sizes.children.size(), 3u);
  const HelpTextSize expectedSize[3] = {HelpTextSize::Pequeno, HelpTextSize::Medio, HelpTextSize::Grande};
  // Object names are kept exactly as stored.
  const char* expectedName[3] = {"Pequeno1", "Mdio1", "Grande1"};
  int checked = 0;
  for (int i = 0; i < 3; ++i) {
    const HelpIndexNode& item = sizes.children[static_cast<std::size_t>(i)];
    EXPECT_EQ(item.kind, HelpIndexKind::TextSize);
    EXPECT_EQ(item.size, expectedSize[i]);
    EXPECT_EQ(item.objectName, expectedName[i]);
    checked += item.checkedAtStart ? 1 : 0;
  }
  // Exactly one size starts checked, and the flattened list above shows that it is the first.
  EXPECT_EQ(checked, 1);
  // The literal is split after the escape because a hex escape takes every following hex digit,
  // and "d" would otherwise join it.
  EXPECT_EQ(sizes.children[1].caption,
            "M\xE9"
            "dio");
}

}  // namespace
}  // namespace ecf

namespace ecf {
namespace {

// The commands' traits, from the catalogue's rows: what "&Cancela"
// interrupts, which buttons keep their cursor, the captured reading, and
// what changes the printer's fiscal state (a Z reduction, a closing, the
// programming) against what only reads or prints.
TEST(CatalogueTraits, EachListAsTheBenchAndTheToolsAskIt) {
  // Scans 0 to 77, so numbers without an entry are asked too and must report no trait.
  auto numbersWith = [](CommandTrait trait) {
    std::vector<int> numbers;
    for (int n = 0; n <= 77; ++n)
      if (HasTrait(n, trait)) numbers.push_back(n);
    return numbers;
  };
  // Exact lists: adding or removing a command with any of these three traits fails here.
  EXPECT_EQ(numbersWith(kInterruptsOnCancel), (std::vector<int>{15, 16, 51}));
  EXPECT_EQ(numbersWith(kKeepsOwnCursor), (std::vector<int>{6, 48, 49, 51, 52, 53}));
  EXPECT_EQ(numbersWith(kCapturedReading), (std::vector<int>{53}));
  // Fiscal-state changes are only spot-checked, each number on its own.
  for (int fiscal : {1, 5, 10, 12, 14, 17, 30, 33, 35, 48})
    EXPECT_TRUE(HasTrait(fiscal, kChangesFiscalState)) << fiscal;
  // 99 has no entry and must still report no fiscal-state change.
  for (int reading : {13, 15, 16, 18, 21, 22, 23, 27, 28, 29, 46, 53, 66, 77, 99})
    EXPECT_FALSE(HasTrait(reading, kChangesFiscalState)) << reading;
}

}  // namespace
}  // namespace ecf
