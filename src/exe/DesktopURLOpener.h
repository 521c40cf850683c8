#pragma once
// Addresses that leave the application go to the desktop: http, https and mailto to the default handler
// of the desktop session (GIO), which answers whether it could start one; geo addresses (a place for the
// maps application) only when the desktop has a handler for them. A desktop places no calls and
// sends no text messages, so tel and sms cannot be opened and the screens show their "cannot" paths.
// An address that no program opened (none took it, or the run starts none) is shown to the person in an
// alert, so that the tap that asked for it ends somewhere visible. A web address of the demo (a host that
// URL loading sends to the demo's private socket, which no other program reaches) opens in the
// application's own web view instead, whether or not the run starts other programs.
#include <string>

namespace kestroval {

class DesktopURLOpener {
 public:
  // Sets the application up so. With launch false (a headless tour) addresses are recorded, logged and
  // shown, never handed to a program of the machine.
  static void install(bool launch);
  // Hands one address to the desktop's default handler, a mailto address rebuilt as withoutAttachments
  // makes it; false when none took it.
  static bool launchDefaultHandler(const std::string& url);
  // Whether the address is a web address that only this application reaches (its host goes to a socket).
  static bool isPrivateWebAddress(const std::string& url);
  // Whether the desktop names a default program for addresses of this scheme.
  static bool hasDefaultHandlerForScheme(const std::string& scheme);
  // A mailto address with only the keys a mail link may carry (to, cc, bcc, subject, body; any case or
  // escaping, written again in lower case with their values escaped) and no fragment: keys that ask a
  // mail program to attach or insert a file of this computer ("attach", "attachment", "insert", ...)
  // never reach it. Other addresses as they are.
  static std::string withoutAttachments(const std::string& url);
};

}  // namespace kestroval
