// The demo service's kept accounts as a home holds them (Library/DemoService/accounts.json, and beside it the
// sessions' file sessions.json): the input up to its first NUL byte is the accounts' file, what follows it the
// sessions' file (none without a NUL). The files are read as the service reads them at its start, into a
// service's state (an unreadable one is moved aside), and what was kept is read again from its own text: the
// second reading must keep all of it.
#include <cstdlib>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzFolder.h"
#include "fake-service/FakeAccountStore.h"
#include "fake-service/FakeService.h"
#include "platform/foundation/JSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view text = input.substr(0, split);
  std::optional<std::string_view> sessions;
  if (split != std::string_view::npos) sessions = input.substr(split + 1);
  if (auto kept = fakeservice::FakeAccountStore::parse(text, sessions)) {
    auto again = fakeservice::FakeAccountStore::parse(platform::writeJSON(*kept));
    if (!again || *again != *kept) std::abort();
  }
  const auto folder = fuzz::home() / "DemoService";
  std::filesystem::remove_all(folder);
  fuzz::writeInput(folder / fakeservice::FakeAccountStore::kFileName, data, text.size());
  if (sessions)
    fuzz::writeInput(folder / fakeservice::FakeAccountStore::kSessionsFileName, data + split + 1, sessions->size());
  // One service for the run (made once: it compiles its routes); each input's records come over the last.
  static fakeservice::FakeService service;
  auto store = fakeservice::FakeAccountStore::keep(service, folder);
  (void)store;
  return 0;
}
