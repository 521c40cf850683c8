#pragma once
// What a scanned code holds, by kind: the typed result of the barcode-content parser.
#include <string>
#include <vector>

namespace platform {

enum class BarcodeKind { URI, Tel, EmailAddress, SMS, Geo, AddressBook, WiFi, Text };

struct ParsedBarcode {
  BarcodeKind kind = BarcodeKind::Text;
  std::string text;  // the code's whole text
  // URI: the address and a bookmark's title.
  std::string uri;
  std::string title;
  // Tel and SMS.
  std::string number;
  // EmailAddress ("to"), subject and body; SMS body.
  std::string to;
  std::string subject;
  std::string body;
  // Geo: "latitude,longitude" as written in the code (an altitude is not part of it), followed by
  // " (label)" when the code names the place; the label alone for a code that gives no position.
  std::string location;
  // AddressBook.
  std::vector<std::string> names;
  std::vector<std::string> phoneNumbers;
  std::vector<std::string> emails;
  std::vector<std::string> addresses;
  std::string url;
  std::string note;
  std::string organization;
  std::string jobTitle;
  // WiFi: the network's name, its password (empty for an open network) and its security ("WPA", "WEP",
  // "nopass" or empty, as written).
  std::string ssid;
  std::string password;
  std::string networkEncryption;
};

}  // namespace platform
