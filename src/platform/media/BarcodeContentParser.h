#pragma once
// Turns the text of a scanned code into a typed result: web addresses and MEBKM bookmarks, tel, mailto,
// MATMSG and SMTP, SMSTO and sms, geo (with its label), MECARD, BIZCARD, vCard and the MEMORY/NAME1/TEL1
// address-book contact cards, WIFI network settings; anything else is plain text.
#include <optional>
#include <string_view>

#include "platform/media/ParsedBarcode.h"

namespace platform {

class BarcodeContentParser {
 public:
  // None only for an empty text.
  static std::optional<ParsedBarcode> parseResult(std::string_view text);
};

}  // namespace platform
