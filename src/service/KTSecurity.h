#pragma once
// The two identity values sent with every request of the system: the install id and its salted digest.
#include <string>
#include <string_view>

namespace kestroval {

class KTSecurity {
 public:
  // The install id (KTServiceIdentity::installId).
  static std::string uniqueId();
  // SHA-1 of the install id followed by the salt, 40 lower-case hexadecimal digits. Worked out on first
  // use and kept for the process.
  static std::string secureUniqueId();
  // SHA-1 over the text's bytes, 40 lower-case hexadecimal digits.
  static std::string sha1HashFromString(std::string_view text);
  // Forgets the kept digest (tests that change the install id or the salt).
  static void resetForTesting();
};

}  // namespace kestroval
