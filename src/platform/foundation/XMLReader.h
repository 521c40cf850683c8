#pragma once
// Event-driven XML reading over expat. Document type declarations (and with them every entity
// declaration and external entity) are refused: such a document fails with an error, nothing expands.
// So are elements nested deeper than kMaxXMLDepth: what readers build from a document (trees of values,
// their copies and their destruction) would otherwise exhaust the stack.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

inline constexpr int kMaxXMLDepth = 512;

struct XMLError {
  std::string message;
  int line = 0;
  int column = 0;
};

using XMLAttributes = std::vector<std::pair<std::string, std::string>>;

class XMLReader {
 public:
  // Names are as written, prefixes included ("dc:creator"). Text comes in UTF-8 and may arrive in
  // several pieces for one run of characters. Any handler may be left empty.
  std::function<void(const std::string& name, const XMLAttributes& attributes)> startElement;
  std::function<void(std::string_view text)> characters;
  std::function<void(const std::string& name)> endElement;
  // The start and the end of a CDATA section; its text arrives through `characters` between them.
  std::function<void()> startCDATA;
  std::function<void()> endCDATA;

  // A lighter way in for readers of large documents: names and attributes as the parser holds them
  // (attributes: name, value, name, value, ..., null), nothing copied, no function objects. Handlers set
  // here are called instead of startElement, endElement and characters; the guards above stay.
  struct PlainHandlers {
    void* context = nullptr;
    void (*start)(void* context, const char* name, const char** attributes) = nullptr;
    void (*end)(void* context, const char* name) = nullptr;
    void (*characters)(void* context, const char* text, int length) = nullptr;
  };
  void setPlainHandlers(const PlainHandlers& handlers) { plain_ = handlers; }

  // Reads a whole document, calling the handlers. True when it was well formed and allowed; otherwise
  // error() says why and where. Handlers may call abort() to stop early (the read then fails).
  bool parse(std::string_view document);
  void abort(std::string reason);
  const std::optional<XMLError>& error() const { return error_; }

 private:
  friend struct XMLReaderDepth;
  PlainHandlers plain_;
  int depth_ = 0;  // elements open at the current point of the read
  std::optional<XMLError> error_;
  std::optional<std::string> abortReason_;
  void* parser_ = nullptr;
};

}  // namespace platform
