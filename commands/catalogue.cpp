/*
 * Builds a command catalogue once, from a UTF-8 table, and serves it through lookups by number,
 * the palette list and the help index. Build turns each Row into a CatalogueEntry with cp1252
 * texts, then gives each entry a slot in a number-indexed array and, for palette entries, a grid
 * position. The catalogue, the palette and the help index are function-local statics, each built
 * on its first call. The palette holds pointers into the catalogue, so it is built only through
 * TheCatalogue and never before it. Lookup and HasTrait read the slot array, and AjudaTotal
 * returns the menu tree.
 */
#include "commands/catalogue.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <utility>

#include "protocol/text_cp1252.h"

namespace ecf {
namespace {

// One command as the tables give it, in UTF-8; nullptr stands for "none".
struct Row {
  // Both the command's palette number and its index into Catalogue::slot; Build writes
  // slot[number] without a range check, so every row's number must lie in 0..kHighestNumber.
  int number;
  // A null control marks a help page only: Build then leaves control, handlerStem and caption
  // empty.
  const char* control;
  // A null hint or panel becomes an empty string through Text, so for these two fields "none" and
  // "empty" look the same.
  const char* hint;
  const char* panel;
  // A null helpTitle or crossReference becomes std::nullopt through Optional, so "no page" stays
  // distinct from an empty title.
  const char* helpTitle;
  const char* crossReference;
  // A bit set of CommandTrait flags, copied unchanged into the entry; rows that leave it out get
  // 0.
  unsigned traits = 0;
};

// Shorthand for the table below; rows combine it with other traits by bitwise or.
constexpr unsigned kFiscal = kChangesFiscalState;

// Texts stand exactly as the users know them, odd blanks and spellings
// included: tests and help pages compare them character for character.
// One row a command, as the palette numbers them.
// clang-format off
constexpr Row kRows[] = {
    {1, "Esc01", "Registrar item vendido", "Panel01", "ESC.01 - Registrar item vendido", "VER TAMBÉM: Esc.17, Esc.10, Esc.12, Esc.02, Esc.03, Esc.04, Esc.05 ", kFiscal},
    {2, "Esc02", "Desconto sobre item anterior", "Panel02", "ESC.02 - Desconto sobre item anterior", "VER TAMBÉM: Esc.01, Esc.03", kFiscal},
    {3, "Esc03", "Desconto sobre cupom", "Panel03", "ESC.03 - Desconto sobre cupom", "VER TAMBÉM: Esc.01, Esc.02", kFiscal},
    {4, "Esc04", "Cancelar item vendido", "Panel04", "ESC.04 - Cancelar item vendido", "VER TAMBÉM: Esc.01, Esc.03, Esc.05, Esc.10, Esc.11", kFiscal},
    {5, "Esc05", "Cancelar cupom anterior", nullptr, "ESC.05 - Cancelar cupom anterior", "VER TAMBÉM: Esc.04", kFiscal},
    {6, "ESC06", "Transferência entre formas de pagamento", "Panel06", "ESC.06 - Tranferência entre formas de pagamento ", "VER TAMBÉM: Esc.10", kFiscal | kKeepsOwnCursor},
    {7, "Esc07", "Somar em acumulador não fiscal", "Panel07", "ESC.07 - Somar em acumulador não fiscal ", "VER TAMBÉM: Esc.19, Esc.07, Esc.12, Esc.38, Esc.47", kFiscal},
    {8, "Esc08", "Impressão de texto não fiscal", "Panel08", "ESC.08 - Impressão de texto não fiscal ", "VER TAMBÉM: Esc.07, Esc.12, Esc.19 , Esc.13, Esc.14"},
    {9, "Esc09", "Impressão de indicadores", "Panel09", "ESC.09 - Impressão de indicadores ", "VER TAMBÉM: Esc.06, Esc.17, Esc.19"},
    {10, "Esc10", "Totalizar Cupom", "Panel10", "ESC.10 - Totalizar cupom ", "VER TAMBÉM:  Esc.03, Esc.05, Esc.07, Esc.11, Esc.12, Esc.20", kFiscal},
    {11, "Esc11", "Acréscimo", "Panel11", "ESC.11 - Acréscimo", "VER TAMBÉM:  Esc.10, Esc.12, Esc.33", kFiscal},
    {12, "Esc12", "Fechar cupom", "Panel12", "ESC.12 - Fechar Cupom ", "VER TAMBÉM:  Esc.17, Esc.19, Esc.30", kFiscal},
    {13, "Esc13", "Leitura X", "Panel13", "ESC.13 - Leitura X", "VER TAMBÉM: Esc.08, Esc.12, Esc.14 "},
    {14, "Esc14", "Redução Z", "Panel14", "ESC.14 - Redução Z", "VER TAMBÉM: Esc.08, Esc.12, Esc.14 ", kFiscal},
    {15, "Esc15", "Leitura da MF por redução", "Panel15", "ESC.15 - Leitura da Memória Fiscal por Redução", "VER TAMBÉM: Esc.16, Esc.41", kInterruptsOnCancel},
    {16, "Esc16", "Leitura da MF por Data", "Panel16", "ESC.16 - Leitura da Memória Fiscal por Data", "VER TAMBÉM: Esc.15, Esc.41", kInterruptsOnCancel},
    {17, "Esc17", "Abrir cupom fiscal", "Panel17", "ESC.17 - Abrir cupom fiscal", "VER TAMBÉM: Esc.01, Esc.10, Esc.12", kFiscal},
    {18, "Esc18", "Leitura de parâmetros", nullptr, "ESC.18 - Imprimir Parâmetros do ECF", "VER TAMBÉM: Esc.30, Esc.31, Esc.33, Esc.35, Esc.38, Esc.39"},
    {19, "Esc19", "Abrir Comprovante Não Fiscal", "Panel19", "ESC.19 - Abrir Comprovante ", "VER TAMBÉM: Esc.12", kFiscal},
    {20, "Esc20", "Autenticação", "Panel20", "ESC.20 - Autenticação", "VER TAMBÉM: Esc.26, Esc.30, Esc.40"},
    {21, "Esc21", "Abrir gaveta", nullptr, "ESC.21 - Abrir gaveta", "VER TAMBÉM: Esc.22, Esc.42, Esc.43"},
    {22, "Esc22", "Status da gaveta", nullptr, "ESC.22 - Status da gaveta", "VER TAMBÉM: Esc.22, Esc.42, Esc.43"},
    {23, "Esc23", "Status da impressora", nullptr, "ESC.23 - Status da impressora", "VER TAMBÉM: Esc.28"},
    {24, "Esc24", "Impressão de cheque", "Panel24", "ESC.24 - Impressão de cheque", "VER TAMBÉM: Esc.44, Esc.45, Esc.46, Esc.48"},
    {25, "Esc25", "Fecha folha solta", nullptr, "ESC.25 - Fechar impressão de folha solta", "VER TAMBÉM: Esc.20, Esc.24"},
    {26, "Esc26", "Repete autenticação", nullptr, "ESC.26 - Repete autenticação", "VER TAMBÉM: Esc.20, Esc.25"},
    {27, "Esc27", "Leitura de Totais", "Panel27", "ESC.27 - Leitura de Totais", "VER TAMBÉM: Esc.29, Esc.28"},
    {28, "Esc28", "Status de transação", "Panel28", "ESC.28 - Status da Transação", "VER TAMBÉM: Esc.23, Esc.29, Esc.28"},
    {29, "Esc29", "Leitura de Tabelas", "Panel29", "ESC.29 - Leitura de Tabelas", "VER TAMBÉM: Esc.23, Esc.29, Esc.28"},
    {30, "Esc30", "Programar parâmetros de venda", "Panel30", "ESC.30 - Programar parâmetros de venda", "VER TAMBÉM: Esc.31, Esc.33, Esc.39, Esc.38", kFiscal},
    {31, "ESc31", "Programar cabeçalho", "Panel31", "ESC.31 - Programar cabeçalho", "VER TAMBÉM: Esc.31, Esc.33, Esc.39, Esc.38", kFiscal},
    {33, "Esc33", "Programar tabela de taxas", "Panel33", "ESC.33 - Programar tabela de taxas", "VER TAMBÉM: Esc.01", kFiscal},
    {34, "Esc34", "Programar Dados Cadastrais", "Panel34", "ESC.34 - Programar Dados Cadastrais", "VER TAMBÉM: Esc.41", kFiscal},
    {35, "Esc35", "Programar relógio", "Panel35", "ESC.35 - Programar Relógio", "VER TAMBÉM: Esc.36", kFiscal},
    {36, "eSC36", "Programar relógio", "Panel36", "ESC.36 - Programar Horário de Verão ", "VER TAMBÉM: Esc.35", kFiscal},
    {38, "Esc38", "Programar legenda de operação não fiscal", "Panel38", "ESC.38 - Programar legenda de operação não fiscal", "VER TAMBÉM: Esc.07, Esc.47", kFiscal},
    {39, "Esc39", "Programar legenda de modalidade de pagamento", "Panel39", "ESC.39 - Programar legenda de modalidade de pagamento", "VER TAMBÉM: Esc.10", kFiscal},
    {40, "Esc40", "Logotipo do Logista", "Panel40", "ESC.40 - Logotipo do lojista", "VER TAMBÉM: Esc.20", kFiscal},
    {41, "Esc41", "Confirmar comando / Interromper leitura", "Panel41", "ESC.41 - Confirmar comando / Interromper Leitura", "VER TAMBÉM: Esc.15, Esc.16, Esc.34, Esc.50", kFiscal},
    {42, "Esc42", "Abrir gaveta acoplada ao ECF", nullptr, "ESC.42 - Abrir gaveta acoplada ao ECF", "VER TAMBÉM: Esc.21, Esc.22, Esc.43"},
    {43, "Esc43", "Status da gaveta acoplada ao ECF", nullptr, "ESC.43 - Status da gaveta acoplada ao ECF", "VER TAMBÉM: Esc.21, Esc.22, Esc.42"},
    {44, "Esc44", "Altera dados do cheque", "Panel44", "ESC.44 - Alterar dados do cheque", "VER TAMBÉM: Esc.24, Esc.25, Esc.45, Esc.46, Esc.48"},
    {45, "Esc45", "Altera formato do cheque", "Panel45", "ESC.45 - Altera formato do cheque", "VER TAMBÉM: Esc.24, Esc.25, Esc.44, Esc.46, Esc.48"},
    {46, "Esc46", "Leitura do formato do cheque", "Panel46", "ESC.46 - Leitura do formato do cheque", "VER TAMBÉM: Esc.24, Esc.25, Esc.44, Esc.45, Esc.48"},
    {47, "Esc47", "Programar legenda não fiscal", "Panel47", "ESC.47 - Programar Legenda não fiscal", "VER TAMBÉM: Esc.07, Esc.38", kFiscal},
    {48, "ESC48", "Limpar a Tabela de cheques", "Panel48", "ESC.48 - Limpar a tabela de cheques", "VER TAMBÉM: Esc24, Esc.44, Esc.45, Esc.46", kFiscal | kKeepsOwnCursor},
    {49, "ESC49", "Leitura do CMC7", "Panel49", nullptr, nullptr, kKeepsOwnCursor},
    {50, "Esc50", "Parâmetros não fiscais", "Panel50", "ESC.50 - Parâmetros não fiscais", "VER TAMBÉM: Esc.20, Esc.41"},
    // 51 is a cheque command; the capture's title belongs to the capture button, 53.
    {51, "ESC51", "Leitura do CMC7 e impressão do cheque", "Panel51", nullptr, nullptr, kInterruptsOnCancel | kKeepsOwnCursor},
    {52, "ESC52", "Ajuste do comprimento do cheque", "Panel52", nullptr, nullptr, kKeepsOwnCursor},
    {53, "TAVO", "Captura da Leitura em Meio Magnético", "PanelTavo", "TAVO - Leitura em Meio Magnético", nullptr, kCapturedReading | kKeepsOwnCursor},
    // Help pages that belong to no command.
    {66, nullptr, nullptr, nullptr, "Mensagens de ALERTA / ERRO do ECF ", nullptr},
    {77, nullptr, nullptr, nullptr, " Formato das Respostas do ECF", nullptr},
};
// clang-format on

constexpr int kHighestNumber = 77;

// Palette grid: ten columns by five rows, filled in ascending number.
constexpr std::array<int, 10> kColumnLefts = {12, 68, 124, 180, 236, 291, 344, 400, 454, 508};
// With the ten column lefts this gives 10 × 5 = 50 grid places; palette entries past the fiftieth
// get no grid position.
constexpr std::array<int, 5> kRowTops = {3, 31, 59, 87, 115};

// Buttons that sit a pixel or two off the grid, and the capture button as
// an eleventh column of the last row.
struct Placement {
  // The command number whose position replaces its grid place.
  int number;
  int left;
  int top;
};
// Build applies these after the grid position, so they always win; 53 at left 565 sits right of
// the last grid column at 508.
constexpr Placement kOffGrid[] = {{51, 453, 114}, {52, 507, 113}, {53, 565, 115}};

// Two buttons whose handlers are spelt in another case than their controls.
std::string HandlerStem(const std::string& control) {
  // Only these two spellings are changed; every other control name is its own handler stem.
  if (control == "ESc31") return "Esc31";
  if (control == "eSC36") return "Esc36";
  return control;
}

// Null gives std::nullopt, anything else its cp1252 conversion, so an absent text and an empty one
// can be told apart.
std::optional<std::string> Optional(const char* utf8) {
  if (utf8 == nullptr) return std::nullopt;
  return Cp1252FromUtf8(utf8);
}

// Null and "" both give an empty string.
std::string Text(const char* utf8) { return utf8 == nullptr ? std::string() : Cp1252FromUtf8(utf8); }

// The palette caption: 53 is "TAVO", and every other number is "Esc." plus two digits, e.g. 7
// gives "Esc.07".
std::string Caption(int number) {
  if (number == 53) return "TAVO";
  char caption[8];
  std::snprintf(caption, sizeof caption, "Esc.%02d", number);
  return caption;
}

// The catalogue the statics below share; entries never change after Build, so pointers into
// entries stay valid.
struct Catalogue {
  std::vector<CatalogueEntry> entries;         // ascending number
  // Holds index + 1 so that the zero fill means "no such number"; e.g. 32 has no row, so slot[32]
  // stays 0.
  std::array<int, kHighestNumber + 1> slot{};  // number -> index + 1, 0 when absent
};

// Two passes: the first converts the rows in table order, the second fills the slot array and the
// palette positions, which need each entry's final index.
Catalogue Build() {
  Catalogue built;
  // Reserving for every row means push_back never reallocates while the table is converted.
  built.entries.reserve(std::size(kRows));
  for (const Row& row : kRows) {
    CatalogueEntry entry;
    entry.number = row.number;
    // Help-only rows keep default control, stem and caption.
    if (row.control != nullptr) {
      entry.control = row.control;
      entry.handlerStem = HandlerStem(entry.control);
      entry.caption = Caption(row.number);
    }
    entry.hint = Text(row.hint);
    entry.panel = Text(row.panel);
    entry.helpTitle = Optional(row.helpTitle);
    entry.crossReference = Optional(row.crossReference);
    entry.traits = row.traits;
    built.entries.push_back(entry);
  }
  // Counts palette entries only, so an entry that is not on the palette takes no grid place.
  std::size_t paletteIndex = 0;
  for (std::size_t i = 0; i < built.entries.size(); ++i) {
    CatalogueEntry& entry = built.entries[i];
    // Each entry gets a slot, on the palette or not; if two rows shared a number, the later one
    // would own the slot.
    built.slot[static_cast<std::size_t>(entry.number)] = static_cast<int>(i) + 1;
    // Entries for which OnPalette is false get no position and do not advance the grid.
    if (!entry.OnPalette()) continue;
    // Past the fiftieth palette entry the grid is full and left/top keep their defaults, unless
    // kOffGrid names the number.
    if (paletteIndex < kColumnLefts.size() * kRowTops.size()) {
      // Fills rows left to right: e.g. paletteIndex 12 gives column 12 % 10 = 2, left 124, and row
      // 12 / 10 = 1, top 31.
      entry.left = kColumnLefts[paletteIndex % kColumnLefts.size()];
      entry.top = kRowTops[paletteIndex / kColumnLefts.size()];
    }
    // Off-grid positions overwrite the grid's, but the entry still uses up its grid place through
    // paletteIndex.
    for (const Placement& p : kOffGrid)
      if (p.number == entry.number) {
        entry.left = p.left;
        entry.top = p.top;
      }
    ++paletteIndex;
  }
  return built;
}

// A function-local static, so Build runs once, on the first call, and C++ makes that first
// initialisation thread-safe.
const Catalogue& TheCatalogue() {
  static const Catalogue catalogue = Build();
  return catalogue;
}

// Points into the one catalogue instance, so built only once that exists.
std::vector<const CatalogueEntry*> BuildPalette() {
  // Keeps the catalogue's order, ascending number, and holds only entries for which OnPalette is
  // true.
  std::vector<const CatalogueEntry*> palette;
  for (const CatalogueEntry& entry : TheCatalogue().entries)
    if (entry.OnPalette()) palette.push_back(&entry);
  return palette;
}

// Help index, in UTF-8 as written; converted once below.
HelpIndexNode Page(const char* caption, int number) {
  // A leaf that opens help page number; the number must match a catalogue number for the page to
  // have an entry.
  HelpIndexNode node;
  node.kind = HelpIndexKind::Page;
  node.caption = Cp1252FromUtf8(caption);
  node.number = number;
  return node;
}

// A submenu; the caption is converted here, and the children were already built by their own
// calls.
HelpIndexNode Group(const char* caption, std::vector<HelpIndexNode> children) {
  HelpIndexNode node;
  node.kind = HelpIndexKind::Group;
  node.caption = Cp1252FromUtf8(caption);
  node.children = std::move(children);
  return node;
}

// The caption is plain ASCII, so it is stored as is, without conversion.
HelpIndexNode Separator() {
  HelpIndexNode node;
  node.kind = HelpIndexKind::Separator;
  node.caption = "-";
  return node;
}

// A text-size choice; objectName is kept byte for byte, without cp1252 conversion, and checked
// says whether it starts selected.
HelpIndexNode Size(const char* caption, HelpTextSize size, const char* objectName, bool checked) {
  HelpIndexNode node;
  node.kind = HelpIndexKind::TextSize;
  node.caption = Cp1252FromUtf8(caption);
  node.size = size;
  node.objectName = objectName;
  node.checkedAtStart = checked;
  return node;
}

// Pages may appear under several groups (12, 20 and 26 among them), so one number can have more
// than one menu item.
std::vector<HelpIndexNode> BuildHelpIndex() {
  return {
      Group(
          "Comandos de Programação",
          {Page("Esc.30 - Parâmetros de Venda", 30), Page("Esc.31 - Programação do Cabeçalho", 31),
           Page("Esc.33 - Tabelas de Taxas", 33), Page("Esc.34 - Dados Cadastrais (Técnico)", 34),
           Page("Esc.35 - Relógio", 35), Page("Esc.36 - Horário de Verão", 36),
           Page("Esc.38 - Legenda de Operação Não Fiscal", 38), Page("Esc.39 - Legenda de Modalidade de Pagamento", 39),
           Page("Esc.41 - Confirma Comando/Interromper Leituras", 41), Page("Esc.47 - Legenda Não Fiscal", 47)}),
      Separator(),
      Group("Comandos Cupom Fiscal",
            {Page("Esc.01 - Registrar item vendido", 1), Page("Esc.02 - Desconto sobre item anterior", 2),
             Page("Esc.03 - Desconto sobre Cupom", 3), Page("Esc.04 - Cancelar item vendido", 4),
             Page("Esc.05 - Cancelar cupom anterior", 5), Page("Esc.09 - Impressão de Indicadores", 9),
             Page("Esc.10 - Totalizar cupom", 10), Page("Esc.11 - Acréscimo", 11), Page("Esc.12 - Fechar Cupom", 12),
             Page("Esc.17 - Abrir Cupom Fiscal", 17), Page("Esc.20 - Autenticação", 20),
             Page("Esc.26 - Repete autenticação", 26)}),
      Group("Comandos Comprovante Não Fiscal",
            {Group("Comprovante Vinculado",
                   {Page("Esc.08 - Impressão de Texto não fiscal", 8), Page("Esc.12 - Fechar Cupom", 12),
                    Page("Esc.19 - Abrir Comprovante Não Fiscal", 19), Page("Esc.20 - Autenticação", 20),
                    Page("Esc.26 - Repete autenticação", 26)}),
             Group("Comprovante Não Vinculado",
                   {Page("Esc.07 - Somar em acumulador não fiscal", 7), Page("Esc.09 - Impressão de Indicadores", 9),
                    Page("Esc.10 - Totalizar Comprovante", 10), Page("Esc.12 - Fechar Cupom", 12),
                    Page("Esc.19 - Abrir Comprovante Não Fiscal", 19), Page("Esc.20 - Autenticação", 20),
                    Page("Esc.26 - Repete autenticação", 26)})}),
      Separator(),
      Group("Relatório Gerencial",
            {Page("Esc.08 - Impressão de Texto Não Fiscal", 8), Page("Esc.12 - Fechar Cupom", 12),
             Page("Esc.13 - Leitura X", 13), Page("Esc.14 - Redução  Z", 14)}),
      Group("Comandos de Leituras",
            {Page("Esc.15 - Leitura da MF por faixa de redução", 15),
             Page("Esc.16 - Leitura da MF por faixa de data", 16), Page("Esc.18 - Leitura dos parâmetros do ECF", 18),
             Page("Esc.41 - Confirma Comando/Interromper Leituras", 41)}),
      Group("Comandos de Status", {Page("Esc.23 - Status da Impressora", 23), Page("Esc.27 - Leitura de Totais", 27),
                                   Page("Esc.28 - Status da Transação", 28), Page("Esc.29 -Leitura de Tabelas", 29),
                                   Page("Esc.46 - Leitura do formato do cheque", 46)}),
      Group("Comandos de Cheque",
            {Page("Esc.24 - Impressão de Cheques", 24), Page("Esc.25 - Fechar Impressão Folha Solta", 25),
             Page("Esc.44 - Altera dados do cheque", 44), Page("Esc.45 - Altera formato do cheque", 45),
             Page("Esc.46 - Leitura do formato do cheque", 46), Page("ESC.48 - Limpar a tabela de cheques", 48)}),
      // Opening the drawer is 21 and its status 22; the first two items name
      // and open those pages.
      Group("Status da Gaveta",
            {Page("Esc.21 - Abrir Gaveta", 21), Page("Esc.22 - Status da Gaveta", 22),
             Page("Esc.42 - Abrir Gaveta acoplada ao ECF", 42), Page("Esc.43 - Status Gaveta acoplada ao ECF", 43)}),
      Group("Outros Comandos", {Page("Esc.40 - Logotipo do Logista", 40), Page("Esc.50 - Parâmetros não fiscais", 50),
                                Page("Esc.06 - Tranferência entre formas de pagamento", 6)}),
      Separator(),
      Page("Mensagens de Erro", 66),
      Page("Respostas do ECF", 77),
      Separator(),
      Group("Configuração da Ajuda", {Size("Pequeno", HelpTextSize::Pequeno, "Pequeno1", true),
                                      Size("Médio", HelpTextSize::Medio, "Mdio1", false),
                                      Size("Grande", HelpTextSize::Grande, "Grande1", false)}),
  };
}

}  // namespace

// Out-of-range numbers are refused before the array is indexed. e.g. 53 is the 51st row, so
// slot[53] is 51 and the result is entries[50]; 32 gives slot 0 and nullptr.
const CatalogueEntry* Lookup(int number) {
  if (number < 0 || number > kHighestNumber) return nullptr;
  const Catalogue& catalogue = TheCatalogue();
  const int slot = catalogue.slot[static_cast<std::size_t>(number)];
  return slot == 0 ? nullptr : &catalogue.entries[static_cast<std::size_t>(slot - 1)];
}

// An unknown number counts as having no trait, so callers need no null check first.
bool HasTrait(int number, CommandTrait trait) {
  const CatalogueEntry* entry = Lookup(number);
  return entry && entry->Has(trait);
}

// Built on first use; since BuildPalette calls TheCatalogue, the catalogue always exists before
// the pointers into it are taken.
const std::vector<const CatalogueEntry*>& PaletteEntries() {
  static const std::vector<const CatalogueEntry*> palette = BuildPalette();
  return palette;
}

// The help index tree, converted to cp1252 once, on the first call.
const std::vector<HelpIndexNode>& AjudaTotal() {
  static const std::vector<HelpIndexNode> index = BuildHelpIndex();
  return index;
}

}  // namespace ecf
