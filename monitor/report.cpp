/*
 * Turns decoded exchanges, warnings and the closing summary into Portuguese lines for a terminal
 * and into JSON objects, one a line. Wire values go from CP1252 to UTF-8 and then through
 * TerminalText before they are shown, while raw bytes go through script::EncodeRaw. Every JSON
 * object is built by appending '{' and then calling Key or KeyString, which decides from the last
 * character whether a comma is needed, so the opening brace must already be in `out`. Times are
 * local, from wall milliseconds.
 */
#include "monitor/report.h"

#include <time.h>

#include <cstdio>

#include "protocol/line_text.h"
#include "protocol/text_cp1252.h"
#include "script/escapes.h"

namespace ecf::monitor {
namespace {

// Works in whole seconds; callers add the milliseconds themselves from wallMs % 1000.
tm LocalTime(long long wallMs) {
  const time_t seconds = static_cast<time_t>(wallMs / 1000);
  tm local{};
  localtime_r(&seconds, &local);
  return local;
}

// A value from the wire as a person reads it: UTF-8, escaped, quoted when
// it is empty or has blanks (a padded box keeps its padding in sight).
void AppendValue(const std::string& cp1252, std::string& out) {
  const std::string shown = TerminalText(Utf8FromCp1252(cp1252));
  // A blank or a double quote anywhere forces quotes, so a value "AB C" is shown as "AB C" in
  // quotes and an empty value as a pair of quotes.
  const bool quote = shown.empty() || shown.find_first_of(" \"") != std::string::npos;
  if (quote) out += '"';
  out += shown;
  if (quote) out += '"';
}

// Mark fields are skipped. Each remaining field starts with a space, and the index is shown only
// when above zero: field Ed, entry 2, value 10 gives " Ed[2]=10".
void AppendFields(const DecodedCommand& d, std::string& out) {
  for (const DecodedField& f : d.fields) {
    if (f.mark) continue;
    out += ' ';
    out += f.name;
    if (f.entry > 0) out += "[" + std::to_string(f.entry) + "]";
    out += '=';
    AppendValue(f.value, out);
  }
}

std::string ReplyText(const Exchange& e) {
  const DecodedReply& r = e.decodedReply;
  const std::string raw = script::EncodeRaw(e.reply);
  std::string text;
  // Endings other than Reply return here, so their text carries no reply time.
  switch (e.ending) {
    case Exchange::Ending::Silent: return "sem resposta";
    case Exchange::Ending::Unterminated: return "resposta sem \"}\": \"" + raw + "\"";
    case Exchange::Ending::Stopped:
      if (e.reply.empty()) return "sem resposta (a sessão terminou antes)";
      return "resposta incompleta (a sessão terminou antes): \"" + raw + "\"";
    case Exchange::Ending::Reply: break;
  }
  // The status and code are shown only for a framed reply within kReplyMaxChars; anything else
  // appears as its escaped bytes.
  if (!r.framed || e.replyChars > kReplyMaxChars) {
    text = "resposta \"" + raw + "\"";
    text += r.framed ? " (" + std::to_string(e.replyChars) + " caracteres)" : " (não é um quadro de resposta)";
  } else {
    text = std::string("resposta ") + r.status + TerminalText(Utf8FromCp1252(r.code));
    if (r.kind == ReplyClass::EndOfReading) text += " (fim da leitura)";
    if (!r.payload.empty()) {
      text += ' ';
      std::string value;
      AppendValue(r.payload, value);
      // Keep a payload in quotes, so that "em" below never reads as part of it.
      text += value.front() == '"' ? value : "\"" + value + "\"";
    }
  }
  // The time runs from the command's end to the reply's end, as EndFront measures it.
  return text + " em " + Milliseconds(e.replyUs);
}

const char* EndingName(Exchange::Ending ending) {
  switch (ending) {
    case Exchange::Ending::Reply: return "reply";
    case Exchange::Ending::Silent: return "silent";
    case Exchange::Ending::Unterminated: return "unterminated";
    case Exchange::Ending::Stopped: return "stopped";
  }
  return "";
}

const char* ReadingName(ReadingRole role) {
  switch (role) {
    case ReadingRole::None: return "";
    case ReadingRole::Start: return "start";
    case ReadingRole::Line: return "line";
    case ReadingRole::End: return "end";
  }
  return "";
}

// Puts a comma before every key except the first one after '{'. `out` must not be empty.
void Key(const char* name, std::string& out) {
  if (out.back() != '{') out += ',';
  out += '"';
  out += name;
  out += "\":";
}

void KeyString(const char* name, std::string_view utf8, std::string& out) {
  Key(name, out);
  AppendJsonString(utf8, out);
}

void WarningsJson(const std::vector<Warning>& warnings, std::string& out) {
  Key("warnings", out);
  out += '[';
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    if (i) out += ',';
    out += '{';
    KeyString("kind", WarningKindName(warnings[i].kind), out);
    KeyString("text", warnings[i].text, out);
    out += '}';
  }
  out += ']';
}

}  // namespace

std::string ClockTime(long long wallMs) {
  const tm t = LocalTime(wallMs);
  char text[32];
  // The milliseconds come straight from wallMs, so 1234 ms past a second prints ".234".
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", t.tm_hour, t.tm_min, t.tm_sec,
                static_cast<int>(wallMs % 1000));
  return text;
}

std::string DateTimeText(long long wallMs) {
  const tm t = LocalTime(wallMs);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(wallMs % 1000));
  return text;
}

// Negative times are clamped to zero, and the result is rounded to the nearest tenth: 2449 us
// gives (2449+50)/100 = 24 tenths, shown as "2,4 ms", and 2450 us gives 25 tenths, shown as "2,5
// ms".
std::string Milliseconds(long long us) {
  if (us < 0) us = 0;
  const long long tenths = (us + 50) / 100;
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " ms";
}

std::string CommandText(const Exchange& e) {
  const DecodedCommand& d = e.decoded;
  std::string text;
  // A command that lost bytes, or that has no frame, is shown only as its quoted escaped bytes,
  // with no decoded number.
  if (!d.framed || e.commandDropped > 0) return "\"" + script::EncodeRaw(e.command) + "\"";
  text = TerminalText(Utf8FromCp1252(d.number));
  if (!d.name.empty()) text += " " + d.name;
  if (!d.fits) return text + "  \"" + script::EncodeRaw(e.command) + "\"";
  // Together with the leading space from AppendFields, this puts two spaces before the first
  // field, as in "fiscal  EdCGC17=".
  if (!d.fields.empty()) text += " ";
  AppendFields(d, text);
  return text;
}

// The first line holds the time and the command, the second the reply indented by two spaces, and
// then one AVISO line for each warning attached to the exchange.
void AppendExchangeLines(const Exchange& e, std::string& out) {
  out += ClockTime(e.sent.wallMs);
  out += ' ';
  out += CommandText(e);
  out += "\n  ";
  out += ReplyText(e);
  out += '\n';
  for (const Warning& w : e.warnings) AppendWarningLine(w, out);
}

void AppendWarningLine(const Warning& w, std::string& out) {
  out += "AVISO: ";
  out += ClockTime(w.when.wallMs);
  out += ' ';
  out += TerminalText(w.text);
  out += '\n';
}

void AppendJsonString(std::string_view utf8, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : utf8) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7f) {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendExchangeJson(const Exchange& e, std::string& out) {
  const DecodedCommand& d = e.decoded;
  out += '{';
  KeyString("type", "exchange", out);
  Key("number", out);
  out += std::to_string(e.number);
  KeyString("time", DateTimeText(e.sent.wallMs), out);
  if (!e.leading.empty()) KeyString("leading", script::EncodeRaw(e.leading), out);
  Key("command", out);
  out += '{';
  KeyString("raw", script::EncodeRaw(e.command), out);
  KeyString("number", Utf8FromCp1252(d.number), out);
  KeyString("name", d.name, out);
  Key("fits", out);
  // "fits" is also false when bytes of the command were dropped, but the choice between fields and
  // problem below follows d.fits alone.
  out += d.fits && e.commandDropped == 0 ? "true" : "false";
  if (d.fits) {
    Key("form", out);
    out += std::to_string(d.form);
    Key("fields", out);
    out += '[';
    bool first = true;
    for (const DecodedField& f : d.fields) {
      if (f.mark) continue;
      if (!first) out += ',';
      first = false;
      out += '{';
      KeyString("name", f.name, out);
      KeyString("value", Utf8FromCp1252(f.value), out);
      Key("entry", out);
      out += std::to_string(f.entry);
      out += '}';
    }
    out += ']';
  } else {
    KeyString("field", d.problemField, out);
    KeyString("problem", d.problem, out);
  }
  out += '}';
  KeyString("ending", EndingName(e.ending), out);
  Key("reply", out);
  // The reply is null when no reply bytes came, whatever the ending.
  if (e.reply.empty()) {
    out += "null";
  } else {
    const DecodedReply& r = e.decodedReply;
    out += '{';
    KeyString("raw", script::EncodeRaw(e.reply), out);
    Key("framed", out);
    out += r.framed ? "true" : "false";
    // A status of zero is written as an empty string.
    KeyString("status", r.status ? script::EncodeRaw(std::string(1, r.status)) : "", out);
    KeyString("code", Utf8FromCp1252(r.code), out);
    KeyString("payload", Utf8FromCp1252(r.payload), out);
    KeyString("message", Utf8FromCp1252(r.message), out);
    Key("chars", out);
    out += std::to_string(e.replyChars);
    out += '}';
  }
  Key("ms", out);
  char ms[32];
  // Three decimals keep the microseconds: 2449 us is written as 2.449.
  std::snprintf(ms, sizeof ms, "%.3f", static_cast<double>(e.replyUs) / 1000.0);
  out += ms;
  if (e.reading != ReadingRole::None) KeyString("reading", ReadingName(e.reading), out);
  WarningsJson(e.warnings, out);
  out += "}\n";
}

void AppendWarningJson(const Warning& w, std::string& out) {
  out += '{';
  KeyString("type", "warning", out);
  KeyString("time", DateTimeText(w.when.wallMs), out);
  KeyString("kind", WarningKindName(w.kind), out);
  KeyString("text", w.text, out);
  out += "}\n";
}

std::string SummaryLine(const Summary& s) {
  // Singular words are used only when the count is exactly 1.
  return "resumo: " + std::to_string(s.exchanges) + (s.exchanges == 1 ? " troca, " : " trocas, ") +
         std::to_string(s.warnings) + (s.warnings == 1 ? " aviso; " : " avisos; ") + std::to_string(s.toPrinter) +
         " bytes da aplicação para a impressora, " + std::to_string(s.toApplication) +
         " da impressora para a aplicação; " + TerminalText(s.ending) + "\n";
}

std::string SummaryJson(const Summary& s) {
  std::string out = "{";
  KeyString("type", "summary", out);
  Key("exchanges", out);
  out += std::to_string(s.exchanges);
  Key("warnings", out);
  out += std::to_string(s.warnings);
  Key("bytesToPrinter", out);
  out += std::to_string(s.toPrinter);
  Key("bytesToApplication", out);
  out += std::to_string(s.toApplication);
  KeyString("ending", s.ending, out);
  return out + "}\n";
}

}  // namespace ecf::monitor
