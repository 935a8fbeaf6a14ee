/*
 * Runs a loopback TCP server whose answers come from a script. Listener binds port 0 so the system
 * picks a free port, which is read back into port_. Run serves one client at a time, polling the
 * wake pipe and either the listener or the client. Push and HangUp leave their request under
 * mutex_ and write a wake byte, and Run applies the request on its own thread. StartFull starts no
 * thread; its filler connection occupies the only backlog slot.
 */
#include "tests/e2e/scripted_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ecf::test {
namespace {

// Returns -1 on any failure, closing the socket; port is set only on success.
int Listener(int backlog, int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, backlog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

// Sends the chunks in order; false when one hung up (the client is closed).
bool Answer(int client, const std::vector<ScriptedServer::Chunk>& chunks) {
  for (const ScriptedServer::Chunk& chunk : chunks) {
    if (chunk.after.count() > 0) std::this_thread::sleep_for(chunk.after);
    (void)!send(client, chunk.bytes.data(), chunk.bytes.size(), MSG_NOSIGNAL);
    if (chunk.hangUp) {
      close(client);
      return false;
    }
  }
  return true;
}

}  // namespace

ScriptedServer::ScriptedServer(Script script) : script_(std::move(script)) {}

ScriptedServer::~ScriptedServer() {
  if (thread_.joinable()) {
    const char stop = 's';
    (void)!write(wake_[1], &stop, 1);
    thread_.join();
  }
  // The filler stays connected until here, keeping StartFull's queue full for the server's whole
  // life.
  for (int fd : {listener_, filler_, wake_[0], wake_[1]})
    if (fd >= 0) close(fd);
}

bool ScriptedServer::Start() {
  listener_ = Listener(8, port_);
  // The pipe must exist before the thread, since Run polls wake_[0] from its first pass.
  if (listener_ < 0 || pipe(wake_) != 0) return false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

bool ScriptedServer::StartFull() {
  // A backlog of 0 queues one connection: the filler takes it, and the
  // system answers no later one.
  listener_ = Listener(0, port_);
  if (listener_ < 0) return false;
  filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  // A loopback connect completes once the connection is queued, even though nothing ever accepts
  // it.
  return filler_ >= 0 && connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

void ScriptedServer::HangUp() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    hangUp_ = true;
  }
  const char hang = 'h';
  (void)!write(wake_[1], &hang, 1);
}

void ScriptedServer::Push(std::string bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Bytes from several pushes made before Run wakes are sent together, in order.
    pushed_ += bytes;
  }
  const char push = 'p';
  (void)!write(wake_[1], &push, 1);
}

std::string ScriptedServer::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

bool ScriptedServer::WaitFor(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds bound) {
  std::unique_lock<std::mutex> lock(mutex_);
  return arrived_.wait_for(lock, bound, [&] { return done(received_); });
}

void ScriptedServer::Run() {
  int client = -1;
  std::string connection;  // what this connection received
  for (;;) {
    // While a client is connected the listener is not polled, so a second connection waits in the
    // backlog.
    pollfd fds[2] = {{wake_[0], POLLIN, 0}, {client >= 0 ? client : listener_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[0].revents) {
      char why = 0;
      (void)!read(wake_[0], &why, 1);
      std::lock_guard<std::mutex> lock(mutex_);
      if (why == 's') break;
      // Pushed bytes with no client connected are dropped by the clear below.
      if (!pushed_.empty() && client >= 0) (void)!send(client, pushed_.data(), pushed_.size(), MSG_NOSIGNAL);
      pushed_.clear();
      if (hangUp_ && client >= 0) {
        close(client);
        client = -1;
      }
      // Cleared even with no client, so a hang-up never carries over to a later connection.
      hangUp_ = false;
      continue;
    }
    if (client < 0) {
      client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      connection.clear();
      // A server that speaks first (a greeting) does so on the empty input.
      if (client >= 0 && script_ && !Answer(client, script_(connection, 0))) client = -1;
      continue;
    }
    char buf[512];
    const ssize_t n = recv(client, buf, sizeof buf, 0);
    if (n <= 0) {
      close(client);
      client = -1;
      continue;
    }
    // Example: with "AB" held and "C" received, the script gets "ABC" and 2.
    const std::size_t before = connection.size();
    connection.append(buf, static_cast<std::size_t>(n));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // received_ spans every connection, while connection is cleared at each accept.
      received_.append(buf, static_cast<std::size_t>(n));
    }
    arrived_.notify_all();
    if (script_ && !Answer(client, script_(connection, before))) client = -1;
  }
  // A stop that arrives mid-connection still closes the client.
  if (client >= 0) close(client);
}

}  // namespace ecf::test
