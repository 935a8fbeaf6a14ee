// The capture files on disk: the replacing file puts a reading in place only
// whole, keeps an earlier file on every failure, and neither file writes
// through a link planted at its path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

TEST_F(LineFileTest, DirectFileSaysWhenTheDiskIsFull) {
  DirectLineFile file("/dev/full");
  ASSERT_TRUE(file.Prepare());
  ASSERT_TRUE(file.Open());
  EXPECT_FALSE(file.Write("   L1"));
  EXPECT_NE(file.Error().find("/dev/full"), std::string::npos);
}

}  // namespace
