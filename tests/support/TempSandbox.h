#pragma once
// A fresh application home for one test, removed afterwards. Tests run in parallel processes under CTest,
// so each gets its own folder and never shares state.
#include <filesystem>

namespace support {

class TempSandbox {
 public:
  TempSandbox();
  ~TempSandbox();
  TempSandbox(const TempSandbox&) = delete;
  TempSandbox& operator=(const TempSandbox&) = delete;

  const std::filesystem::path& home() const { return home_; }
  std::filesystem::path documents() const;

 private:
  std::filesystem::path home_;
};

}  // namespace support
