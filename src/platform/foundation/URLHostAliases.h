#pragma once
// Host names that URL loading connects to at another address, the way a hosts file would: the request
// keeps its address and its Host header, only the connection goes elsewhere. The demo points its made-up
// web hosts (a feed host a demo guide allows) at its own server this way, and tests point made-up hosts at
// their fake services. A host may also be sent to a Unix-domain socket: the demo service listens on one that
// only the person's account can reach, and every address of the demo goes there. Thread-safe.
#include <string>
#include <vector>

namespace platform {

// Connections to `host` (any port, any case) go to `targetHost`:`targetPort` instead.
void setURLHostAlias(const std::string& host, const std::string& targetHost, int targetPort);
void removeURLHostAlias(const std::string& host);
// "host::target:port" for each alias, as libcurl's connect-to list takes them.
std::vector<std::string> urlHostAliasConnectList();

// Connections to `host` (any port, any case) go to the Unix-domain socket at `socketPath` instead.
void setURLHostSocket(const std::string& host, const std::string& socketPath);
void removeURLHostSocket(const std::string& host);
// The socket that connections to the host of `url` go to; empty when they go to the network.
std::string urlHostSocketFor(const std::string& url);

// The certificates (a PEM file) that https connections trust instead of the system's: a made-up host
// served over TLS on 127.0.0.1 (a test's server) is trusted with its own certificate, and nothing else
// is. Empty (the default, and after the shared objects are reset): the system's store.
void setURLTrustedCertificatesFile(const std::string& pemFile);
std::string urlTrustedCertificatesFile();

}  // namespace platform
