#pragma once
// A small HTTP(S) server for one test, on 127.0.0.1 at a port the system picks. It serves
// on its own thread from construction and stops when it goes out of scope. Handlers are set
// before Start(); the server counts the requests it has seen.
//
// TestCertificates makes, with the openssl command, a certificate authority and a server
// certificate for 127.0.0.1 signed by it, in a temporary folder (removed afterwards).

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/StoreTestFolder.h"

namespace bw::httptest {

class TestCertificates final {
 public:
  TestCertificates() {
    const auto& d = _folder.Path();
    std::ofstream(d / "server.ext") << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n";
    const std::string q = " >/dev/null 2>&1";
    const std::string in = "cd '" + d.string() + "' && ";
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    _made =
        std::system((in + "openssl req -x509" + ec +
                     " -keyout ca.key -out ca.pem -days 2 -subj '/CN=Brickwork Test CA'"
                     " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign" +
                     q)
                        .c_str()) == 0 &&
        std::system(
            (in + "openssl req" + ec + " -keyout server.key -out server.csr -subj '/CN=127.0.0.1'" + q).c_str()) == 0 &&
        std::system((in +
                     "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial"
                     " -out server.pem -days 2 -extfile server.ext" +
                     q)
                        .c_str()) == 0;
  }
  bool Made() const { return _made; }
  std::string CaFile() const { return (_folder.Path() / "ca.pem").string(); }
  std::string CertFile() const { return (_folder.Path() / "server.pem").string(); }
  std::string KeyFile() const { return (_folder.Path() / "server.key").string(); }

 private:
  storetest::StoreTestFolder _folder;
  bool _made = false;
};

class LoopbackServer final {
 public:
  LoopbackServer() : _server(std::make_unique<httplib::Server>()) { Hook(); }
  explicit LoopbackServer(const TestCertificates& tls)
      : _server(std::make_unique<httplib::SSLServer>(tls.CertFile().c_str(), tls.KeyFile().c_str())), _https(true) {
    Hook();
  }
  ~LoopbackServer() { Stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& Http() { return *_server; }

  void Start() {
    _port = _server->bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // Running before anything else happens: a stop() that came before the loop started would be
    // missed, and the loop would never end. A busy machine may take seconds to start the thread.
    for (int i = 0; i < 60000 && !_server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Stop() {
    if (!_thread.joinable()) return;
    _server->stop();
    _thread.join();
  }

  int Port() const { return _port; }
  std::string Url(const std::string& path) const {
    return std::string(_https ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) + path;
  }
  int Requests() const { return _requests.load(); }

 private:
  void Hook() {
    _server->set_keep_alive_max_count(1);  // one request per connection: stopping never waits on an idle one
    _server->set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      ++_requests;
      return httplib::Server::HandlerResponse::Unhandled;
    });
  }

  std::unique_ptr<httplib::Server> _server;
  bool _https = false;
  int _port = 0;
  std::atomic<int> _requests{0};
  std::thread _thread;
};

// An address on this machine where nothing listens, for as long as this lives: a port bound
// and never listened on, so connecting is refused, and no other server (of this test run or
// another on the machine) can be given it meanwhile.
class DeadPort final {
 public:
  DeadPort() : _fd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &length);
    _port = ntohs(addr.sin_port);
  }
  ~DeadPort() { ::close(_fd); }
  DeadPort(const DeadPort&) = delete;
  DeadPort& operator=(const DeadPort&) = delete;

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

 private:
  int _fd;
  int _port = 0;
};

}  // namespace bw::httptest
