// No user text may carry a frame character or a control byte to the printer,
// and the reading commands' dates, times and reductions must be what they
// claim: the checks "&Executa", ecfctl compose and ecfctl send run first.
#include <gtest/gtest.h>

#include "commands/catalogue.h"
#include "commands/exits.h"
#include "commands/panel_def.h"
#include "commands/wire_safety.h"
#include "protocol/frames.h"
#include "protocol/text_cp1252.h"

namespace ecf {
namespace {

std::string Utf8(const std::string& cp1252) { return Utf8FromCp1252(cp1252); }

TEST(WireSafety, RefusesFrameAndControlBytesAndPassesEveryPrintableCp1252Byte) {
  struct Case {
    const char* what;
    std::string text;
    bool refused;
  };
  const Case cases[] = {
      {"ESC", "CAFE" + std::string(1, kEsc) + ".17", true},
      {"closing brace", "CAFE}", true},
      {"CR", "CAFE\r", true},
      {"LF", "CA\nFE", true},
      {"TAB", "\tCAFE", true},
      {"DEL", "CAFE\x7f", true},
      {"byte 31", "CAFE\x1f", true},
      {"NUL", std::string("CA\0FE", 5), true},
      {"accented letters", Cp1252FromUtf8("AÇÚCAR MAÇÃ"), false},
      {"cp1252 signs above 127", "\x80\x9f\xa0\xff", false},
      {"opening brace and bar", "{CAFE|", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PanelRecord record = StartRecord();
    record.SetText("EdDescricao", c.text);
    const auto refusal = FindUnsafeText(1, record);
    ASSERT_EQ(refusal.has_value(), c.refused);
    if (!c.refused) continue;
    EXPECT_EQ(refusal->fault, WireFault::ControlByte);
    EXPECT_EQ(refusal->control, "EdDescricao");
    EXPECT_EQ(Utf8(refusal->label), "Descrição");
    EXPECT_EQ(Utf8(refusal->message),
              "O campo \"Descrição\" (EdDescricao) contém um caractere que não pode ser enviado à impressora "
              "(ESC, \"}\" ou caractere de controle).");
  }
}

// Every box of every panel is guarded: plain and masked edits, combo boxes,
// the list boxes, the lines of 12's continuation, the capture's range.
TEST(WireSafety, EveryBoxOfEveryPanelIsChecked) {
  int boxes = 0;
  for (const auto* entry : PaletteEntries()) {
    if (!entry->HasPanel()) continue;
    const PanelDef* panel = FindPanelByName(entry->panel);
    ASSERT_NE(panel, nullptr) << entry->panel;
    for (const auto& control : panel->controls) {
      if (!control.IsBox()) continue;
      SCOPED_TRACE(control.name);
      PanelRecord record = StartRecord();
      record.SetText(control.name, "1}");
      const auto refusal = FindUnsafeText(entry->number, record);
      ASSERT_TRUE(refusal.has_value());
      EXPECT_EQ(refusal->control, control.name);
      ++boxes;
    }
  }
  EXPECT_GT(boxes, 100);  // the walk reached the panels at all
}

TEST(WireSafety, NamesTheFirstBoxInTabOrderAndOnlyBoxesOfTheCommandsPanel) {
  PanelRecord record = StartRecord();
  record.SetText("EdDescricao2", "\x1b");
  record.SetText("EdCodigo", "12}");
  EXPECT_EQ(FindUnsafeText(1, record)->control, "EdCodigo");
  // Another panel's box does not travel with command 01; 05 has no panel.
  PanelRecord other = StartRecord();
  other.SetText("EdDescricao07", "}");
  EXPECT_FALSE(FindUnsafeText(1, other).has_value());
  EXPECT_TRUE(FindUnsafeText(7, other).has_value());
  EXPECT_FALSE(FindUnsafeText(5, other).has_value());
}

// A list builder copies the typed text into its list: the list is refused
// even once the box it came from has been put right.
TEST(WireSafety, AListBuiltFromAnUnsafeTextIsRefusedByItsName) {
  struct Case {
    int number;
    const char* source;
    const char* button;
    const char* list;
  };
  for (const Case& c :
       {Case{9, "EdDescricao09", "BtAplicar09", "EdIndicador09"}, Case{10, "EdTexto10", "BtAplica10", "EdFinaliza10"},
        Case{33, "EdCodigo33", "BtAplicar33", "EdDescricao33"}, Case{38, "EdLegenda38", "BtAplicar38", "EdDescricao38"},
        Case{39, "EdLegenda39", "Button1", "EdDescricao39"}, Case{47, "EdLegenda47", "BtAplicar46", "EdDescricao47"}}) {
    SCOPED_TRACE(c.list);
    PanelRecord record = StartRecord();
    record.SetText(c.source, "A}" + std::string(1, kEsc) + ".14N");
    PressButton(c.button, record);
    record.SetText(c.source, "A");
    const auto refusal = FindUnsafeText(c.number, record);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->control, c.list);
    EXPECT_EQ(refusal->label, "");
    EXPECT_EQ(Utf8(refusal->message), std::string("O campo ") + c.list +
                                          " contém um caractere que não pode ser enviado à impressora "
                                          "(ESC, \"}\" ou caractere de controle).");
  }
}

TEST(WireSafety, ReadingValuesMustBeWhatTheyClaim) {
  struct Case {
    int number;
    const char* radio;  // checked first on the capture panel; "" elsewhere
    const char* box;
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {14, "", "EdData", "14/12/2023", true},
      {14, "", "EdData", "29/02/2024", true},
      {14, "", "EdData", "31/02/2023", false},
      {14, "", "EdData", "1/2/2023", false},  // parses as a date, but the command copies by position
      {14, "", "EdData", "14/12/23", false},
      {14, "", "EdData", "  /  /    ", false},
      {14, "", "EdData", "14-12-2023", false},
      {15, "", "EdRedIni", "0001", true},
      {15, "", "EdRedFim", "9999", true},
      {15, "", "EdRedIni", "12", false},  // travels raw: two digits would shift the end
      {15, "", "EdRedFim", "12345", false},
      {15, "", "EdRedIni", "00a1", false},
      {15, "", "EdRedIni", " 001", false},
      {15, "", "EdRedIni", "", false},
      {16, "", "EdDataIni", "14/12/23", true},
      {16, "", "EdDataFim", "14/12/2023", false},
      {16, "", "EdDataIni", "32/01/23", false},
      {35, "", "EdHora35", "23:59:59", true},
      {35, "", "EdHora35", "24:00:00", false},
      {35, "", "EdHora35", "10:20", false},
      {35, "", "EdHora35", "  :  :  ", false},
      {35, "", "EdData35", "14/12/23", true},
      {35, "", "EdData35", "29/02/23", false},
      {53, "Tavo2", "EdTavoIni", "", true},  // padded to 0000 by the capture
      {53, "Tavo2", "EdTavoIni", "12", true},
      {53, "Tavo2", "EdTavoFim", "1 2", true},
      {53, "Tavo2", "EdTavoFim", "12345", false},
      {53, "Tavo2", "EdTavoIni", "1/2", false},
      {53, "Tavo2", "EdTavoIni", "-1", false},
      {53, "Tavo3", "EdTavoIni", "01/02/2023", true},
      {53, "Tavo3", "EdTavoFim", "010220", false},
      {53, "Tavo3", "EdTavoFim", "31/02/2023", false},
      {53, "Tavo1", "EdTavoIni", "qualquer", true},  // the Leitura X sends no range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " " + c.box + " '" + c.text + "'");
    PanelRecord record = StartRecord();
    // Every other value of the panel valid, so only the one under test decides.
    record.SetText("EdData", "14/12/2023");
    record.SetText("EdDataIni", "14/12/23");
    record.SetText("EdDataFim", "14/12/23");
    record.SetText("EdHora35", "10:20:30");
    record.SetText("EdData35", "14/12/23");
    if (*c.radio) {
      CheckRadio(record, c.radio);
      const bool dates = std::string(c.radio) == "Tavo3";
      record.SetText("EdTavoIni", dates ? "01/01/2023" : "1");
      record.SetText("EdTavoFim", dates ? "01/01/2023" : "2");
    }
    record.SetText(c.box, c.text);
    const auto refusal = FindInvalidValue(c.number, record);
    EXPECT_EQ(!refusal.has_value(), c.valid);
    if (refusal) {
      EXPECT_EQ(refusal->control, c.box);
    }
  }
}

TEST(WireSafety, ValueMessagesNameTheBoxAndTheForm) {
  PanelRecord record = StartRecord();
  record.SetText("EdData", "1/2/2023");
  EXPECT_EQ(Utf8(FindInvalidValue(14, record)->message),
            "O campo \"Data\" (EdData) deve conter uma data válida no formato DD/MM/AAAA.");
  record.SetText("EdRedIni", "12");
  EXPECT_EQ(Utf8(FindInvalidValue(15, record)->message),
            "O campo \"Início\" (EdRedIni) deve conter um número de redução de quatro dígitos.");
  record.SetText("EdHora35", "25:00:00");
  const auto time = FindInvalidValue(35, record);
  EXPECT_EQ(time->fault, WireFault::NotTime);
  EXPECT_EQ(Utf8(time->message), "O campo \"Hora\" (EdHora35) deve conter um horário válido no formato HH:MM:SS.");
  CheckRadio(record, "Tavo2");
  record.SetText("EdTavoFim", "12345");
  EXPECT_EQ(Utf8(FindInvalidValue(53, record)->message),
            "O campo \"Final\" (EdTavoFim) deve conter um número de redução de até quatro dígitos.");
}

// The bytes are checked before the values, so a date box holding "}" is
// named for its byte, and both checks pass for the panels' start state after
// the activation presets have filled the dates.
TEST(WireSafety, CheckBeforeSendingRunsTheByteCheckFirst) {
  PanelRecord record = StartRecord();
  record.SetText("EdData", "}");
  EXPECT_EQ(CheckBeforeSending(14, record)->fault, WireFault::ControlByte);
  record.SetText("EdData", "14/12/2023");
  EXPECT_FALSE(CheckBeforeSending(14, record).has_value());
  EXPECT_FALSE(CheckBeforeSending(1, StartRecord()).has_value());
  // A byte in a later box comes before a number an earlier box lacks.
  record = StartRecord();
  record.SetText("EdUnitario", "abc");
  EXPECT_EQ(CheckBeforeSending(1, record)->fault, WireFault::NotNumber);
  record.SetText("EdDescricao2", "x}y");
  const auto refusal = CheckBeforeSending(1, record);
  EXPECT_EQ(refusal->fault, WireFault::ControlByte);
  EXPECT_EQ(refusal->control, "EdDescricao2");
}

}  // namespace
}  // namespace ecf
