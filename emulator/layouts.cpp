/*
 * Checks a command body against fixed-width field layouts and cuts it into field texts. A layout
 * is a run of fields whose widths add up to the body's exact length. MatchLayouts tries each form
 * in order, and FieldMatches checks each piece against its field's kind. ToNumber turns a leading
 * run of digits into a value for the handlers.
 */
#include "emulator/layouts.h"

#include <cstring>

namespace ecf::emu {

// Reads digits up to the first non-digit: "12  " gives 12, "" or " 5" gives 0.
long long ToNumber(const std::string& digits) {
  long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

int LayoutWidth(const Layout& layout) {
  int width = 0;
  for (const Field& f : layout) width += f.width;
  return width;
}

bool FieldMatches(const Field& field, const std::string& text) {
  switch (field.kind) {
    case FieldKind::Any:
      return true;
    case FieldKind::Digits:
      return IsDigits(text);
    case FieldKind::Flag:
      return text == "S" || text == "N";
    case FieldKind::OneOf:
      // The '\0' check is needed because strchr also finds the string's terminating null.
      return text.size() == 1 && text[0] != '\0' && std::strchr(field.allowed, text[0]) != nullptr;
    case FieldKind::Number: {
      // For "12  " the first non-digit is at 2, and only spaces follow, so it matches. " 12" fails
      // at 0, and "1 2" fails on its trailing "2".
      const auto end = text.find_first_not_of("0123456789");
      if (end == 0) return false;
      if (end == std::string::npos) return true;
      return text.find_first_not_of(' ', end) == std::string::npos;
    }
  }
  return false;
}

bool MatchLayouts(const std::vector<Layout>& forms, const std::string& body, Fields& out) {
  for (size_t form = 0; form < forms.size(); ++form) {
    const Layout& layout = forms[form];
    // Forms of another width are skipped, so substr below never runs past the body. The first
    // fitting form wins, and `out` is left untouched when none fits.
    if (static_cast<size_t>(LayoutWidth(layout)) != body.size()) continue;
    std::vector<std::string> values;
    size_t at = 0;
    bool ok = true;
    for (const Field& f : layout) {
      std::string piece = body.substr(at, static_cast<size_t>(f.width));
      at += static_cast<size_t>(f.width);
      if (!FieldMatches(f, piece)) {
        ok = false;
        break;
      }
      values.push_back(std::move(piece));
    }
    if (!ok) continue;
    out.form = static_cast<int>(form);
    out.body = body;
    out.values = std::move(values);
    return true;
  }
  return false;
}

}  // namespace ecf::emu
