#pragma once
// Reads an XML document into a dictionary (Value), for small documents such as guide summaries.
//
// The result is the root element's dictionary; the root's own name is not kept. An element becomes:
//  - its text, when it has neither attributes nor child elements ("<name> Expo </name>" -> "Expo");
//  - a dictionary otherwise: each attribute under its name with "_" in front ("_id"), each child
//    element under its name, and its own text, if any, under "text".
// Text is trimmed of white space and line breaks at both ends. An element with no text, no attributes
// and no children counts as absent. A child name that occurs more than once becomes a list in document
// order. Attribute values stay texts; numbers are left to the readers of Value.
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/foundation/XMLReader.h"

namespace platform {

inline constexpr const char* kXMLTextKey = "text";

// None for a document that is not well formed or not allowed (see XMLReader); `error` then says why.
std::optional<Value> dictionaryFromXML(std::string_view document, XMLError* error = nullptr);
// None also when the file cannot be read.
std::optional<Value> dictionaryFromXMLFile(const std::filesystem::path& path, XMLError* error = nullptr);

}  // namespace platform
