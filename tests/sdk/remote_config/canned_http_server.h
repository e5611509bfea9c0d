/*
 * Provides a small local HTTP server for tests, plus helpers to build its answer and to wait for a
 * result. The constructor binds a free loopback port and starts a thread that takes one connection
 * at a time, reads the request headers, waits out the delay, sends the fixed bytes and closes. The
 * test thread and the server thread share a stop flag and a connection counter, both atomic. Every
 * wait on the server thread looks at the stop flag, so destruction does not have to sit through a
 * long delay.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace dm::test {

/// A full HTTP/1.1 answer with the given status line text, body and content type.
inline std::string HttpAnswer(std::string_view status, std::string_view body,
                              std::string_view contentType = "application/json") {
  // The length is counted from the body in bytes, and the close header matches a server that ends
  // each connection after one answer.
  return "HTTP/1.1 " + std::string(status) + "\r\nContent-Type: " + std::string(contentType) +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
         std::string(body);
}

/// Listens on 127.0.0.1 at a free port and answers every connection with the same canned bytes, after an
/// optional delay; stops and joins when destroyed.
class CannedHttpServer {
 public:
  // The socket is listening before the constructor returns, so a client may connect at once. The
  // thread starts last because it uses the other members.
  explicit CannedHttpServer(std::string answer, std::chrono::milliseconds delay = {})
      : answer_(std::move(answer)), delay_(delay) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname reads back below; parallel
    // tests therefore do not collide.
    address.sin_port = 0;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(listener_, 8);
    socklen_t length = sizeof(address);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // The thread is joined before the listener is closed, since it may still be polling that
  // descriptor.
  ~CannedHttpServer() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  CannedHttpServer(const CannedHttpServer&) = delete;
  CannedHttpServer& operator=(const CannedHttpServer&) = delete;

  [[nodiscard]] std::string Address() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/values.json";
  }
  // Counts accepted connections, including one whose client leaves before finishing its request.
  [[nodiscard]] int Connections() const { return connections_.load(); }

 private:
  // Polls in 20 ms slices so that a stop request is noticed soon even when no client ever connects
  // or sends.
  [[nodiscard]] bool WaitReadable(int socketFd) const {
    pollfd entry{socketFd, POLLIN, 0};
    while (!stop_) {
      if (poll(&entry, 1, 20) > 0) return true;
    }
    return false;
  }

  void Serve() {
    while (WaitReadable(listener_)) {
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      ++connections_;
      ReadRequest(client);
      const auto answerAt = std::chrono::steady_clock::now() + delay_;
      // The delay is slept in 5 ms steps for the same reason; if the server is stopped meanwhile,
      // no answer is sent.
      while (!stop_ && std::chrono::steady_clock::now() < answerAt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      // MSG_NOSIGNAL keeps a client that has already hung up from ending the test process with
      // SIGPIPE.
      if (!stop_) send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
      close(client);
    }
  }

  // Reads up to the blank line that ends the headers and ignores the content. The search runs over
  // everything received so far, because the four end bytes may be split between two reads.
  void ReadRequest(int client) const {
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(client)) {
      const ssize_t got = recv(client, buffer, sizeof(buffer), 0);
      if (got <= 0) return;
      request.append(buffer, static_cast<std::size_t>(got));
    }
  }

  std::string answer_;
  std::chrono::milliseconds delay_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_ = false;
  std::atomic<int> connections_ = 0;
  std::thread thread_;
};

/// Pumps until `done` holds or five seconds pass; true when it held.
template <class PumpFn, class Pred>
bool PumpUntil(PumpFn pump, Pred done) {
  // The condition is tested before the first pump, so one that already holds returns true without
  // pumping.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace dm::test
