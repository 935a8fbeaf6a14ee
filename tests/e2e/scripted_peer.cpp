/*
 * Opens a pseudo-terminal pair in raw mode, gives the slave's path to the code under test, and
 * answers on the master side from a thread of its own. Run cuts what arrives into commands ending
 * at each "}", records each under mutex_ and wakes WaitForCommands through arrived_, then writes
 * the script's chunks with chunkGap_ between them. Hangup stops that thread through the wake pipe
 * before closing every descriptor, so Run never reads a closed one.
 */
#include "tests/e2e/scripted_peer.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace ecf::test {

ScriptedPeer::ScriptedPeer(Script script, std::chrono::milliseconds chunkGap)
    : script_(std::move(script)), chunkGap_(chunkGap) {}

ScriptedPeer::~ScriptedPeer() {
  Hangup();
  if (slave_ >= 0) close(slave_);
}

bool ScriptedPeer::Start() {
  char name[256] = {};
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return false;
  termios raw{};
  tcgetattr(slave_, &raw);
  // Raw mode lets bytes pass both ways unchanged, with no echo, no line buffering and no newline
  // translation.
  cfmakeraw(&raw);
  tcsetattr(slave_, TCSANOW, &raw);
  device_ = name;
  if (pipe(wake_) != 0) return false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void ScriptedPeer::Hangup() {
  if (thread_.joinable()) {
    // The byte makes fds[1] readable in Run, which then returns so the join can finish.
    const char stop = 'x';
    (void)!write(wake_[1], &stop, 1);
    thread_.join();
  }
  for (int* fd : {&master_, &wake_[0], &wake_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  // Our own hold on the device goes too, so that the serial code's side is
  // hung up for good.
  if (slave_ >= 0) close(slave_);
  slave_ = -1;
}

std::vector<std::string> ScriptedPeer::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

bool ScriptedPeer::WaitForCommands(std::size_t n, std::chrono::milliseconds bound) {
  std::unique_lock<std::mutex> lock(mutex_);
  return arrived_.wait_for(lock, bound, [&] { return received_.size() >= n; });
}

void ScriptedPeer::Run() {
  std::string pending;
  for (;;) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    // The wake pipe is checked before any read, so a stop wins even while the device has data
    // waiting.
    if (fds[1].revents) return;
    char buf[512];
    const ssize_t n = read(master_, buf, sizeof buf);
    // An error or end of input ends the thread as a stop does.
    if (n <= 0) return;
    pending.append(buf, static_cast<std::size_t>(n));
    std::size_t brace;
    // Example: pending "{a}{b" yields the command "{a}" and keeps "{b" for the next read.
    while ((brace = pending.find('}')) != std::string::npos) {
      const std::string command = pending.substr(0, brace + 1);
      pending.erase(0, brace + 1);
      const std::vector<std::string> chunks = script_(command);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // The command is recorded and waiters are woken before the answer is written.
        received_.push_back(command);
      }
      arrived_.notify_all();
      for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (i > 0) std::this_thread::sleep_for(chunkGap_);
        (void)!write(master_, chunks[i].data(), chunks[i].size());
      }
    }
  }
}

}  // namespace ecf::test
