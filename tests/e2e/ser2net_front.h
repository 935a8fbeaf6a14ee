// ser2net, Debian's serial port server, in front of a device (the emulated
// printer's pseudo-terminal) on the loopback, from a configuration written
// for the test: one RFC 2217 accepter (telnet(rfc2217)), one raw TCP
// accepter and one plain telnet accepter (telnet without the COM-PORT
// option: a server that refuses control options), each on a free port.
// ser2net runs in the foreground as the test's child and dies with it.
// The end-to-end tests and the network benchmark use it.
//
// Where ser2net cannot start, Start says why (ser2net_test.cpp skips on
// that with one line, but fails under CI).
#pragma once
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <sys/prctl.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

namespace ecf::test {

enum class Accepter { Rfc2217, Tcp, TelnetOnly };

struct Ser2netOptions {
  std::string rawDevice;  // the raw TCP accepter's device, when not the same
  bool charDelay = true;  // ser2net's default: it waits for more bytes from the device before sending
};

class Ser2netFront {
 public:
  ~Ser2netFront() { Stop(); }

  // Starts ser2net in front of `device` and waits until every accepter
  // listens; "" or why it could not.
  std::string Start(const std::string& device, const Ser2netOptions& options = {}) {
    if (!dir_.isValid()) return "no temporary folder";
    // Free ports: held together while chosen, so that they differ.
    {
      QTcpServer a, b, c;
      if (!a.listen(QHostAddress::LocalHost) || !b.listen(QHostAddress::LocalHost) ||
          !c.listen(QHostAddress::LocalHost))
        return "no free ports on the loopback";
      ports_[0] = a.serverPort();
      ports_[1] = b.serverPort();
      ports_[2] = c.serverPort();
    }
    const std::string config = dir_.filePath("ser2net.yaml").toStdString();
    {
      std::ofstream out(config);
      const std::string connector = "serialdev," + device + ",9600n81,local";
      const std::string rawConnector =
          "serialdev," + (options.rawDevice.empty() ? device : options.rawDevice) + ",9600n81,local";
      const std::string extra = options.charDelay ? "" : "  options:\n    chardelay: false\n";
      out << "%YAML 1.1\n---\n"
          << "connection: &rfc2217\n  accepter: telnet(rfc2217),tcp,127.0.0.1," << ports_[0]
          << "\n  connector: " << connector << "\n"
          << extra << "connection: &raw\n  accepter: tcp,127.0.0.1," << ports_[1] << "\n  connector: " << rawConnector
          << "\n"
          << extra << "connection: &telnet\n  accepter: telnet,tcp,127.0.0.1," << ports_[2]
          << "\n  connector: " << connector << "\n"
          << extra;
      if (!out) return "the configuration could not be written";
    }
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // Dies with the test, whatever ends it.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // -n: in the foreground; -u: no UUCP lock files (a killed server would
    // leave them behind for the next pseudo-terminal of the same name).
    // A daemon: in /usr/sbin, which a user's PATH may leave out.
    QString program = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    if (program.isEmpty())
      program = QStandardPaths::findExecutable(QStringLiteral("ser2net"), {"/usr/sbin", "/usr/local/sbin", "/sbin"});
    if (program.isEmpty()) return "ser2net is not installed (bash scripts/install-deps.sh installs it)";
    process_.start(program, {"-n", "-u", "-c", QString::fromStdString(config), "-P", dir_.filePath("ser2net.pid")});
    if (!process_.waitForStarted(10000)) return "ser2net could not be run (" + Text(process_.errorString()) + ")";
    // ser2net says nothing when its accepters listen: the system's table of
    // sockets does. Read until all three listen, or ser2net ends, within a
    // bound; the pause between two readings is a wait on ser2net's end.
    for (int round = 0; round < 500; ++round) {
      if (Listening(ports_[0]) && Listening(ports_[1]) && Listening(ports_[2])) return {};
      if (process_.waitForFinished(20))
        return "ser2net ended as it started: " + Text(QString::fromLocal8Bit(process_.readAll()));
    }
    return "ser2net did not open its ports within 10 s";
  }

  std::string Url(Accepter accepter) const {
    switch (accepter) {
      case Accepter::Rfc2217: return "rfc2217://127.0.0.1:" + std::to_string(ports_[0]);
      case Accepter::Tcp: return "tcp://127.0.0.1:" + std::to_string(ports_[1]);
      case Accepter::TelnetOnly: return "rfc2217://127.0.0.1:" + std::to_string(ports_[2]);
    }
    return {};
  }
  int Port(Accepter accepter) const { return ports_[static_cast<int>(accepter)]; }

  // Stops ser2net as a signal stops a daemon, and waits for its end.
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
      process_.kill();
      process_.waitForFinished(10000);
    }
  }
  QString Output() { return QString::fromLocal8Bit(process_.readAll()); }
  qint64 Pid() const { return process_.processId(); }

 private:
  static std::string Text(const QString& s) { return s.trimmed().toStdString(); }

  // A socket in the LISTEN state (0A) on `port` in the system's tables.
  static bool Listening(int port) {
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
      std::ifstream in(table);
      std::string line;
      std::getline(in, line);  // the heading
      while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        const std::size_t colon = local.rfind(':');
        if (colon != std::string::npos && state == "0A" && std::stoi(local.substr(colon + 1), nullptr, 16) == port)
          return true;
      }
    }
    return false;
  }

  QTemporaryDir dir_;
  QProcess process_;
  int ports_[3] = {0, 0, 0};
};

}  // namespace ecf::test
