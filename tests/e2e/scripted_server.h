// A server stand-in on the loopback for the network line's own cases: a TCP
// listener on a thread of its own that answers what it receives as a script
// says (in chunks, each after a gap, as a slow server would), and can hang
// up, stay silent, or never take a connection at all.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ecf::test {

class ScriptedServer {
 public:
  struct Chunk {
    std::string bytes;
    std::chrono::milliseconds after{0};  // a gap before these bytes go
    bool hangUp = false;                 // then the connection is closed
  };
  // Sees everything the connection received so far and how much of it the
  // last call saw (at a new connection: nothing, 0); returns what to send
  // now (nothing: silence).
  using Script = std::function<std::vector<Chunk>(const std::string& received, std::size_t seenBefore)>;

  explicit ScriptedServer(Script script = {});
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  // Listens on 127.0.0.1 on a free port and takes connections one at a time.
  // A server that starts is stopped only by its destructor.
  bool Start();
  // Listens but never takes a connection, its queue already full: a
  // connection to it is never answered.
  bool StartFull();
  int Port() const { return port_; }
  std::string Url(const char* scheme) const { return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_); }

  // Closes the connection under the client, as a server that stops would.
  void HangUp();
  // Sends `bytes` on the connection now, from the server's thread.
  void Push(std::string bytes);
  std::string Received() const;
  // Waits until what was received satisfies `done`; false when the bound passed first.
  bool WaitFor(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds bound);

 private:
  void Run();

  Script script_;
  int listener_ = -1;
  int filler_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::string received_;
  std::string pushed_;
  bool hangUp_ = false;
};

}  // namespace ecf::test
