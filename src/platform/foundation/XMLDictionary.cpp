#include "platform/foundation/XMLDictionary.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/foundation/Text.h"

namespace platform {

namespace {

struct OpenElement {
  std::string name;
  Value fields = Value::object();
  std::string text;
  bool hasStructure = false;
};

void addChild(Value& fields, const std::string& name, Value child) {
  if (!fields.contains(name)) {
    fields[name] = std::move(child);
    return;
  }
  Value& existing = fields[name];
  if (!existing.is_array()) existing = Value::array({std::move(existing)});
  existing.push_back(std::move(child));
}

// The element's value, or null when it counts as absent.
Value close(OpenElement& element, bool isRoot) {
  std::string text = trimmingWhitespaceAndNewlines(element.text);
  if (!element.hasStructure && !isRoot) return text.empty() ? Value() : Value(text);
  if (!text.empty()) addChild(element.fields, kXMLTextKey, text);
  return std::move(element.fields);
}

}  // namespace

std::optional<Value> dictionaryFromXML(std::string_view document, XMLError* error) {
  std::vector<OpenElement> stack;
  std::optional<Value> root;
  XMLReader reader;
  reader.startElement = [&](const std::string& name, const XMLAttributes& attributes) {
    if (!stack.empty()) stack.back().hasStructure = true;
    OpenElement element;
    element.name = name;
    for (const auto& [key, value] : attributes) element.fields["_" + key] = value;
    element.hasStructure = !attributes.empty();
    stack.push_back(std::move(element));
  };
  reader.characters = [&](std::string_view text) {
    if (!stack.empty()) stack.back().text.append(text);
  };
  reader.endElement = [&](const std::string&) {
    OpenElement element = std::move(stack.back());
    stack.pop_back();
    Value value = close(element, stack.empty());
    if (stack.empty()) {
      root = std::move(value);
    } else if (!value.is_null()) {
      addChild(stack.back().fields, element.name, std::move(value));
    }
  };
  if (!reader.parse(document)) {
    if (error) *error = *reader.error();
    return std::nullopt;
  }
  return root;
}

std::optional<Value> dictionaryFromXMLFile(const std::filesystem::path& path, XMLError* error) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  if (!in) {
    if (error) *error = XMLError{"cannot read " + path.filename().string(), 0, 0};
    return std::nullopt;
  }
  contents << in.rdbuf();
  return dictionaryFromXML(contents.str(), error);
}

}  // namespace platform
