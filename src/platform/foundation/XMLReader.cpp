#include "platform/foundation/XMLReader.h"

#include <expat.h>

#include <climits>
#include <string>

namespace platform {

// Counts the elements open as the parser goes, for the nesting limit.
struct XMLReaderDepth {
  static bool enter(XMLReader& reader) { return ++reader.depth_ <= kMaxXMLDepth; }
  static void leave(XMLReader& reader) { --reader.depth_; }
  static void reset(XMLReader& reader) { reader.depth_ = 0; }
  static const XMLReader::PlainHandlers& plain(const XMLReader& reader) { return reader.plain_; }
};

namespace {

XML_Parser parserOf(void* p) { return static_cast<XML_Parser>(p); }

XMLReader& readerOf(void* userData) { return *static_cast<XMLReader*>(userData); }

void XMLCALL onStart(void* userData, const XML_Char* name, const XML_Char** attributes) {
  XMLReader& reader = readerOf(userData);
  if (!XMLReaderDepth::enter(reader)) {
    reader.abort("elements nested deeper than " + std::to_string(kMaxXMLDepth));
    return;
  }
  if (const auto& plain = XMLReaderDepth::plain(reader); plain.start) {
    plain.start(plain.context, name, attributes);
    return;
  }
  if (!reader.startElement) return;
  XMLAttributes list;
  for (size_t i = 0; attributes[i]; i += 2) list.emplace_back(attributes[i], attributes[i + 1]);
  reader.startElement(name, list);
}

void XMLCALL onEnd(void* userData, const XML_Char* name) {
  XMLReader& reader = readerOf(userData);
  XMLReaderDepth::leave(reader);
  if (const auto& plain = XMLReaderDepth::plain(reader); plain.end) {
    plain.end(plain.context, name);
    return;
  }
  if (reader.endElement) reader.endElement(name);
}

void XMLCALL onCharacters(void* userData, const XML_Char* text, int length) {
  XMLReader& reader = readerOf(userData);
  if (const auto& plain = XMLReaderDepth::plain(reader); plain.characters) {
    plain.characters(plain.context, text, length);
    return;
  }
  if (reader.characters) reader.characters(std::string_view(text, static_cast<size_t>(length)));
}

void XMLCALL onStartCDATA(void* userData) {
  XMLReader& reader = readerOf(userData);
  if (reader.startCDATA) reader.startCDATA();
}

void XMLCALL onEndCDATA(void* userData) {
  XMLReader& reader = readerOf(userData);
  if (reader.endCDATA) reader.endCDATA();
}

void XMLCALL onDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  readerOf(userData).abort("document type declarations are not allowed");
}

void XMLCALL onEntityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*) {
  readerOf(userData).abort("entity declarations are not allowed");
}

int XMLCALL onExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
  return XML_STATUS_ERROR;
}

}  // namespace

void XMLReader::abort(std::string reason) {
  if (!parser_ || abortReason_) return;
  abortReason_ = std::move(reason);
  XML_StopParser(parserOf(parser_), XML_FALSE);
}

bool XMLReader::parse(std::string_view document) {
  error_.reset();
  abortReason_.reset();
  XMLReaderDepth::reset(*this);
  if (document.size() > static_cast<size_t>(INT_MAX)) {
    error_ = XMLError{"document too large", 0, 0};
    return false;
  }
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) {
    error_ = XMLError{"out of memory", 0, 0};
    return false;
  }
  parser_ = parser;
  XML_SetUserData(parser, this);
  XML_SetElementHandler(parser, onStart, onEnd);
  XML_SetCharacterDataHandler(parser, onCharacters);
  XML_SetCdataSectionHandler(parser, onStartCDATA, onEndCDATA);
  XML_SetStartDoctypeDeclHandler(parser, onDoctype);
  XML_SetEntityDeclHandler(parser, onEntityDeclaration);
  XML_SetExternalEntityRefHandler(parser, onExternalEntity);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);

  XML_Status status = XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE);
  if (status != XML_STATUS_OK || abortReason_) {
    XMLError error;
    error.message = abortReason_ ? *abortReason_ : XML_ErrorString(XML_GetErrorCode(parser));
    error.line = static_cast<int>(XML_GetCurrentLineNumber(parser));
    error.column = static_cast<int>(XML_GetCurrentColumnNumber(parser));
    error_ = std::move(error);
  }
  XML_ParserFree(parser);
  parser_ = nullptr;
  return !error_;
}

}  // namespace platform
