/*
 * Turns a Qt serial port error and an errno into one cause, and a cause into a Portuguese line for
 * a technician. ClassifyPortError scans a fixed table in order. PortErrorMessage puts the system's
 * text in parentheses after PortTroubleText's line. NetworkTroubleText builds its own line and
 * adds its detail the same way.
 */
#include "platform/serial/port_errors.h"

#include <QSerialPort>
#include <cerrno>

namespace ecf::serial {
namespace {

// A wildcard in either column of a row: it matches whatever value the caller passed for that
// column.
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

// Order decides. The two specific permission rows come before the catch-all permission row, so
// PermissionError with EACCES is PermissionDenied, while with EBUSY or 0 it is Busy. The
// errno-only rows apply only when no Qt row above matched.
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
  // Linear scan, first match returned: ResourceError with EACCES meets the ResourceError row
  // before the EACCES row, so it is WentAway.
  for (const Cause& c : kCauses)
    if ((c.qtError == kAny || c.qtError == qtError) && (c.systemErrno == kAny || c.systemErrno == systemErrno))
      return c.trouble;
  // No row fits, as with an unlisted Qt error and errno 0.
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
  // Other, and any value outside the cases, falls to this generic line.
  return "não foi possível abrir " + device;
}

std::string PortErrorMessage(PortTrouble trouble, const std::string& device, const std::string& systemText) {
  std::string line = PortTroubleText(trouble, device);
  if (!systemText.empty()) line += " (" + systemText + ")";
  return line;
}

std::string NetworkTroubleText(NetworkTrouble trouble, const std::string& hostPort, const std::string& detail,
                               int seconds) {
  // The host is everything before the last colon, so "printer:2000" gives "printer". With no
  // colon, rfind returns npos and the whole string is kept.
  const std::string host = hostPort.substr(0, hostPort.rfind(':'));
  // Only the three timeout-style causes print this; callers pass 0 where it goes unused.
  const std::string within = std::to_string(seconds) + " s";
  std::string line;
  switch (trouble) {
    case NetworkTrouble::HostNotFound: line = "o nome " + host + " não foi encontrado"; break;
    case NetworkTrouble::NameTimeout:
      line = "o nome " + host + " não foi resolvido em " + within + " (o servidor de nomes não respondeu)";
      break;
    case NetworkTrouble::Refused:
      line = "conexão recusada por " + hostPort + ": nada escuta nessa porta (o ser2net está rodando?)";
      break;
    case NetworkTrouble::Unreachable: line = "não há caminho na rede até " + hostPort; break;
    case NetworkTrouble::ConnectTimeout:
      line = hostPort + " não aceitou a conexão em " + within +
             " (máquina desligada, fora da rede ou atrás de um firewall?)";
      break;
    case NetworkTrouble::ClosedAtOnce:
      line = hostPort + " fechou a conexão assim que a aceitou (a porta está em uso por outro programa?)";
      break;
    case NetworkTrouble::NoNegotiation:
      line = hostPort + " aceitou a conexão, mas não respondeu à negociação telnet (RFC 2217) em " + within +
             "; para um servidor que passa os bytes sem telnet use tcp://" + hostPort;
      break;
    case NetworkTrouble::Other: line = "não foi possível conectar a " + hostPort; break;
  }
  // Appended for every cause, including the server's words for ClosedAtOnce.
  if (!detail.empty()) line += " (" + detail + ")";
  return line;
}

}  // namespace ecf::serial
