// Another person's card text as the connection's profile turns it into addresses: the e-mail, phone,
// web site and social profile fields, each either a safe address or nothing.
#include <string>

#include "people/connections/CardAddresses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto& made : {kestroval::mailAddressForCardText(text), kestroval::phoneAddressForCardText(text),
                           kestroval::webAddressForCardText(text), kestroval::socialAddressForCardLink(text)}) {
    // Whatever comes out is one address without blanks or line breaks.
    if (made && made->find_first_of(" \r\n") != std::string::npos) __builtin_trap();
  }
  return 0;
}
