#include "platform/serial/port_errors.h"

#include <QSerialPort>
#include <cerrno>

namespace ecf::serial {
namespace {

constexpr int kAny = -1;

// First match wins: Qt's error where it is specific, the errno where Qt's
// is not. Qt reports both a refused open (EACCES, EPERM) and a device held
// by another program (EBUSY, or its lock file; the errno then is whatever
// the lock left) as a permission error.
struct Cause {
  int qtError;
  int systemErrno;
  PortTrouble trouble;
};

const Cause kCauses[] = {
    {QSerialPort::PermissionError, EACCES, PortTrouble::PermissionDenied},
    {QSerialPort::PermissionError, EPERM, PortTrouble::PermissionDenied},
    {QSerialPort::PermissionError, kAny, PortTrouble::Busy},
    {QSerialPort::DeviceNotFoundError, kAny, PortTrouble::NotFound},
    {QSerialPort::ResourceError, kAny, PortTrouble::WentAway},
    {QSerialPort::UnsupportedOperationError, kAny, PortTrouble::NotSerial},
    {kAny, ENOENT, PortTrouble::NotFound},
    {kAny, ENODEV, PortTrouble::NotFound},
    {kAny, ENXIO, PortTrouble::NotFound},
    {kAny, EACCES, PortTrouble::PermissionDenied},
    {kAny, EPERM, PortTrouble::PermissionDenied},
    {kAny, EBUSY, PortTrouble::Busy},
    {kAny, ENOTTY, PortTrouble::NotSerial},
    {kAny, EIO, PortTrouble::WentAway},
};

}  // namespace

PortTrouble ClassifyPortError(int qtError, int systemErrno) {
  for (const Cause& c : kCauses)
    if ((c.qtError == kAny || c.qtError == qtError) && (c.systemErrno == kAny || c.systemErrno == systemErrno))
      return c.trouble;
  return PortTrouble::Other;
}

std::string PortTroubleText(PortTrouble trouble, const std::string& device) {
  switch (trouble) {
    case PortTrouble::NotFound: return "dispositivo " + device + " não encontrado";
    case PortTrouble::PermissionDenied:
      return "sem permissão para abrir " + device + ": o usuário precisa pertencer ao grupo dialout";
    case PortTrouble::Busy: return "o dispositivo " + device + " está ocupado ou bloqueado por outro programa";
    case PortTrouble::WentAway: return "o dispositivo " + device + " foi desconectado (removido ou fechado)";
    case PortTrouble::NotSerial: return device + " não é um dispositivo serial";
    case PortTrouble::Other: break;
  }
  return "não foi possível abrir " + device;
}

std::string PortErrorMessage(PortTrouble trouble, const std::string& device, const std::string& systemText) {
  std::string line = PortTroubleText(trouble, device);
  if (!systemText.empty()) line += " (" + systemText + ")";
  return line;
}

}  // namespace ecf::serial
