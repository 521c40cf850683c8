#pragma once
// The crash reporter: started once with the build's API key, it keeps custom keys that a report would
// carry. The breadcrumb log is platform::Log. The key itself is never logged; the stand-in only keeps
// whether it was started and with a non-empty key.
#include <cstdint>
#include <map>
#include <string>

namespace platform {

class CrashReporter {
 public:
  static CrashReporter& sharedReporter();

  void startWithAPIKey(const std::string& apiKey);
  bool isStarted() const { return started_; }
  bool hasAPIKey() const { return hasKey_; }

  void setIntValueForKey(int64_t value, const std::string& key);
  void setObjectValueForKey(const std::string& value, const std::string& key);
  // The custom keys as the report would carry them (numbers as decimal text).
  const std::map<std::string, std::string>& customKeys() const { return keys_; }

 private:
  bool started_ = false;
  bool hasKey_ = false;
  std::map<std::string, std::string> keys_;
};

}  // namespace platform
