// cp1252 text (the wire's, the files') straight into a Qt string, one unit
// a byte, without going through UTF-8: a fast capture converts every line
// it shows.
#pragma once
#include <QString>
#include <string_view>

#include "protocol/text_cp1252.h"

namespace vcl {

inline QString QStringFromCp1252(std::string_view text) {
  QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  QChar* units = out.data();
  for (std::size_t i = 0; i < text.size(); ++i)
    units[i] = QChar(ecf::Utf16FromCp1252(static_cast<unsigned char>(text[i])));
  return out;
}

}  // namespace vcl
