// Ports remembered per user: a device mapped with `ecfctl ports --map` is
// the one behind its port in later runs, --port still wins for one run, and
// a device this user may not open gets the dialout hint.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/ecfctl_runner.h"
#include "tests/e2e/emulator_on_pty.h"

namespace ecf::test {
namespace {

// ecfctl with its own settings folder, and as another user when `asUser`.
EcfctlRun RunWithSettings(const QString& configHome, const std::vector<std::string>& args, uid_t asUser = 0) {
  RunSetup setup;
  setup.env[QStringLiteral("XDG_CONFIG_HOME")] = configHome;
  if (asUser != 0)
    setup.inChild = [asUser] {
      if (::setgid(asUser) != 0 || ::setuid(asUser) != 0) ::_exit(99);
    };
  return RunEcfctl(args, setup);
}

TEST(EcfctlPorts, AMappedDeviceStandsBehindItsPortInLaterRuns) {
  QTemporaryDir config;
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  const EcfctlRun map = RunWithSettings(config.path(), {"ports", "--map", "3=" + printer.Device()});
  ASSERT_EQ(map.exitCode, 0) << map.err;
  EXPECT_NE(map.out.find("Com3  " + printer.Device() + "  (gravado)"), std::string::npos) << map.out;

  // Com3 now leads to the printer without naming its device.
  const EcfctlRun sent = RunWithSettings(config.path(), {"send", "--com", "3", "--timeout", "1", "21"});
  EXPECT_EQ(sent.exitCode, 0) << sent.err;
  ASSERT_FALSE(printer.Log().empty());
  EXPECT_EQ(printer.Log().back(), "<ESC>.21}");

  // --port wins for one run, and the mapping stays.
  const EcfctlRun other =
      RunWithSettings(config.path(), {"send", "--port", "3=/nonexistent/tty", "--com", "3", "--timeout", "1", "21"});
  EXPECT_NE(other.exitCode, 0);
  EXPECT_NE(other.err.find("/nonexistent/tty"), std::string::npos) << other.err;
  const EcfctlRun list = RunWithSettings(config.path(), {"ports"});
  EXPECT_NE(list.out.find("Com3  " + printer.Device() + "  (gravado)"), std::string::npos) << list.out;

  // Forgotten, the port is on its system device again.
  const EcfctlRun unmap = RunWithSettings(config.path(), {"ports", "--unmap", "3"});
  EXPECT_NE(unmap.out.find("Com3  /dev/ttyS2  (do sistema)"), std::string::npos) << unmap.out;
}

TEST(EcfctlPorts, ADeviceThisUserMayNotOpenGetsTheDialoutHint) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run ecfctl as another user";
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  ::chmod(config.path().toLocal8Bit().constData(), 0777);
  const std::string device = config.filePath(QStringLiteral("ttyLOCKED")).toStdString();
  { std::ofstream(device) << ""; }
  ::chmod(device.c_str(), 0600);  // root's alone
  ASSERT_EQ(RunWithSettings(config.path(), {"ports", "--map", "2=" + device}).exitCode, 0);
  const EcfctlRun list = RunWithSettings(config.path(), {"ports"}, 65534);  // nobody
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("sem permissão para abrir " + device), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("grupo dialout"), std::string::npos) << list.out;
}

}  // namespace
}  // namespace ecf::test
