// Runs the fake service on 127.0.0.1 until standard input closes or the process is interrupted.
// Usage: kestroval-fake-service [port [demo guides folder]]
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "fake-service/FakeGuideRoutes.h"
#include "fake-service/FakeService.h"

int main(int argc, char** argv) {
  int port = argc > 1 ? std::atoi(argv[1]) : 0;
  fakeservice::FakeService service;
  if (!service.start(port)) {
    std::cerr << "kestroval-fake-service: cannot bind 127.0.0.1:" << port << "\n";
    return 1;
  }
  if (argc > 2 && !fakeservice::addCatalogFromFolder(service, argv[2])) {
    std::cerr << "kestroval-fake-service: no catalog.json in " << argv[2] << "\n";
    return 1;
  }
  std::cout << service.baseURL() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  service.stop();
  return 0;
}
