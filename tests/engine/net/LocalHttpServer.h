// A tiny HTTP/1.1 server on 127.0.0.1 for the download tests, one thread per connection,
// serving fixed routes: plain bodies (any status and headers), a body that never ends,
// and a connection that stalls after the first bytes. It stops and joins every thread
// when destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testnet {

class LocalHttpServer {
 public:
  enum class Kind { Body, Endless, Stall };
  struct Route {
    int status = 200;
    std::string headers;  // extra header lines, each ending in "\r\n"
    std::string body;
    Kind kind = Kind::Body;
  };

  LocalHttpServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  ~LocalHttpServer() {
    stop_.store(true);
    acceptor_.join();
    std::vector<std::thread> handlers;
    {
      std::lock_guard lock(mutex_);
      handlers.swap(handlers_);
    }
    for (std::thread& t : handlers) t.join();
    ::close(listen_);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void Add(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
  }
  std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  int port() const { return port_; }

 private:
  // Waits for `events` on `fd` in short steps, so that a stop is seen; false on stop.
  bool Wait(int fd, short events) const {
    while (!stop_.load()) {
      pollfd p{fd, events, 0};
      if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }

  void AcceptLoop() {
    while (Wait(listen_, POLLIN)) {
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      handlers_.emplace_back([this, fd] {
        Serve(fd);
        ::close(fd);
      });
    }
  }

  bool SendAll(int fd, std::string_view data) const {
    while (!data.empty()) {
      if (!Wait(fd, POLLOUT)) return false;
      const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  void Serve(int fd) {
    std::string request;
    char buf[2048];
    while (request.find("\r\n\r\n") == std::string::npos) {
      if (!Wait(fd, POLLIN)) return;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      request.append(buf, static_cast<size_t>(n));
    }
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    Route route;
    {
      std::lock_guard lock(mutex_);
      auto it = routes_.find(path);
      if (it == routes_.end())
        route = Route{404, "", "not here", Kind::Body};
      else
        route = it->second;
    }
    std::string head = "HTTP/1.1 " + std::to_string(route.status) + " X\r\nConnection: close\r\n" + route.headers;
    if (route.kind == Kind::Endless) {
      if (!SendAll(fd, head + "\r\n")) return;
      const std::string block(4096, 'x');
      while (SendAll(fd, block)) {}
      return;
    }
    if (route.kind == Kind::Stall) {
      if (!SendAll(fd, head + "Content-Length: 1000\r\n\r\n" + route.body)) return;
      // Hold the connection open, sending nothing, until the client gives up.
      while (Wait(fd, POLLIN)) {
        if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
      }
      return;
    }
    SendAll(fd, head + "Content-Length: " + std::to_string(route.body.size()) + "\r\n\r\n" + route.body);
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::vector<std::thread> handlers_;
};

}  // namespace testnet
