#include "platform/link_setup/port_settings.h"

#include <QSettings>

#include "platform/serial/port_map.h"

namespace ecf::link {
namespace {

QSettings Settings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("talonex"), QStringLiteral("ports"));
}

QString Key(int port) { return QStringLiteral("ports/Com%1").arg(port); }

}  // namespace

std::string PortSettingsPath() { return Settings().fileName().toStdString(); }

std::map<int, std::string> SavedPortDevices() {
  std::map<int, std::string> saved;
  const QSettings settings = Settings();
  for (int port = serial::kFirstPort; port <= serial::kLastPort; ++port) {
    const QString device = settings.value(Key(port)).toString();
    if (!device.isEmpty()) saved[port] = device.toStdString();
  }
  return saved;
}

std::string SavePortDevice(int port, const std::string& device) {
  if (!serial::PortMap::IsPort(port)) return "a porta deve ser de 1 a 5";
  QSettings settings = Settings();
  if (device.empty())
    settings.remove(Key(port));
  else
    settings.setValue(Key(port), QString::fromStdString(device));
  settings.sync();
  switch (settings.status()) {
    case QSettings::NoError: return {};
    case QSettings::AccessError: return "sem permissão para gravar " + PortSettingsPath();
    case QSettings::FormatError: return "formato inválido em " + PortSettingsPath();
  }
  return "não foi possível gravar " + PortSettingsPath();
}

}  // namespace ecf::link
