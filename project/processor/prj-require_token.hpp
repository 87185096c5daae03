// The parser's check of a required token.
#pragma once

#include <string_view>

#include "project/reader/tokens.hpp"

namespace Prj {

// The parser's check of a required token: when the current token is not Expected, posts
// Image followed by " expected" at the current token. The token is not consumed. Image is
// written in the message language (such as "`;`", "IS" or "literal string").
void Require_Token(Tokens::Token_Kind Expected, std::string_view Image);

}  // namespace Prj
