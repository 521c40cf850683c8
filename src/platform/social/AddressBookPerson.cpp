#include "platform/social/AddressBookPerson.h"

namespace platform {

namespace {

std::string vCardEscaped(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\\' || c == ';' || c == ',') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string AddressBookPerson::displayName() const {
  std::string name;
  for (const auto* part : {&firstName, &middleName, &lastName}) {
    if (part->empty()) continue;
    if (!name.empty()) name += ' ';
    name += *part;
  }
  return name.empty() ? organization : name;
}

std::string AddressBookPerson::vCardText() const {
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  card += "N:" + vCardEscaped(lastName) + ";" + vCardEscaped(firstName) + ";" + vCardEscaped(middleName) + ";;\r\n";
  card += "FN:" + vCardEscaped(displayName()) + "\r\n";
  if (!organization.empty()) card += "ORG:" + vCardEscaped(organization) + "\r\n";
  if (!jobTitle.empty()) card += "TITLE:" + vCardEscaped(jobTitle) + "\r\n";
  for (const auto& [label, value] : phones) card += "TEL;TYPE=" + label + ":" + vCardEscaped(value) + "\r\n";
  for (const auto& [label, value] : emails) card += "EMAIL;TYPE=" + label + ":" + vCardEscaped(value) + "\r\n";
  for (const auto& [label, value] : urls) card += "URL;TYPE=" + label + ":" + vCardEscaped(value) + "\r\n";
  for (const auto& [label, value] : streets) card += "ADR;TYPE=" + label + ":;;" + vCardEscaped(value) + ";;;;\r\n";
  if (!note.empty()) card += "NOTE:" + vCardEscaped(note) + "\r\n";
  return card + "END:VCARD\r\n";
}

}  // namespace platform
