/*
 * Describes, for each command number, the body layouts the printer accepts, and checks a body
 * against them. Build gives each CommandLayout a list of alternative Forms; each Form is a run of
 * fixed fields, optionally followed by repeated entries. CommandLayouts sorts the list once by
 * number so that FindLayout can binary-search it. MatchLayout tries the forms in order, each with
 * a FormMatcher that walks the body field by field, cutting pieces or recording where and why it
 * failed. When no form fits, the attempt that got furthest supplies the problem, and a note on the
 * body's length is added when no form can have it.
 */
#include "commands/command_layouts.h"

#include <algorithm>
#include <cstring>

#include "protocol/digits.h"
#include "protocol/text_cp1252.h"

namespace ecf {
namespace {

// ---- builders -------------------------------------------------------------

// A field a control of the command's panel fills.
Field Box(const char* name, FieldKind kind, int width, const char* allowed = "") {
  Field f;
  f.kind = kind;
  f.width = width;
  f.allowed = allowed;
  f.name = name;
  f.control = true;
  return f;
}
// A field that no single control fills.
Field Part(const char* name, FieldKind kind, int width, const char* allowed = "") {
  // Reuses Box and only clears `control`, so the kind, width and allowed text are set the same
  // way.
  Field f = Box(name, kind, width, allowed);
  f.control = false;
  return f;
}
Field Text(const char* box, int width) { return Box(box, FieldKind::Any, width); }
Field Digits(const char* box, int width) { return Box(box, FieldKind::Digits, width); }
Field Flag(const char* box) { return Box(box, FieldKind::Flag, 1); }
Field Choice(const char* name, const char* allowed) { return Part(name, FieldKind::OneOf, 1, allowed); }
Field Mark(const char* name, const char* text) {
  // The width is the literal's length, so Mark("fim_indicador", "| ") is two characters wide and
  // Misfit compares it position by position with `allowed`.
  return Part(name, FieldKind::Literal, static_cast<int>(std::strlen(text)), text);
}
Field Varying(Field f, int fewest) {
  // Sets the fewest characters the field may take. The matcher, for a field it treats as varying,
  // takes characters greedily up to `width` and fails below this count.
  f.minWidth = fewest;
  return f;
}
Field Optional(Field f) {
  // In an entry, Run ends the entry at this field when the body does not start with its literal.
  // LengthFits also counts nothing from this field onward in the entry's least length.
  f.opensOptional = true;
  return f;
}

// A fixed form has no entry fields and 0 for both entry bounds.
Form Fixed(std::vector<Field> fields) { return {std::move(fields), {}, 0, 0}; }
Form List(std::vector<Field> head, std::vector<Field> entry, int fewest, int most = kUnboundedEntries) {
  return {std::move(head), std::move(entry), fewest, most};
}
const Form kNone = Fixed({});

// The cheque of 24, and of 51 behind its CMC7 flag, under each panel's names.
struct ChequeNames {
  const char* bank;
  const char* amount;
  const char* line1;
  const char* line2;
  const char* date;
};
std::vector<Field> Cheque(const ChequeNames& n) {
  // 24 and 51 share this seven-field order; only the control names differ, and "informacoes" and
  // "digitos_ano" are choices that no control fills.
  return {Digits(n.bank, 3), Digits(n.amount, 12), Choice("informacoes", "SN "),
          Text(n.line1, 60), Text(n.line2, 60),    Choice("digitos_ano", "1234"),
          Digits(n.date, 8)};
}

std::vector<CommandLayout> Build() {
  const std::vector<Field> item = {Text("EdCodigo", 13),  Digits("EdQtde", 7),     Digits("EdUnitario", 9),
                                   Digits("EdTotal", 12), Text("EdDescricao", 24), Text("EdTributacao", 3)};
  // Copies the six item fields and appends one, giving command 1 its forms of 70 and 108
  // characters beside the plain 68.
  auto itemAnd = [&item](Field more) {
    std::vector<Field> fields = item;
    fields.push_back(more);
    return Fixed(fields);
  };
  std::vector<Field> header = {Flag("EdJornal"), Digits("EdSaltos", 1), Flag("Sim31")};
  static const char* const kCliche[5][2] = {{"Atr31_1", "Cliche1"},
                                            {"Atr31_2", "Cliche2"},
                                            {"Atr31_3", "Cliche3"},
                                            {"Atr31_4", "Cliche4"},
                                            {"Atr31_5", "Cliche5"}};
  // Each cliché line adds a one-character attribute followed by its 40-character text.
  for (const auto& line : kCliche) {
    header.push_back(Text(line[0], 1));
    header.push_back(Text(line[1], 40));
  }
  std::vector<Field> format = {Digits("EdBanco45", 3)};
  static const char* const kFormatLines[5][3] = {{"EdLFval", "MLFVAL", "EdColVal"},
                                                 {"EdLFE1", "MLFE1", "EdColE1"},
                                                 {"EdLFE2", "MLFE2", "EdcolE2"},
                                                 {"EdLFFav", "MLFFav", "EdColFav"},
                                                 {"EdLFMuni", "MLFMuni", "EdColMuni"}};
  // Each printed line of the cheque format adds a one-digit line number, a flag and a two-digit
  // column.
  for (const auto& line : kFormatLines) {
    format.push_back(Digits(line[0], 1));
    format.push_back(Flag(line[1]));
    format.push_back(Digits(line[2], 2));
  }
  for (const char* column : {"EdColDia", "EdColMEs", "EdColAno"}) format.push_back(Digits(column, 2));
  std::vector<Field> chequeWithCmc7 = {Flag("S51_cmc7")};
  for (const Field& f : Cheque({"EdBanco51", "EdValor51", "EdIA51", "EdIA251", "EdData51"}))
    chequeWithCmc7.push_back(f);
  // Added as the last field of a reading's second form, so the same reading with a trailing "#"
  // asks for capture.
  const Field capture = Choice("captura", "#");

  // The rows are not in number order, because CommandLayouts sorts them. Within a row, forms are
  // tried in the listed order and the first that fits wins: for command 4, an empty body matches
  // kNone before the item-number form.
  return {
      // Sale and receipts.
      {1, {Fixed(item), itemAnd(Digits("EdTamcod", 2)), itemAnd(Text("EdDescricao2", 40))}},
      {2, {Fixed({Digits("EdTaxa02", 4), Digits("EdValor02", 12)})}},
      {3, {Fixed({Digits("EdTaxa03", 4), Digits("EdValor03", 12), Flag("Sim03")})}},
      // Nothing (the last item) or the item's number.
      {4, {kNone, Fixed({Varying(Digits("EdItem", 3), 1)})}},
      {5, {kNone}},
      {6, {Fixed({Digits("edmodeb06", 2), Digits("EDvalor06", 12), Digits("edmodcred", 2)})}},
      {7, {Fixed({Digits("EdCodigo07", 2), Digits("EdValor07", 12), Text("EdDescricao07", 40)})}},
      // Nothing ends a management report; else a line of text.
      {8, {kNone, Fixed({Choice("atributo", "01289"), Text("EdDescricao08", 40)})}},
      // "|" attribute "|", then entries each ending in "| ".
      {9,
       {List({Mark("inicio", "|"), Choice("atributo", "012"), Mark("separador", "|")},
             {Varying(Part("indicador", FieldKind::UpTo, 42, "|"), 0), Mark("fim_indicador", "| ")}, 1)}},
      // Payments: mode, value, and optionally "{" and two text lines.
      {10,
       {List({},
             {Digits("EdCodigo10", 2), Digits("EdValor10", 12), Optional(Mark("textos", "{")), Text("EdTexto10", 40),
              Text("EdTexto10_1", 40)},
             0)}},
      {11, {Fixed({Digits("EdCodigo11", 2), Digits("EdPerc11", 4), Digits("EdValor11", 11), Flag("Sim11")})}},
      // Nothing, or the second-coupon flag and up to eight message lines.
      {12,
       {kNone,
        List({Flag("Sim2_12")}, {Part("atributo", FieldKind::Any, 1), Part("mensagem", FieldKind::Any, 40)}, 0, 8)}},
      {17, {Fixed({Text("EdCGC17", 20)})}},
      // "00", a receipt of its own; or title, C.O.O., mode, CPF/CGC, installments.
      {19,
       {Fixed({Box("EdTitulo", FieldKind::Literal, 2, "00")}),
        Fixed({Box("EdTitulo", FieldKind::Number, 2), Box("EdCOO", FieldKind::BlankOrNumber, 4),
               Box("EdMod19", FieldKind::BlankOrNumber, 2), Text("EdCGC19", 20), Digits("EdParcela19", 2)})}},

      // Readings, status, drawers; "#" asks for the reading in capture form.
      {13, {Fixed({Box("Sim13", FieldKind::OneOf, 1, "SN#")})}},
      {14, {Fixed({Flag("Sim14"), Digits("EdData", 6)})}},
      {15,
       {Fixed({Digits("EdRedIni", 4), Digits("EdRedFim", 4)}),
        Fixed({Digits("EdRedIni", 4), Digits("EdRedFim", 4), capture})}},
      {16,
       {Fixed({Digits("EdDataIni", 6), Digits("EdDataFim", 6)}),
        Fixed({Digits("EdDataIni", 6), Digits("EdDataFim", 6), capture})}},
      {18, {kNone, Fixed({capture})}},
      {21, {kNone}},
      {22, {kNone}},
      {23, {kNone}},
      {27, {Fixed({Choice("tipo", "123456789ABCDEFG")})}},
      {28, {Fixed({Choice("tipo", "ABCDEF")})}},
      {29, {Fixed({Choice("tipo", "123456789ABCDEFGHIJKL")})}},
      {41, {Fixed({Flag("Sim41")})}},
      {42, {kNone}},
      {43, {kNone}},
      {50, {Fixed({Flag("Sim50"), Flag("Sim50_1"), Flag("Sim50_2"), Flag("Sim50_3"), Flag("Sim50_4")})}},

      // Programming.
      {30,
       {Fixed({Flag("Sim30"), Digits("EdECF", 3), Flag("Sim30_1"), Flag("Sim30_2"), Text("EdCifrao", 5),
               Digits("EdItens", 4), Text("edCNPJ31", 10), Text("edie31", 10), Text("edim31", 10), Text("edcpf31", 10),
               Flag("SIOF"), Flag("Siss")})}},
      {31, {Fixed(header)}},
      // Entries of a code (not blank) and a rate.
      {33, {List({}, {Box("EdCodigo33", FieldKind::NotBlank, 3), Digits("EdTaxa33", 4)}, 1)}},
      {34, {Fixed({Text("EdCGC", 22), Text("EdIE", 21), Text("EdIM", 16)})}},
      {35, {Fixed({Digits("EdHora35", 6), Digits("EdData35", 6)})}},
      {36, {Fixed({Flag("Sim36")})}},
      // "S" (clear the table first) and legends, or "N" and at least one.
      {38,
       {List({Box("Sim38", FieldKind::Literal, 1, "S")}, {Text("EdLegenda38", 15)}, 0),
        List({Box("Sim38", FieldKind::Literal, 1, "N")}, {Text("EdLegenda38", 15)}, 1)}},
      // Entries of the bound-receipt flag and a legend, or of legends alone.
      {39, {List({}, {Flag("CNF39"), Text("EdLegenda39", 15)}, 1), List({}, {Text("EdLegenda39", 15)}, 1)}},
      {40, {Fixed({Digits("EdExtensao", 3), Varying(Box("EdDados", FieldKind::Hex, 200), 0)})}},
      {47,
       {List({},
             {Choice("tipo", "+=-"), Text("EdLegenda47", 15), Text("EdLegendaC47", 15), Text("EdNovaLEgenda47", 15)},
             1)}},

      // Cheques and authentication.
      {20,
       {Fixed({Choice("atributo", "012"), Flag("Sim20"), Text("EdCodigo20", 15), Text("EdCabec", 1), Flag("Sim20_1"),
               Text("edtexto20", 20)})}},
      {24, {Fixed(Cheque({"EdBanco", "EdValor24", "EdTexto1", "Edtexto2", "EdData24"}))}},
      {25, {kNone}},
      {26, {kNone}},
      {44,
       {Fixed({Text("EdFavorecido", 80), Text("EdMunicipio", 30), Text("EdMoedaSing", 20), Text("EdMoedaPlur", 20)})}},
      {45, {Fixed(format)}},
      {46, {Fixed({Flag("Sim46"), Digits("EdNumero46", 3)})}},
      {48, {Fixed({Choice("tabela", "SNP")})}},
      {49, {Fixed({Choice("tipo", "0123")})}},
      {51, {Fixed(chequeWithCmc7)}},
      {52, {Fixed({Digits("EdCompr52", 3)})}},
  };
}

// ---- the match ------------------------------------------------------------

bool IsHex(char c) { return std::strchr("0123456789ABCDEFabcdef", c) != nullptr && c != '\0'; }

// Whether a varying field takes the character.
bool Takes(const Field& f, char c) {
  switch (f.kind) {
    case FieldKind::Digits: return c >= '0' && c <= '9';
    case FieldKind::Hex: return IsHex(c);
    // For UpTo, the first allowed character is the stop character: command 9's "indicador" stops
    // at "|".
    case FieldKind::UpTo: return c != f.allowed[0];
    default: return true;
  }
}

// A character of a body in a message (UTF-8): quoted, or as "\xNN" when
// it is a control character.
std::string Shown(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  // Control characters are shown as hex: a tab gives "\x09" and DEL gives "\x7F".
  if (u < 0x20 || u == 0x7f) {
    static const char kHex[] = "0123456789ABCDEF";
    return std::string("\\x") + kHex[u >> 4] + kHex[u & 15];
  }
  // Every other byte is taken as cp1252 and shown quoted in UTF-8.
  return "'" + Utf8FromCp1252(std::string_view(&c, 1)) + "'";
}

std::string Characters(std::size_t n) { return std::to_string(n) + (n == 1 ? " caractere" : " caracteres"); }

// Why a piece of fixed width does not fit, and where in it; "" when it fits.
std::string Misfit(const Field& f, std::string_view text, std::size_t& at) {
  // `at` returns the offset of the first refused character within `text`; it stays 0 for faults of
  // the whole piece, such as a wrong flag.
  at = 0;
  switch (f.kind) {
    case FieldKind::Any: return {};
    case FieldKind::NotBlank:
      if (text.find_first_not_of(' ') != std::string_view::npos) return {};
      return "está em branco";
    case FieldKind::Digits:
    case FieldKind::Hex:
    case FieldKind::UpTo:
      // Stops at the first character the field does not take and leaves `at` there, so the caller
      // can point at it.
      for (; at < text.size(); ++at)
        if (!Takes(f, text[at])) {
          if (f.kind == FieldKind::UpTo) return Shown(text[at]) + " não cabe neste campo";
          return Shown(text[at]) + (f.kind == FieldKind::Hex ? " não é um algarismo hexadecimal"
                                                             : " onde a impressora espera algarismos");
        }
      return {};
    case FieldKind::Flag:
      if (text == "S" || text == "N") return {};
      return "espera S ou N, veio " + Shown(text[0]);
    case FieldKind::OneOf:
      // strchr also finds the string's terminating NUL, so a '\0' byte has to be refused
      // separately.
      if (text.size() == 1 && text[0] != '\0' && std::strchr(f.allowed, text[0]) != nullptr) return {};
      return "espera um de \"" + std::string(f.allowed) + "\", veio " + Shown(text[0]);
    case FieldKind::Literal:
      // Only the characters present are compared. A text shorter than the literal but matching its
      // start passes here, and Take then reports the missing length instead.
      for (; at < text.size(); ++at)
        if (text[at] != f.allowed[at]) return "espera \"" + std::string(f.allowed) + "\", veio " + Shown(text[at]);
      return {};
    case FieldKind::Number:
    case FieldKind::BlankOrNumber: {
      const bool blankTakes = f.kind == FieldKind::BlankOrNumber;
      if (blankTakes && text.find_first_not_of(' ') == std::string_view::npos) return {};
      const std::size_t end = text.find_first_not_of("0123456789");
      if (end == std::string_view::npos) return {};
      // The number must be digits followed only by blanks: "1 " fits, " 1" fails at the blank (end
      // 0), and "1 2" fails at the '2'. For Number an all-blank text also fails at offset 0.
      at = end == 0 ? 0 : text.find_first_not_of(' ', end);
      if (end > 0 && at == std::string_view::npos) return {};
      return Shown(text[at]) + " onde a impressora espera " +
             (blankTakes ? "brancos ou um número (algarismos, depois brancos)"
                         : "um número (algarismos, depois brancos)");
    }
  }
  return {};
}

struct Attempt {
  std::vector<CutField> cut;
  LayoutProblem problem;
  // MatchLayout uses `reached` to rank the failed forms.
  std::size_t reached = 0;  // how far into the body the form went before it failed
  bool lengthFits = false;  // the body's length is one the form can have
};

// Whether a body of `size` characters is of a length the form can have.
bool LengthFits(const Form& form, std::size_t size) {
  std::size_t least = 0, most = 0;
  for (const Field& f : form.fields) {
    // A varying field adds its minWidth to the least length and its full width to the most.
    least += static_cast<std::size_t>(f.Varies() ? f.minWidth : f.width);
    most += static_cast<std::size_t>(f.width);
  }
  if (size < least) return false;
  // With no entries, only the range from least to most matters.
  if (form.entry.empty()) return size <= most;
  std::size_t entryLeast = 0, entryMost = 0;
  bool optional = false;
  for (const Field& f : form.entry) {
    // Once an optional field is met, it and everything after it in the entry add nothing to the
    // least. For command 10 an entry is 14 to 95 characters.
    optional = optional || f.opensOptional;
    if (!optional) entryLeast += static_cast<std::size_t>(f.Varies() ? f.minWidth : f.width);
    entryMost += static_cast<std::size_t>(f.width);
  }
  // The body must hold minEntries entries of least size beyond the least length, and whatever
  // exceeds `most` must fit in maxEntries full entries.
  return size >= least + entryLeast * static_cast<std::size_t>(form.minEntries) &&
         (size <= most || size - most <= entryMost * static_cast<std::size_t>(form.maxEntries));
}

class FormMatcher {
 public:
  FormMatcher(std::string_view body, Attempt& out) : body_(body), out_(out) {}

  // One field at `at_`; false (with the problem set) when it does not fit.
  bool Take(const Field& f, int entry) {
    const std::size_t rest = body_.size() - at_;
    std::size_t width = static_cast<std::size_t>(f.width);
    lastStoppedEarly_ = false;
    // Greedy take for a varying field. lastStoppedEarly_ is set only when a character was refused
    // before both the field's width and the body's end; Run later uses it to blame this field for
    // leftovers.
    if (f.Varies()) {
      std::size_t n = 0;
      while (n < width && n < rest && Takes(f, body_[at_ + n])) ++n;
      lastStoppedEarly_ = n < width && n < rest;
      if (n < static_cast<std::size_t>(f.minWidth)) {
        // If the body ran out, the fault is the missing count. Otherwise the refused character is
        // explained by Misfit on that one character.
        if (n == rest) return Fail(f, entry, at_ + n, "faltam " + Characters(static_cast<std::size_t>(f.minWidth) - n));
        std::size_t bad = 0;
        return Fail(f, entry, at_ + n, Misfit(f, body_.substr(at_ + n, 1), bad));
      }
      width = n;
    } else if (width > rest) {
      // A wrong character in what is there says more than the length.
      std::size_t bad = 0;
      const std::string why = rest > 0 ? Misfit(f, body_.substr(at_, rest), bad) : std::string();
      // A 12-digit field given "12A" reports the 'A'; given "123" it reports "faltam 9 caracteres
      // (o campo tem 12 caracteres)" at the body's end.
      if (!why.empty() && bad < rest) return Fail(f, entry, at_ + bad, why);
      return Fail(f, entry, body_.size(),
                  "faltam " + Characters(width - rest) + " (o campo tem " + Characters(width) + ")");
    } else {
      std::size_t bad = 0;
      const std::string why = Misfit(f, body_.substr(at_, width), bad);
      if (!why.empty()) return Fail(f, entry, at_ + bad, why);
    }
    out_.cut.push_back({&f, body_.substr(at_, width), at_, entry});
    // Remembered so that leftovers after the whole form can be blamed on the last varying field.
    last_ = &f;
    at_ += width;
    return true;
  }

  bool Run(const Form& form) {
    // Fixed fields carry entry 0. Entries are numbered from 1 and are read while body remains and
    // maxEntries is not reached.
    for (const Field& f : form.fields)
      if (!Take(f, 0)) return false;
    int entries = 0;
    while (!form.entry.empty() && entries < form.maxEntries && at_ < body_.size()) {
      ++entries;
      for (const Field& f : form.entry) {
        // Without the opening literal the rest of this entry is skipped, so the next entry starts
        // right here: a payment of command 10 may end after its value.
        if (f.opensOptional && !StartsWith(f)) break;
        if (!Take(f, entries)) return false;
      }
    }
    if (entries < form.minEntries) {
      const std::string wanted = std::to_string(form.minEntries) + (form.minEntries == 1 ? " entrada" : " entradas");
      // The fault is pinned to the first entry field of the entry that is missing.
      return Fail(form.entry.front(), entries + 1, at_, "faltam entradas: o comando leva ao menos " + wanted);
    }
    if (at_ == body_.size()) return true;
    // Characters left over: the varying field that stopped on one it does
    // not take is the one at fault; else the form ended too soon.
    if (last_ && last_->Varies() && lastStoppedEarly_) {
      std::size_t bad = 0;
      return Fail(*last_, out_.cut.back().entry, at_, Misfit(*last_, body_.substr(at_, 1), bad));
    }
    // A kNone form given one character reports "sobram 1 caractere"; "depois de" is added only
    // when some field was taken.
    std::string why = "sobram " + Characters(body_.size() - at_);
    if (last_) why += " depois de " + std::string(last_->name);
    if (!form.entry.empty() && entries >= form.maxEntries)
      why += " (no máximo " + std::to_string(form.maxEntries) + " entradas)";
    // Clearing the field name makes LayoutProblem::Text give just the reason, with no field
    // prefix.
    out_.problem.field.clear();
    out_.problem.entry = 0;
    out_.problem.offset = at_;
    out_.problem.why = why;
    out_.reached = at_;
    return false;
  }

 private:
  bool StartsWith(const Field& f) const {
    // Compares the next `width` characters of the body with the field's literal.
    return body_.substr(at_).substr(0, static_cast<std::size_t>(f.width)) == f.allowed;
  }
  bool Fail(const Field& f, int entry, std::size_t offset, std::string why) {
    out_.problem.field = f.name;
    out_.problem.entry = entry;
    out_.problem.offset = offset;
    out_.problem.why = std::move(why);
    // `reached` records the failure offset, which MatchLayout uses to pick the attempt to report.
    out_.reached = offset;
    return false;
  }

  std::string_view body_;
  Attempt& out_;
  std::size_t at_ = 0;
  const Field* last_ = nullptr;
  bool lastStoppedEarly_ = false;
};

}  // namespace

const std::vector<CommandLayout>& CommandLayouts() {
  // Built and sorted once, on the first call; the static's initialisation is thread-safe under
  // C++11.
  static const std::vector<CommandLayout> layouts = [] {
    std::vector<CommandLayout> all = Build();
    std::sort(all.begin(), all.end(),
              [](const CommandLayout& a, const CommandLayout& b) { return a.number < b.number; });
    return all;
  }();
  return layouts;
}

const CommandLayout* FindLayout(int number) {
  const auto& all = CommandLayouts();
  // The binary search relies on the sort by number above.
  const auto found = std::lower_bound(all.begin(), all.end(), number,
                                      [](const CommandLayout& layout, int n) { return layout.number < n; });
  return found != all.end() && found->number == number ? &*found : nullptr;
}

bool FieldFits(const Field& field, std::string_view text) {
  std::size_t at = 0;
  // Checks one piece on its own: a varying field needs a length from minWidth to width, any other
  // exactly width, and then Misfit must find nothing.
  if (field.Varies()) {
    if (text.size() < static_cast<std::size_t>(field.minWidth) || text.size() > static_cast<std::size_t>(field.width))
      return false;
  } else if (text.size() != static_cast<std::size_t>(field.width)) {
    return false;
  }
  return Misfit(field, text, at).empty();
}

std::string LayoutProblem::Text() const {
  if (field.empty()) return why;
  // Gives, for example, "EdCodigo10 (entrada 2): ..."; entry 0 omits the entry part.
  return field + (entry > 0 ? " (entrada " + std::to_string(entry) + ")" : std::string()) + ": " + why;
}

LayoutMatch MatchLayout(const CommandLayout& layout, std::string_view body) {
  LayoutMatch match;
  Attempt best;
  bool any = false;
  for (std::size_t form = 0; form < layout.forms.size(); ++form) {
    Attempt attempt;
    attempt.problem.form = static_cast<int>(form);
    attempt.lengthFits = LengthFits(layout.forms[form], body.size());
    // The first form to match the whole body wins, returning its index and cut pieces.
    if (FormMatcher(body, attempt).Run(layout.forms[form])) {
      match.fits = true;
      match.form = static_cast<int>(form);
      match.fields = std::move(attempt.cut);
      return match;
    }
    // The form that went furthest tells what is wrong; on a tie, one that
    // can have the body's length; else the first.
    if (!any || attempt.reached > best.reached ||
        (attempt.reached == best.reached && attempt.lengthFits && !best.lengthFits))
      best = std::move(attempt);
    any = true;
  }
  // The problem carries the form index set for its attempt.
  match.problem = std::move(best.problem);
  // A body of a length no form has: say so, beside the field it ran into.
  bool anyLength = false;
  std::vector<std::size_t> widths;
  bool allFixed = true;
  for (const Form& form : layout.forms) {
    anyLength = anyLength || LengthFits(form, body.size());
    std::size_t width = 0;
    for (const Field& f : form.fields) {
      allFixed = allFixed && !f.Varies();
      width += static_cast<std::size_t>(f.width);
    }
    allFixed = allFixed && form.entry.empty();
    widths.push_back(width);
  }
  if (!anyLength) {
    std::string wanted;
    // The widths are listed only when every form is a fixed run of fixed-width fields, because
    // only then is each form's length a single number.
    if (allFixed) {
      std::sort(widths.begin(), widths.end());
      widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
      // Joins with commas and puts " ou " before the last: command 1's forms give "68, 70 ou 108",
      // command 15's give "8 ou 9".
      for (std::size_t i = 0; i < widths.size(); ++i)
        wanted += (i == 0 ? "" : i + 1 == widths.size() ? " ou " : ", ") + std::to_string(widths[i]);
      wanted = " (o comando leva " + wanted + ")";
    }
    // For command 2 with a 10-character body, this appends "; há 10 caracteres depois do número (o
    // comando leva 16)".
    match.problem.why += "; há " + Characters(body.size()) + " depois do número" + wanted;
  }
  return match;
}

}  // namespace ecf
