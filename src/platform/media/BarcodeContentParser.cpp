/*
 * Turns the text of a scanned code into a ParsedBarcode: contact, Wi-Fi settings, web address,
 * e-mail, phone number, message, position or plain text. parseResult trims the input, picks one
 * branch by its prefix and hands over a result that already carries the full text; the helpers
 * fill in their fields and return none when the content is unusable. A recognised prefix with
 * unusable content ends as plain text and is not tried as another format. Text without a known
 * prefix counts as an address only if it holds no whitespace. The key-and-value formats share
 * semicolonFields and the allOf family for lookups.
 */
#include "platform/media/BarcodeContentParser.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/foundation/Text.h"

namespace platform {

namespace {

// The casts to unsigned char matter: std::tolower is undefined for negative values, which bytes
// above 127 can be in a plain char.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// Text that does not decode, such as one with a stray percent sign, is used as it stands.
std::string decoded(std::string_view text) { return percentDecode(text).value_or(std::string(text)); }

bool hasWhitespace(std::string_view text) {
  for (char c : text)
    if (std::isspace(static_cast<unsigned char>(c))) return true;
  return false;
}

// "scheme:" at the start, as RFC 3986 writes a scheme.
size_t schemeLength(std::string_view text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
  for (size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == ':') return i;
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

// The fields of a MECARD-like text ("KEY:value;KEY:value;;"), with "\;", "\:", "\," and "\\" unescaped.
std::multimap<std::string, std::string> semicolonFields(std::string_view body) {
  std::multimap<std::string, std::string> fields;
  size_t i = 0;
  while (i < body.size()) {
    size_t colon = body.find(':', i);
    // Without a further colon there is no key left; this also ends the loop at a tail of text that
    // is not a field.
    if (colon == std::string_view::npos) break;
    std::string key = uppercaseString(trimmingWhitespace(body.substr(i, colon - i)));
    std::string value;
    size_t j = colon + 1;
    for (; j < body.size() && body[j] != ';'; ++j) {
      // The character after a backslash is taken literally, so "a\;b" becomes "a;b" and the field
      // goes on. A backslash at the very end has nothing to escape and is kept.
      if (body[j] == '\\' && j + 1 < body.size()) ++j;
      value += body[j];
    }
    if (!key.empty()) fields.emplace(key, value);
    // j stands on the ";" or at the end of the body, so i may pass the size by one; the loop
    // conditions stop there. The run of ";" after a field is skipped, which takes in the closing
    // ";;".
    i = j + 1;
    while (i < body.size() && body[i] == ';') ++i;
  }
  return fields;
}

std::vector<std::string> allOf(const std::multimap<std::string, std::string>& fields, const std::string& key) {
  std::vector<std::string> values;
  // A multimap keeps equal keys in the order they were inserted, so values come out in the order
  // of the code's text.
  auto [from, to] = fields.equal_range(key);
  for (auto it = from; it != to; ++it) {
    auto value = trimmingWhitespace(it->second);
    if (!value.empty()) values.push_back(value);
  }
  return values;
}

// The values of several keys in turn ("TEL1", "TEL2", ...).
std::vector<std::string> allOfKeys(const std::multimap<std::string, std::string>& fields, std::initializer_list<const char*> keys) {
  std::vector<std::string> values;
  // The order of the keys decides the order of the result, not the order in the text.
  for (const char* key : keys) {
    for (auto& value : allOf(fields, key)) values.push_back(std::move(value));
  }
  return values;
}

std::string firstOf(const std::multimap<std::string, std::string>& fields, const std::string& key) {
  auto values = allOf(fields, key);
  // An empty string stands for a missing field as well as a blank one; callers treat the two
  // alike.
  return values.empty() ? std::string() : values.front();
}

bool hasContactDetail(const ParsedBarcode& r) {
  // A job title is not counted, so a card with nothing else ends as plain text.
  return !r.names.empty() || !r.phoneNumbers.empty() || !r.emails.empty() || !r.addresses.empty() || !r.url.empty() ||
         !r.note.empty() || !r.organization.empty();
}

std::optional<ParsedBarcode> parseMECARD(std::string_view text, ParsedBarcode result) {
  // Skips the 7 characters of "MECARD:", which the caller has already matched.
  // "MECARD:N:Ann;TEL:123;;" then gives the name "Ann" and the number "123".
  auto fields = semicolonFields(text.substr(7));
  result.kind = BarcodeKind::AddressBook;
  result.names = allOf(fields, "N");
  result.phoneNumbers = allOf(fields, "TEL");
  result.emails = allOf(fields, "EMAIL");
  result.addresses = allOf(fields, "ADR");
  result.url = firstOf(fields, "URL");
  result.note = firstOf(fields, "NOTE");
  result.organization = firstOf(fields, "ORG");
  result.jobTitle = firstOf(fields, "TIL");
  if (!hasContactDetail(result)) return std::nullopt;
  return result;
}

std::string vCardValue(std::string_view raw) {
  std::string value;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      char next = raw[++i];
      // "\n" and "\N" stand for a line break; any other escaped character stands for itself, as in
      // "\," or "\;".
      value += (next == 'n' || next == 'N') ? '\n' : next;
    } else {
      value += raw[i];
    }
  }
  return trimmingWhitespace(value);
}

// ADR is structured: box;extended;street;town;region;postal code;country. Most cards leave some of
// those empty, so only the parts that are there are joined; an escaped ";" stays inside its part.
std::string vCardAddress(std::string_view raw) {
  std::string address;
  size_t partStart = 0;
  // Runs one step past the last character so that the final part, which has no ";" after it, is
  // closed as well. ";;1 High St;Town;;;" gives "1 High St, Town".
  for (size_t i = 0; i <= raw.size(); ++i) {
    if (i < raw.size() && raw[i] == '\\') {
      ++i;
      continue;
    }
    if (i < raw.size() && raw[i] != ';') continue;
    // Unescaping waits until the part is cut out; done earlier, an escaped ";" would look like a
    // separator.
    auto part = vCardValue(raw.substr(partStart, i - partStart));
    if (!part.empty()) address += (address.empty() ? "" : ", ") + part;
    partStart = i + 1;
  }
  return address;
}

std::optional<ParsedBarcode> parseVCard(std::string_view text, ParsedBarcode result) {
  // Unfold: a line that starts with a space or a tab continues the one before.
  std::vector<std::string> lines;
  for (auto& line : componentsSeparatedByString(stringByReplacingOccurrences(text, "\r\n", "\n"), "\n")) {
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
      // Only the one character that marks the fold is removed; further spaces belong to the value.
      lines.back() += line.substr(1);
    } else {
      lines.push_back(line);
    }
  }
  std::string structuredName;
  bool ended = false;
  for (const auto& line : lines) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // The name ends at the first ";" or ":", so parameters are left out: "TEL;TYPE=CELL:123" gives
    // the name "TEL" and the value "123".
    std::string name = uppercaseString(line.substr(0, line.find_first_of(";:")));
    if (auto dot = name.find('.'); dot != std::string::npos) name = name.substr(dot + 1);  // "item1.TEL"
    std::string raw = line.substr(colon + 1);
    if (name == "END") {
      ended = true;
      break;
    }
    if (name == "N") {
      // last;first;middle;prefix;suffix
      auto parts = componentsSeparatedByString(raw, ";");
      std::string first = parts.size() > 1 ? vCardValue(parts[1]) : "";
      std::string last = vCardValue(parts[0]);
      // "Doe;Ann" becomes "Ann Doe"; trimming removes the extra space when one of the two is
      // missing.
      structuredName = trimmingWhitespace(first + " " + last);
      continue;
    }
    // ADR is passed on raw because vCardAddress has to see the escapes to find its parts.
    auto value = name == "ADR" ? vCardAddress(raw) : vCardValue(raw);
    if (value.empty()) continue;
    // Names, numbers, e-mails and addresses collect every value, while URL, NOTE, ORG and TITLE
    // keep the first. The parts of ORG are joined by spaces: "Acme;Sales" becomes "Acme Sales".
    if (name == "FN") result.names.push_back(value);
    else if (name == "TEL") result.phoneNumbers.push_back(value);
    else if (name == "EMAIL") result.emails.push_back(value);
    else if (name == "ADR") result.addresses.push_back(value);
    else if (name == "URL" && result.url.empty()) result.url = value;
    else if (name == "NOTE" && result.note.empty()) result.note = value;
    else if (name == "ORG" && result.organization.empty()) result.organization = vCardValue(stringByReplacingOccurrences(raw, ";", " "));
    else if (name == "TITLE" && result.jobTitle.empty()) result.jobTitle = value;
  }
  // The structured name serves only when no FN line gave a name, so one person is not listed
  // twice.
  if (result.names.empty() && !structuredName.empty()) result.names.push_back(structuredName);
  result.kind = BarcodeKind::AddressBook;
  // A card cut off before its end, or without anything to add, is shown as text.
  if (!ended || !hasContactDetail(result)) return std::nullopt;
  return result;
}

std::optional<ParsedBarcode> parseGeo(std::string_view text, ParsedBarcode result) {
  auto rest = text.substr(4);
  // Cuts off the query; without a "?" find returns npos and substr keeps everything.
  rest = rest.substr(0, rest.find('?'));
  auto parts = componentsSeparatedByString(rest, ",");
  // Latitude and longitude, with an optional altitude that is checked but not kept.
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  auto number = [](const std::string& s, double limit) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The whole part must be a number within the limit, ends included: "90" passes as a latitude,
    // "90.5" and "12x" do not. NaN fails both comparisons and is refused too.
    return end && *end == '\0' && v >= -limit && v <= limit;
  };
  if (!number(parts[0], 90) || !number(parts[1], 180) || (parts.size() == 3 && !number(parts[2], 1e9))) return std::nullopt;
  result.kind = BarcodeKind::Geo;
  // The numbers are kept as written, so no digits are lost to conversion.
  result.location = parts[0] + "," + parts[1];
  // "?q=label": the place's name goes with the position, in the form a map search shows on its pin;
  // the query alone at "geo:0,0" is a search for a place by name.
  auto question = text.find('?');
  if (question == std::string_view::npos) return result;
  for (auto& pair : componentsSeparatedByString(text.substr(question + 1), "&")) {
    if (!startsWithIgnoringCase(pair, "q=")) continue;
    // "+" becomes a space before percent-decoding, so that an encoded plus, "%2B", survives as a
    // plus.
    auto label = trimmingWhitespace(decoded(stringByReplacingOccurrences(pair.substr(2), "+", " ")));
    // A blank label leaves the bare position as the result.
    if (label.empty()) break;
    bool nowhere = std::strtod(parts[0].c_str(), nullptr) == 0 && std::strtod(parts[1].c_str(), nullptr) == 0;
    // "geo:48.2,16.3?q=Old+Town" gives "48.2,16.3 (Old Town)", and "geo:0,0?q=Old+Town" gives "Old
    // Town".
    result.location = nowhere ? label : result.location + " (" + label + ")";
    break;
  }
  return result;
}

// BIZCARD:N:first;X:last;T:title;C:company;A:address;B:phone;M:mobile;F:fax;E:e-mail;;
std::optional<ParsedBarcode> parseBizcard(std::string_view text, ParsedBarcode result) {
  auto fields = semicolonFields(text.substr(8));
  // Either half of the name may be missing; trimming takes away the space that joined them.
  auto name = trimmingWhitespace(firstOf(fields, "N") + " " + firstOf(fields, "X"));
  result.kind = BarcodeKind::AddressBook;
  if (!name.empty()) result.names.push_back(name);
  // Phone first, then mobile, then fax, whatever their order in the text.
  result.phoneNumbers = allOfKeys(fields, {"B", "M", "F"});
  result.emails = allOf(fields, "E");
  result.addresses = allOf(fields, "A");
  result.organization = firstOf(fields, "C");
  result.jobTitle = firstOf(fields, "T");
  if (!hasContactDetail(result)) return std::nullopt;
  return result;
}

// The address-book form of some phones: one "KEY:value" a line, MEMORY (a note), NAME1 (the name),
// NAME2 (its reading), TEL1..TEL3, MAIL1..MAIL3 and ADD (the address).
std::optional<ParsedBarcode> parseAddressBookAU(std::string_view text, ParsedBarcode result) {
  std::multimap<std::string, std::string> fields;
  for (auto& line : componentsSeparatedByString(stringByReplacingOccurrences(text, "\r\n", "\n"), "\n")) {
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Only the first colon of a line separates, so a value may hold more of them; nothing is
    // unescaped in this form.
    fields.emplace(uppercaseString(trimmingWhitespace(line.substr(0, colon))), line.substr(colon + 1));
  }
  // A MEMORY line is required but may be blank, as long as another contact detail is there.
  if (fields.find("MEMORY") == fields.end()) return std::nullopt;
  result.kind = BarcodeKind::AddressBook;
  result.names = allOf(fields, "NAME1");
  result.phoneNumbers = allOfKeys(fields, {"TEL1", "TEL2", "TEL3"});
  result.emails = allOfKeys(fields, {"MAIL1", "MAIL2", "MAIL3"});
  result.addresses = allOf(fields, "ADD");
  result.note = firstOf(fields, "MEMORY");
  if (!hasContactDetail(result)) return std::nullopt;
  return result;
}

// SMTP:to:subject:body (the body may hold colons of its own).
std::optional<ParsedBarcode> parseSMTP(std::string_view text, ParsedBarcode result) {
  auto rest = text.substr(5);
  auto first = rest.find(':');
  result.to = trimmingWhitespace(rest.substr(0, first));
  if (result.to.empty()) return std::nullopt;
  if (first != std::string_view::npos) {
    auto afterSubject = rest.substr(first + 1);
    auto second = afterSubject.find(':');
    result.subject = std::string(afterSubject.substr(0, second));
    if (second != std::string_view::npos) result.body = std::string(afterSubject.substr(second + 1));
  }
  result.kind = BarcodeKind::EmailAddress;
  return result;
}

std::optional<ParsedBarcode> parseMailto(std::string_view text, ParsedBarcode result) {
  auto rest = text.substr(7);
  auto question = rest.find('?');
  // The recipient may stay empty, as in "mailto:?subject=Hi"; unlike the SMTP form, this one
  // always yields an e-mail result.
  result.to = trimmingWhitespace(decoded(rest.substr(0, question)));
  if (question != std::string_view::npos) {
    for (auto& pair : componentsSeparatedByString(rest.substr(question + 1), "&")) {
      auto eq = pair.find('=');
      if (eq == std::string::npos) continue;
      auto key = lowercaseString(pair.substr(0, eq));
      auto value = decoded(stringByReplacingOccurrences(pair.substr(eq + 1), "+", " "));
      // A repeated subject or body replaces the one before, but "to" in the query counts only if
      // no recipient is set yet.
      if (key == "subject") result.subject = value;
      else if (key == "body") result.body = value;
      else if (key == "to" && result.to.empty()) result.to = value;
    }
  }
  result.kind = BarcodeKind::EmailAddress;
  return result;
}

bool looksLikeEmailAddress(std::string_view text) {
  auto at = text.find('@');
  // Exactly one "@" is allowed, and not as the first character.
  if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos) return false;
  auto dot = text.find('.', at);
  return dot != std::string_view::npos && dot > at + 1 && dot + 1 < text.size() && !hasWhitespace(text);
}

}  // namespace

std::optional<ParsedBarcode> BarcodeContentParser::parseResult(std::string_view input) {
  if (input.empty()) return std::nullopt;
  ParsedBarcode result;
  // Keeps the input untrimmed; only the matching below works on the trimmed copy.
  result.text = std::string(input);
  std::string trimmed = trimmingWhitespaceAndNewlines(input);
  // A view into trimmed, which must stay alive and unchanged while text is in use.
  std::string_view text = trimmed;

  if (startsWithIgnoringCase(text, "MECARD:")) {
    if (auto card = parseMECARD(text, result)) return card;
  } else if (startsWithIgnoringCase(text, "BEGIN:VCARD")) {
    if (auto card = parseVCard(text, result)) return card;
  } else if (startsWithIgnoringCase(text, "BIZCARD:")) {
    if (auto card = parseBizcard(text, result)) return card;
  } else if (startsWithIgnoringCase(text, "MEMORY:") || text.find("\nMEMORY:") != std::string_view::npos) {
    if (auto card = parseAddressBookAU(text, result)) return card;
  } else if (startsWithIgnoringCase(text, "SMTP:")) {
    if (auto mail = parseSMTP(text, result)) return mail;
  } else if (startsWithIgnoringCase(text, "WIFI:")) {
    // A network's settings: "WIFI:S:name;T:WPA;P:password;H:true;;". Without a name it is plain text.
    auto fields = semicolonFields(text.substr(5));
    auto ssid = firstOf(fields, "S");
    if (!ssid.empty()) {
      result.kind = BarcodeKind::WiFi;
      result.ssid = ssid;
      result.password = firstOf(fields, "P");
      result.networkEncryption = firstOf(fields, "T");
      return result;
    }
  } else if (startsWithIgnoringCase(text, "MEBKM:")) {
    auto fields = semicolonFields(text.substr(6));
    auto url = firstOf(fields, "URL");
    // A bookmark whose address holds whitespace is not taken as a link and ends as plain text.
    if (!url.empty() && !hasWhitespace(url)) {
      result.kind = BarcodeKind::URI;
      result.uri = url;
      result.title = firstOf(fields, "TITLE");
      return result;
    }
  } else if (startsWithIgnoringCase(text, "MATMSG:")) {
    auto fields = semicolonFields(text.substr(7));
    result.to = firstOf(fields, "TO");
    if (!result.to.empty()) {
      result.kind = BarcodeKind::EmailAddress;
      result.subject = firstOf(fields, "SUB");
      result.body = firstOf(fields, "BODY");
      return result;
    }
  } else if (startsWithIgnoringCase(text, "mailto:")) {
    return parseMailto(text, result);
  } else if (startsWithIgnoringCase(text, "tel:")) {
    result.number = trimmingWhitespace(decoded(text.substr(4)));
    if (!result.number.empty()) {
      result.kind = BarcodeKind::Tel;
      return result;
    }
  } else if (startsWithIgnoringCase(text, "smsto:") || startsWithIgnoringCase(text, "mmsto:")) {
    // Both prefixes are 6 characters long, so one offset serves for either.
    auto rest = text.substr(6);
    auto colon = rest.find(':');
    result.number = trimmingWhitespace(rest.substr(0, colon));
    // Everything after the first colon is the message, further colons included: "smsto:123:Hi:
    // you" gives "Hi: you".
    if (colon != std::string_view::npos) result.body = std::string(rest.substr(colon + 1));
    if (!result.number.empty()) {
      result.kind = BarcodeKind::SMS;
      return result;
    }
  } else if (startsWithIgnoringCase(text, "sms:")) {
    auto rest = text.substr(4);
    auto question = rest.find('?');
    result.number = trimmingWhitespace(decoded(rest.substr(0, question)));
    // The body is read only when it is the first query item; question + 6 steps over "?body=".
    // Unlike in mailto, a "+" stays a plus here.
    if (question != std::string_view::npos && startsWithIgnoringCase(rest.substr(question + 1), "body="))
      result.body = decoded(rest.substr(question + 6));
    if (!result.number.empty()) {
      result.kind = BarcodeKind::SMS;
      return result;
    }
  } else if (startsWithIgnoringCase(text, "geo:")) {
    if (auto geo = parseGeo(text, result)) return geo;
  } else if (startsWithIgnoringCase(text, "URL:") || startsWithIgnoringCase(text, "URLTO:")) {
    // The first colon is the one that ends the prefix, so this works for "URL:" and "URLTO:"
    // alike.
    auto rest = text.substr(text.find(':') + 1);
    if (startsWithIgnoringCase(text, "URLTO:")) {
      auto colon = rest.find(':');  // URLTO:title:address
      if (colon != std::string_view::npos && schemeLength(rest) != colon) rest = rest.substr(colon + 1);
    }
    auto url = trimmingWhitespace(rest);
    if (!url.empty() && !hasWhitespace(url)) {
      result.kind = BarcodeKind::URI;
      result.uri = url;
      return result;
    }
  } else if (!hasWhitespace(text)) {
    size_t scheme = schemeLength(text);
    if (scheme && text.substr(scheme, 3) == "://" && text.size() > scheme + 3) {
      result.kind = BarcodeKind::URI;
      result.uri = std::string(text);
      return result;
    }
    if (startsWithIgnoringCase(text, "www.") && text.size() > 4) {
      result.kind = BarcodeKind::URI;
      result.uri = "http://" + std::string(text);
      return result;
    }
    if (looksLikeEmailAddress(text)) {
      result.kind = BarcodeKind::EmailAddress;
      result.to = std::string(text);
      return result;
    }
  }
  // Starts afresh because a branch that gave up may have left fields such as number, to or body in
  // result.
  ParsedBarcode plain;
  plain.text = std::string(input);
  return plain;
}

}  // namespace platform
