#include "support/LocalTLSServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

#include "platform/foundation/URLHostAliases.h"

namespace support {

namespace {

// A key and a self-signed certificate naming `host` (as its subject and its one DNS name), valid a day.
bool makeCertificate(const std::string& host, const std::filesystem::path& certificate, const std::filesystem::path& key) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> x509(X509_new(), &X509_free);
  if (!pkey || !x509) return false;
  X509_set_version(x509.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x509.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(x509.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x509.get()), 24 * 3600);
  X509_set_pubkey(x509.get(), pkey.get());
  X509_NAME* name = X509_get_subject_name(x509.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(host.c_str()), -1, -1, 0);
  X509_set_issuer_name(x509.get(), name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, x509.get(), x509.get(), nullptr, nullptr, 0);
  const std::string altName = "DNS:" + host;
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, altName.c_str());
  if (!ext) return false;
  X509_add_ext(x509.get(), ext, -1);
  X509_EXTENSION_free(ext);
  if (X509_sign(x509.get(), pkey.get(), EVP_sha256()) == 0) return false;
  FILE* out = std::fopen(certificate.c_str(), "w");
  if (!out) return false;
  const bool certificateWritten = PEM_write_X509(out, x509.get()) == 1;
  std::fclose(out);
  out = std::fopen(key.c_str(), "w");
  if (!out) return false;
  const bool keyWritten = PEM_write_PrivateKey(out, pkey.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
  std::fclose(out);
  return certificateWritten && keyWritten;
}

}  // namespace

LocalTLSServer::LocalTLSServer(std::string host) : host_(std::move(host)) {}

LocalTLSServer::~LocalTLSServer() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
  if (context_) SSL_CTX_free(static_cast<SSL_CTX*>(context_));
  platform::removeURLHostAlias(host_);
  platform::setURLTrustedCertificatesFile("");
  std::error_code ec;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

bool LocalTLSServer::start() {
  char pattern[] = "/tmp/kestroval-tls-XXXXXX";
  if (!::mkdtemp(pattern)) return false;
  folder_ = pattern;
  const auto certificate = folder_ / "certificate.pem", key = folder_ / "key.pem";
  if (!makeCertificate(host_, certificate, key)) return false;
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  context_ = context;
  if (!context || SSL_CTX_use_certificate_file(context, certificate.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) != 1)
    return false;
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return false;
  port_ = ntohs(address.sin_port);
  platform::setURLHostAlias(host_, "127.0.0.1", port_);
  platform::setURLTrustedCertificatesFile(certificate.string());
  thread_ = std::thread([this] { serve(); });
  return true;
}

void LocalTLSServer::setReplyHead(const std::string& path, const std::string& head) {
  std::lock_guard lock(mutex_);
  replies_[path] = head;
}

std::vector<std::string> LocalTLSServer::paths() const {
  std::lock_guard lock(mutex_);
  return paths_;
}

void LocalTLSServer::serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 50) <= 0) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // A client that stalls mid-handshake holds the server up no longer than this.
    timeval limit{5, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    answer(client);
    ::close(client);
  }
}

void LocalTLSServer::answer(int client) {
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
  SSL_set_fd(ssl, client);
  if (SSL_accept(ssl) == 1) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      const int n = SSL_read(ssl, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, size_t(n));
    }
    // "GET /path HTTP/1.1"
    const size_t start = request.find(' ') + 1, end = request.find(' ', start);
    const std::string path = start == 0 || end == std::string::npos ? std::string() : request.substr(start, end - start);
    std::string head;
    {
      std::lock_guard lock(mutex_);
      paths_.push_back(path);
      auto it = replies_.find(path);
      head = it != replies_.end() ? it->second : "HTTP/1.1 404 Not Found";
    }
    const std::string reply = head + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    SSL_write(ssl, reply.data(), int(reply.size()));
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
}

}  // namespace support
