// The one place where the bench's cp1252 texts meet Qt's strings: labels,
// captions and box texts cross here, and nowhere else.
#pragma once
#include <QString>
#include <string>

#include "platform/vcl/cp1252_string.h"
#include "protocol/text_cp1252.h"

namespace bench {

inline QString FromCp1252(const std::string& text) { return vcl::QStringFromCp1252(text); }

inline std::string ToCp1252(const QString& text) { return ecf::Cp1252FromUtf8(text.toStdString()); }

// A UTF-8 source literal as a Qt string.
inline QString Ui(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace bench
