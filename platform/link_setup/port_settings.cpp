/*
 * Reads and writes the per-user INI file that maps ports to devices, through QSettings in the user
 * scope. Before QSettings is trusted, CheckFile looks at the raw file. A missing file is fine, but
 * one that cannot be opened, is larger than kMaxPortSettingsBytes, or holds a line that is not
 * INI-shaped is refused with a message naming the file. ReadSavedPorts and SavePortDevices both
 * run that check first. Every device read, and every device about to be written, passes
 * DeviceNameProblem. SavedForm makes relative paths absolute before they are stored.
 */
#include "platform/link_setup/port_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "netport/port_url.h"
#include "platform/serial/port_map.h"

namespace ecf::link {
namespace {

QSettings Settings() {
  // With IniFormat and UserScope this is talonex/ports.ini under the user's configuration
  // directory on Unix, the path PortSettingsPath reports.
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("talonex"), QStringLiteral("ports"));
}

// Keys sit in the [ports] group: port 3 gives "ports/Com3".
QString Key(int port) { return QStringLiteral("ports/Com%1").arg(port); }

std::string Named(const std::string& why) { return PortSettingsPath() + ": " + why; }

// Every line an INI line: blank, a comment, a [section] or a key=value.
std::string SyntaxProblem(const QByteArray& text) {
  int number = 0;
  for (QByteArray line : text.split('\n')) {
    ++number;
    line = line.trimmed();
    // Lines are counted from 1 over '\n' splits; trimmed() also drops a trailing carriage return.
    // ';' and '#' start comment lines.
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
    if (line.startsWith('[') && line.endsWith(']')) continue;
    // indexOf > 0 needs a key before the '=', so "=x" and a bare word are both refused.
    if (line.indexOf('=') > 0) continue;
    return "a linha " + std::to_string(number) + " não é uma linha de INI (corrija ou apague o arquivo)";
  }
  return {};
}

// The file as it stands on disk: "" or why it cannot be used.
std::string CheckFile() {
  QFile file(QString::fromStdString(PortSettingsPath()));
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly)) return Named("não pôde ser lido (" + file.errorString().toStdString() + ")");
  // The size is checked before reading, and the read is capped one byte past the limit. A file
  // whose size was reported small but that holds more still stops at limit + 1 bytes and is
  // refused below.
  if (file.size() > kMaxPortSettingsBytes)
    return Named("passa de " + std::to_string(kMaxPortSettingsBytes / 1024) + " KiB; não é um arquivo de portas");
  const QByteArray text = file.read(kMaxPortSettingsBytes + 1);
  if (text.size() > kMaxPortSettingsBytes)
    return Named("passa de " + std::to_string(kMaxPortSettingsBytes / 1024) + " KiB; não é um arquivo de portas");
  if (const std::string problem = SyntaxProblem(text); !problem.empty()) return Named(problem);
  return {};
}

}  // namespace

std::string PortSettingsPath() { return Settings().fileName().toStdString(); }

std::string DeviceNameProblem(const std::string& device) {
  if (device.empty()) return "falta o dispositivo";
  // Bytes below 0x20 and DEL are refused; bytes above 0x7F, as in UTF-8 names, pass.
  for (char c : device)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "o nome do dispositivo tem caracteres de controle";
  // Only text holding "://" is checked as a URL, and the parser's reason is prefixed with the
  // device text.
  if (netport::IsPortUrl(device)) {
    std::string problem;
    if (!netport::ParsePortUrl(device, &problem)) return device + ": " + problem;
  }
  return {};
}

std::string SavedForm(const std::string& device) {
  // A port on another machine is no path: it stays as it was given.
  if (netport::IsPortUrl(device)) return device;
  const QString name = QString::fromLocal8Bit(device.data(), static_cast<int>(device.size()));
  // Absolute paths are kept byte for byte. A relative one is resolved against the working
  // directory and cleaned: "../dev/./x" run from /home becomes "/dev/x".
  if (QDir::isAbsolutePath(name)) return device;
  return QDir::cleanPath(QFileInfo(name).absoluteFilePath()).toLocal8Bit().toStdString();
}

std::string ReadSavedPorts(std::map<int, std::string>& saved) {
  saved.clear();
  if (std::string problem = CheckFile(); !problem.empty()) return problem;
  const QSettings settings = Settings();
  // QSettings' own status catches what the line check lets through.
  if (settings.status() != QSettings::NoError) return Named("formato inválido (corrija ou apague o arquivo)");
  for (int port = serial::kFirstPort; port <= serial::kLastPort; ++port) {
    const QVariant value = settings.value(Key(port));
    // A port without a key is skipped and keeps its system device.
    if (!value.isValid()) continue;
    const std::string device = value.toString().toLocal8Bit().toStdString();
    if (std::string problem = DeviceNameProblem(device); !problem.empty()) {
      // One bad entry empties the whole map, so a caller never goes on with part of a file.
      saved.clear();
      return Named("Com" + std::to_string(port) + ": " + problem);
    }
    saved[port] = device;
  }
  return {};
}

std::string SavePortDevices(const std::map<int, std::string>& changes) {
  for (const auto& [port, device] : changes) {
    if (!serial::PortMap::IsPort(port)) return "a porta deve ser de 1 a 5";
    // An empty device means the port is forgotten and needs no check.
    if (!device.empty())
      if (std::string problem = DeviceNameProblem(device); !problem.empty()) return problem;
  }
  // A file that cannot be read is not written over: its owner decides. A
  // bad device of a port the changes replace is mended by them; one of
  // another port stops them.
  if (std::string problem = CheckFile(); !problem.empty()) return problem;
  {
    // This reading QSettings is destroyed at the block's end, before the writing one is made.
    const QSettings settings = Settings();
    if (settings.status() != QSettings::NoError) return Named("formato inválido (corrija ou apague o arquivo)");
    for (int port = serial::kFirstPort; port <= serial::kLastPort; ++port) {
      if (changes.count(port)) continue;
      const std::string device = settings.value(Key(port)).toString().toLocal8Bit().toStdString();
      if (!device.empty())
        if (std::string problem = DeviceNameProblem(device); !problem.empty())
          return Named("Com" + std::to_string(port) + ": " + problem);
    }
  }
  QSettings settings = Settings();
  for (const auto& [port, device] : changes) {
    if (device.empty())
      settings.remove(Key(port));
    else
      settings.setValue(Key(port), QString::fromLocal8Bit(SavedForm(device).c_str()));
  }
  // Written whole to a new file that then takes the old one's place.
  settings.sync();
  // After sync the status reports the write's outcome; the return after the switch covers any
  // status outside the three named.
  switch (settings.status()) {
    case QSettings::NoError: return {};
    case QSettings::AccessError: return "sem permissão para gravar " + PortSettingsPath();
    case QSettings::FormatError: return "formato inválido em " + PortSettingsPath();
  }
  return "não foi possível gravar " + PortSettingsPath();
}

}  // namespace ecf::link
