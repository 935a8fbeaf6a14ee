#include "platform/vcl/system_text.h"

#include <cstring>
#include <locale.h>

namespace vcl {
namespace {

constexpr int kLastErrno = 160;  // past every errno Linux defines

// What Qt's serial port says of its own (besides the C library's messages,
// which it passes on), in the English it is written in.
const char* const kQtSerialTexts[] = {
    "No error",
    "Device is already open",
    "Device is not open",
    "Operation timed out",
    "Error reading from device",
    "Error writing to device",
    "Invalid baud rate value",
    "Unsupported open mode",
    "Device disappeared from the system",
    "Cannot set custom speed for one direction",
    "No suitable custom baud rate divisor",
    "Failed to create a lock file for opening the device",
    "Permission error while creating lock file",
    "Permission error while locking the device",
    "Unknown error",
};

}  // namespace

bool IsEnglishSystemText(const std::string& text) {
  if (text.empty()) return false;
  for (const char* qt : kQtSerialTexts)
    if (text == qt) return true;
  static const locale_t english = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (english == static_cast<locale_t>(nullptr)) return false;
  for (int e = 1; e <= kLastErrno; ++e)
    if (text == strerror_l(e, english)) return true;
  return false;
}

std::string WithoutEnglishSystemText(const std::string& message,
                                     const std::function<bool(const std::string&)>& isEnglish) {
  if (message.empty() || !isEnglish) return message;
  std::size_t cut = std::string::npos;
  std::string system;
  if (message.back() == ')') {
    // The parenthesis that opens the last one, nested ones skipped.
    int depth = 0;
    for (std::size_t i = message.size(); i > 0; --i) {
      const char c = message[i - 1];
      if (c == ')') ++depth;
      if (c == '(' && --depth == 0) {
        cut = i - 1;
        system = message.substr(i, message.size() - i - 1);
        break;
      }
    }
  } else if (const std::size_t colon = message.rfind(": "); colon != std::string::npos) {
    cut = colon;
    system = message.substr(colon + 2);
  }
  if (cut == std::string::npos || cut == 0 || !isEnglish(system)) return message;
  while (cut > 0 && message[cut - 1] == ' ') --cut;
  return message.substr(0, cut);
}

}  // namespace vcl
