/*
 * Builds a JUnit XML report from suites of test cases, passing every name, message and output
 * through XmlEscape. JunitXml writes a suite's cases first, so its failure, skip and time counts
 * are known when the suite's opening tag is written. Those counts are then summed into the root
 * element, and errors is written as 0 at both levels.
 */
#include "script/junit.h"

#include <cstdio>

#include "protocol/text_cp1252.h"

namespace ecf::script {
namespace {

// Three decimals, as the time attributes use: 1.5 gives "1.500".
std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// Length of the UTF-8 sequence at text[i], 0 when there is none.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  // The lead byte gives the length (0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4); a
  // continuation byte or 0xF8 and above gives 0.
  const std::size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  // A sequence that runs past the end or fails IsValidUtf8 also gives 0.
  if (length == 0 || i + length > text.size()) return 0;
  return IsValidUtf8(text.substr(i, length)) ? length : 0;
}

}  // namespace

std::string XmlEscape(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 16);
  for (std::size_t i = 0; i < utf8.size();) {
    const char c = utf8[i];
    const auto b = static_cast<unsigned char>(c);
    // A valid sequence is copied whole. A bad lead byte becomes U+FFFD and only that one byte is
    // consumed, so the bytes after it are tried afresh.
    if (b >= 0x80) {
      const std::size_t length = Utf8Length(utf8, i);
      if (length == 0) {
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(utf8.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control bytes other than tab, LF and CR become backslash-x and two hex digits (0x1B
        // gives "\x1B"); hex holds those four characters and the terminator.
        if (b < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", b);
          out += hex;
        } else if (b == 0x7F) {
          out += "\\x7F";
        } else {
          out += c;
        }
    }
    ++i;
  }
  return out;
}

std::string JunitXml(const std::vector<JunitSuite>& suites) {
  int tests = 0, failures = 0, skipped = 0;
  double seconds = 0;
  std::string body;
  for (const JunitSuite& suite : suites) {
    int suiteFailures = 0, suiteSkipped = 0;
    double suiteSeconds = 0;
    std::string cases;
    for (const JunitCase& c : suite.cases) {
      suiteSeconds += c.seconds;
      cases += "    <testcase name=\"" + XmlEscape(c.name) + "\" classname=\"" + XmlEscape(c.classname) + "\" time=\"" +
               Seconds(c.seconds) + "\">\n";
      // A failed case carries its output inside the failure element; other cases put it in
      // system-out, so the output never appears twice.
      if (c.state == JunitCase::State::Failed) {
        ++suiteFailures;
        cases += "      <failure message=\"" + XmlEscape(c.message) + "\">" + XmlEscape(c.output) + "</failure>\n";
      } else if (c.state == JunitCase::State::Skipped) {
        ++suiteSkipped;
        cases += "      <skipped message=\"not run after a failed step\"/>\n";
      }
      if (!c.output.empty() && c.state != JunitCase::State::Failed)
        cases += "      <system-out>" + XmlEscape(c.output) + "</system-out>\n";
      cases += "    </testcase>\n";
    }
    // tests counts every case, skipped ones included.
    body += "  <testsuite name=\"" + XmlEscape(suite.name) + "\" tests=\"" + std::to_string(suite.cases.size()) +
            "\" failures=\"" + std::to_string(suiteFailures) + "\" errors=\"0\" skipped=\"" +
            std::to_string(suiteSkipped) + "\" time=\"" + Seconds(suiteSeconds) + "\">\n" + cases + "  </testsuite>\n";
    tests += static_cast<int>(suite.cases.size());
    failures += suiteFailures;
    skipped += suiteSkipped;
    seconds += suiteSeconds;
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"ecfctl run\" tests=\"" +
         std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"0\" skipped=\"" +
         std::to_string(skipped) + "\" time=\"" + Seconds(seconds) + "\">\n" + body + "</testsuites>\n";
}

}  // namespace ecf::script
