#pragma once
// Reduces a feed item's description to HTML that is safe to show: tags of an allow-list (paragraphs,
// breaks, pictures, links, emphasis, headings, lists, quotes) are written again with only their allowed
// attributes; links keep an address only when it is http, https or mailto, pictures only http or https.
// Every other tag becomes one space; a script's or a style's content is dropped with it, and so are
// comments. Text between tags is kept as published.
#include <string>
#include <string_view>

namespace kestroval {

std::string flattenFeedHTML(std::string_view html);

}  // namespace kestroval
