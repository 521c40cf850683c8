#pragma once
// A fresh application home for one test, removed afterwards. Tests run in parallel processes under CTest,
// so each gets its own folder and never shares state.
#include <filesystem>

#include "support/ScratchFolder.h"

namespace support {

class TempSandbox {
 public:
  TempSandbox();
  ~TempSandbox();
  TempSandbox(const TempSandbox&) = delete;
  TempSandbox& operator=(const TempSandbox&) = delete;

  const std::filesystem::path& home() const { return folder_.path(); }
  std::filesystem::path documents() const;

 private:
  ScratchFolder folder_;
};

}  // namespace support
