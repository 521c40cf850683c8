#pragma once
// The share texts of a detail page, from one stem of localised formats: the stem itself (Twitter and
// generic), stem "_SMS", stem "_EMAIL" (each with the object's name, the guide's name and the address)
// and stem "_EMAIL_SUBJECT" (name and guide name only). Formats are translations, so they are filled by
// the safe positional formatter. Without an address (a build with no mobile-site host) each text is its
// format's "_NO_LINK" twin; the mail text is an HTML body, its names escaped.
#include <optional>
#include <string>

namespace kestroval {

struct DetailShareTexts {
  std::string stem;  // e.g. "SHARE_MESSAGE_POI"
  std::string name;
  std::string guideName;
  std::optional<std::string> address;

  std::string twitterText() const;
  std::string genericText() const { return twitterText(); }
  std::string smsText() const;
  std::string emailSubject() const;
  std::string emailText() const;
};

}  // namespace kestroval
