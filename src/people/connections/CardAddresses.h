#pragma once
// Addresses made from the text of another person's card. The text is theirs, not ours: an e-mail address
// and a phone number become "mailto:" and "tel:" only with the value encoded, a web site only an http or
// https address with a host, a social profile only the providers' own application links (built encoded by
// the card) or an http or https address with a host. Anything else makes no address and stays text.
#include <optional>
#include <string>

namespace kestroval {

std::optional<std::string> mailAddressForCardText(const std::string& email);
// Dialable numbers only: digits with an optional leading "+"; blanks, "-", ".", "(" and ")" are dropped.
std::optional<std::string> phoneAddressForCardText(const std::string& phone);
// A value without a scheme is taken as "http://" and the value; a scheme other than http and https is
// refused.
std::optional<std::string> webAddressForCardText(const std::string& website);
// The card's profile link of a provider (fullFacebookURL and its siblings).
std::optional<std::string> socialAddressForCardLink(const std::string& link);

}  // namespace kestroval
