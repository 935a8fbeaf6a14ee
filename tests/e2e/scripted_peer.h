// A printer stand-in on a pseudo-terminal for the transport's own tests: it
// reads commands up to "}", asks a script for the answer and writes it in the
// chunks the script gives (with a gap between them, as a slow line would),
// and can close the device under the serial code like an unplugged cable.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ecf::test {

class ScriptedPeer {
 public:
  // The chunks to write for one command; none for silence.
  using Script = std::function<std::vector<std::string>(const std::string& command)>;

  explicit ScriptedPeer(Script script, std::chrono::milliseconds chunkGap = std::chrono::milliseconds(20));
  ~ScriptedPeer();

  bool Start();
  const std::string& DevicePath() const { return device_; }
  void Hangup();
  std::vector<std::string> Received() const;
  // Waits until n commands have arrived; false when the bound passed first.
  bool WaitForCommands(std::size_t n, std::chrono::milliseconds bound);

 private:
  void Run();

  Script script_;
  std::chrono::milliseconds chunkGap_;
  int master_ = -1;
  int slave_ = -1;
  int wake_[2] = {-1, -1};
  std::string device_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> received_;
};

}  // namespace ecf::test
