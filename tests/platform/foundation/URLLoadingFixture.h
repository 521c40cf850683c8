#pragma once
// URL loading against the fake service on 127.0.0.1: a fresh home, the test thread as the main thread,
// and a server whose replies and faults each test sets.
#include <filesystem>
#include <string>

#include "fake-service/FakeService.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

class URLLoadingFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fake.start()); }
  void TearDown() override { fake.stop(); }

  std::string url(const std::string& path) const { return fake.baseURL() + path; }
  // Bytes that differ from position to position, so that a reordered or dropped chunk shows.
  static std::string patternBytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char('a' + (i * 7 + i / 251) % 26);
    return bytes;
  }
  // An address on which nothing listens: a server's port after it stopped.
  static std::string refusedURL() {
    fakeservice::FakeService closed;
    if (!closed.start()) return "http://127.0.0.1:1/";
    std::string address = closed.baseURL() + "nothing";
    closed.stop();
    return address;
  }

  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  fakeservice::FakeService fake;
};
