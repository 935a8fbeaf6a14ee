// The capture files on disk: the replacing file puts a reading in place only
// whole, keeps an earlier file on every failure, and neither file writes
// through a link planted at its path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include "capture/line_file.h"

namespace {

namespace fs = std::filesystem;
using ecf::capture::DirectLineFile;
using ecf::capture::ReplacingLineFile;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class LineFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/line-file-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Files in the folder besides `except`.
  int Others(const std::string& except) const {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) n += entry.path().filename() != except;
    return n;
  }
  fs::path dir_;
};

TEST_F(LineFileTest, ReplacingFileIsInPlaceOnlyWhenFinished) {
  Put(dir_ / "LEITURA.MFR", "earlier\r\n");
  ReplacingLineFile file(dir_.string(), "LEITURA.MFR", true);
  ASSERT_TRUE(file.Prepare());
  ASSERT_TRUE(file.Open());
  ASSERT_TRUE(file.Write("   L1"));
  // In mid-reading the earlier file is untouched and the new one says what it is.
  EXPECT_EQ(Read(dir_ / "LEITURA.MFR"), "earlier\r\n");
  EXPECT_NE(file.Partial().find("LEITURA.MFR.parcial-"), std::string::npos);
  EXPECT_EQ(Read(file.Partial()), "\r\n   L1\r\n");
  ASSERT_TRUE(file.Finish(true));
  EXPECT_EQ(Read(dir_ / "LEITURA.MFR"), "\r\n   L1\r\n");
  EXPECT_EQ(file.Path(), (dir_ / "LEITURA.MFR").string());
  EXPECT_EQ(Others("LEITURA.MFR"), 0);
}

TEST_F(LineFileTest, ReadingThatNeverStartedLeavesTheEarlierFileAndNoTrace) {
  Put(dir_ / "LEITURA.MFD", "earlier\r\n");
  ReplacingLineFile file(dir_.string(), "LEITURA.MFD", true);
  ASSERT_TRUE(file.Prepare());
  ASSERT_TRUE(file.Finish(false));
  EXPECT_FALSE(file.Kept());
  EXPECT_EQ(Read(dir_ / "LEITURA.MFD"), "earlier\r\n");
  EXPECT_EQ(Others("LEITURA.MFD"), 0);
}

TEST_F(LineFileTest, DriveThatCannotTakeTheFileIsRefusedBeforeAnything) {
  {
    SCOPED_TRACE("missing folder");
    ReplacingLineFile file((dir_ / "nowhere").string(), "LEITURA.MFR", true);
    EXPECT_FALSE(file.Prepare());
    EXPECT_NE(file.Error().find("nowhere"), std::string::npos);
  }
  {
    SCOPED_TRACE("a folder by the file's name");
    fs::create_directory(dir_ / "LEITURA.MFR");
    ReplacingLineFile file(dir_.string(), "LEITURA.MFR", true);
    EXPECT_FALSE(file.Prepare());
    EXPECT_EQ(Others("LEITURA.MFR"), 0);
  }
}

TEST_F(LineFileTest, AFailedWriteKeepsTheWholeLinesBesideTheIntactEarlierFile) {
  Put(dir_ / "LEITURA.MFR", "earlier\r\n");
  ReplacingLineFile file(dir_.string(), "LEITURA.MFR", true);
  ASSERT_TRUE(file.Prepare());
  ASSERT_TRUE(file.Open());
  ASSERT_TRUE(file.Write("   L1"));
  // A full disk: the file may grow by no more than a few bytes.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = static_cast<rlim_t>(fs::file_size(file.Partial()) + 3);
  ::setrlimit(RLIMIT_FSIZE, &small);
  const bool written = file.Write("   L2 is longer than three bytes");
  ::setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_FALSE(written);
  EXPECT_FALSE(file.Finish(false));
  EXPECT_TRUE(file.Kept());
  EXPECT_EQ(Read(dir_ / "LEITURA.MFR"), "earlier\r\n");
  EXPECT_EQ(Read(file.Path()), "\r\n   L1\r\n");  // whole lines only
  EXPECT_NE(file.Path(), (dir_ / "LEITURA.MFR").string());
}

TEST_F(LineFileTest, NoWriterGoesThroughALinkAtItsPath) {
  Put(dir_ / "victim", "precious\r\n");
  fs::create_symlink(dir_ / "victim", dir_ / "LEITURA.MFR");
  fs::create_symlink(dir_ / "victim", dir_ / "17122026.KLV");
  fs::create_symlink(dir_ / "absent", dir_ / "dangling.KLV");
  {
    SCOPED_TRACE("the replacing file replaces the link itself");
    ReplacingLineFile file(dir_.string(), "LEITURA.MFR", true);
    ASSERT_TRUE(file.Prepare());
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Finish(true));
    EXPECT_FALSE(fs::is_symlink(dir_ / "LEITURA.MFR"));
    EXPECT_EQ(Read(dir_ / "LEITURA.MFR"), "\r\n");
  }
  for (const char* name : {"17122026.KLV", "dangling.KLV"}) {
    SCOPED_TRACE(name);
    DirectLineFile file((dir_ / name).string());
    EXPECT_FALSE(file.Prepare());
    EXPECT_NE(file.Error().find("link"), std::string::npos);
    EXPECT_FALSE(file.Open());  // a link planted after the check is refused too
  }
  EXPECT_EQ(Read(dir_ / "victim"), "precious\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "absent"));
}

// A full disk in mid-line: the file ends at its last whole line, and the
// error names it.
TEST_F(LineFileTest, DirectFileCutsATornLineBackWhenTheDiskIsFull) {
  const fs::path path = dir_ / "17122026.KLV";
  DirectLineFile file(path.string());
  ASSERT_TRUE(file.Prepare());
  ASSERT_TRUE(file.Open());
  ASSERT_TRUE(file.Write("   L1"));
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = static_cast<rlim_t>(fs::file_size(path) + 3);
  ::setrlimit(RLIMIT_FSIZE, &small);
  const bool written = file.Write("   L2 is longer than three bytes");
  ::setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_FALSE(written);
  EXPECT_NE(file.Error().find("17122026.KLV"), std::string::npos) << file.Error();
  EXPECT_TRUE(file.Finish(false));
  EXPECT_EQ(Read(path), "   L1\r\n");
}

// Only a regular file (or a new one) takes a reading: a pipe would hold the
// reading up in open() with the printer in mid-reading, a device is no file.
TEST_F(LineFileTest, DirectFileRefusesWhatIsNoRegularFileBeforeAnythingIsSent) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder");
  const struct {
    std::string path;
    const char* says;
  } cases[] = {{(dir_ / "pipe").string(), "não é um arquivo comum"},
               {"/dev/full", "não é um arquivo comum"},
               {(dir_ / "folder").string(), "folder"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    DirectLineFile file(c.path);
    EXPECT_FALSE(file.Prepare());
    EXPECT_NE(file.Error().find(c.says), std::string::npos) << file.Error();
    EXPECT_EQ(DirectLineFile::Refusal(c.path), file.Error());
  }
  // A pipe put there after the check is refused too, without waiting for a reader.
  DirectLineFile late((dir_ / "late").string());
  ASSERT_TRUE(late.Prepare());
  ASSERT_EQ(::mkfifo((dir_ / "late").c_str(), 0600), 0);
  EXPECT_FALSE(late.Open());
  EXPECT_NE(late.Error().find("não é um arquivo comum"), std::string::npos) << late.Error();
  EXPECT_EQ(DirectLineFile::Refusal((dir_ / "new.KLV").string()), "");
}

// A reading that did not end whole never takes the place of an earlier
// file: it stays beside it under its own name, and the next capture names it.
TEST_F(LineFileTest, AnUnfinishedReadingStaysBesideTheEarlierFileAndIsNamedAgain) {
  Put(dir_ / "LEITURA.MFR", "whole\r\n");
  std::string partial;
  {
    ReplacingLineFile file(dir_.string(), "LEITURA.MFR", true);
    ASSERT_TRUE(file.Prepare());
    EXPECT_TRUE(file.LeftBehind().empty());
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("   L1"));
    ASSERT_TRUE(file.Finish(false));
    EXPECT_TRUE(file.KeptBesideEarlier());
    partial = file.Path();
  }
  EXPECT_EQ(Read(dir_ / "LEITURA.MFR"), "whole\r\n");
  EXPECT_EQ(Read(partial), "\r\n   L1\r\n");
  EXPECT_EQ(ReplacingLineFile::PartialsBeside((dir_ / "LEITURA.MFR").string()), std::vector<std::string>{partial});
  ReplacingLineFile next(dir_.string(), "LEITURA.MFR", true);
  ASSERT_TRUE(next.Prepare());
  EXPECT_EQ(next.LeftBehind(), std::vector<std::string>{partial});
  // Without an earlier file there is nothing to keep: the reading takes the name.
  ReplacingLineFile first(dir_.string(), "LEITURA.MFD", true);
  ASSERT_TRUE(first.Prepare());
  ASSERT_TRUE(first.Open());
  ASSERT_TRUE(first.Finish(false));
  EXPECT_FALSE(first.KeptBesideEarlier());
  EXPECT_EQ(first.Path(), (dir_ / "LEITURA.MFD").string());
}

}  // namespace
