// Finding and reading the help pages, without a window: the page name, the
// folders in their order, the lines of a page, and what is refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/help_files.h"

namespace {

class HelpFiles : public ::testing::Test {
 protected:
  // The tests work inside a "cwd" subfolder of the temporary root, so "." stays apart from the opt
  // folders beside it.
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    previousDir_ = QDir::currentPath();
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("cwd")));
    ASSERT_TRUE(QDir::setCurrent(Path("cwd")));
  }
  // The directory is restored here, before the temporary root is removed along with the fixture.
  void TearDown() override { QDir::setCurrent(previousDir_); }

  QString Path(const QString& relative) const { return root.filePath(relative); }
  // Parent folders are made first, so any depth of relative path can be written.
  void Write(const QString& relative, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
    QFile file(Path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // The program is taken to live in root/opt/bin, and the help folders are derived from that path.
  std::vector<std::string> Folders() const { return bench::HelpFolders(Path("opt/bin").toStdString()); }

  QTemporaryDir root;
  QString previousDir_;
};

TEST_F(HelpFiles, PageNamesComeFromTwoDigitsOnly) {
  EXPECT_EQ(bench::HelpFileName("00"), "E00.TXT");
  EXPECT_EQ(bench::HelpFileName("53"), "E53.TXT");
  EXPECT_EQ(bench::HelpFileName("77"), "E77.TXT");
  // Anything but exactly two digits gives an empty name, including path-like text.
  for (const char* bad : {"", "5", "530", "../", "5a", "/1"}) EXPECT_EQ(bench::HelpFileName(bad), "") << bad;
}

TEST_F(HelpFiles, TheCurrentDirectoryComesFirstThenBesideTheProgram) {
  const std::vector<std::string> folders = Folders();
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[0], ".");
  EXPECT_EQ(folders[1], Path("opt/bin/help").toStdString());
  EXPECT_EQ(folders[2], Path("opt/share/talonex/help").toStdString());
  // An empty program path leaves only the current directory.
  EXPECT_EQ(bench::HelpFolders(""), std::vector<std::string>{"."});

  struct Case {
    const char* where;
    const char* expected;
  };
  // Each page is added where a later one would be found; the first folder wins.
  for (const Case& c :
       {Case{"opt/share/talonex/help", "installed"}, Case{"opt/bin/help", "beside"}, Case{"cwd", "current"}}) {
    SCOPED_TRACE(c.where);
    Write(QString::fromLatin1(c.where) + "/E07.TXT", c.expected);
    const bench::HelpFile page = bench::ReadHelpFile("E07.TXT", Folders());
    ASSERT_TRUE(page.found) << page.error;
    EXPECT_EQ(page.text, c.expected);
  }
}

TEST_F(HelpFiles, EveryLineEndEndsALine) {
  // CR, LF and CRLF each end a line. Only one final line end is dropped, so "a\r\n\r\n" keeps its
  // empty line.
  EXPECT_EQ(bench::HelpTextLines("a\r\nb\r\n"), "a\nb");
  EXPECT_EQ(bench::HelpTextLines("a\nb\rc\r\n\r\nd"), "a\nb\nc\n\nd");
  EXPECT_EQ(bench::HelpTextLines("a\r\n\r\n"), "a\n");
  EXPECT_EQ(bench::HelpTextLines(""), "");
  // Non-ASCII bytes and a NUL pass through unchanged.
  EXPECT_EQ(bench::HelpTextLines(std::string("\xE7\xE3o\0x", 5)), std::string("\xE7\xE3o\0x", 5));
}

TEST_F(HelpFiles, WhatIsNoPageIsReportedWithEveryPlaceLookedIn) {
  // The current folder holds a folder named like the page, which gives "not a file". The page
  // beside the program is one byte over the limit, which gives "larger than". The installed folder
  // has no page, and its path is named too.
  ASSERT_TRUE(QDir().mkpath(Path("cwd/E08.TXT")));  // a folder of the page's name
  Write("opt/bin/help/E08.TXT", QByteArray(static_cast<int>(bench::kHelpFileMaxBytes) + 1, 'x'));
  bench::HelpFile page = bench::ReadHelpFile("E08.TXT", Folders());
  EXPECT_FALSE(page.found);
  EXPECT_NE(page.error.find("./E08.TXT: not a file"), std::string::npos) << page.error;
  EXPECT_NE(page.error.find("E08.TXT: larger than"), std::string::npos) << page.error;
  EXPECT_NE(page.error.find(Path("opt/share/talonex/help/E08.TXT").toStdString()), std::string::npos) << page.error;

  // A page of exactly the limit is accepted, so the limit is inclusive.
  Write("opt/share/talonex/help/E08.TXT", QByteArray(static_cast<int>(bench::kHelpFileMaxBytes), 'y'));
  page = bench::ReadHelpFile("E08.TXT", Folders());
  ASSERT_TRUE(page.found) << page.error;
  EXPECT_EQ(page.text.size(), bench::kHelpFileMaxBytes);

  // An empty name is never found.
  EXPECT_FALSE(bench::ReadHelpFile("", Folders()).found);
}

}  // namespace
