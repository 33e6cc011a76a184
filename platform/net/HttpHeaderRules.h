#pragma once
#include <string_view>

// Throws std::invalid_argument for a header name that is not an HTTP token, or a value with
// a line break or control character: either could break the request's header block.
void CheckHttpHeader(std::string_view name, std::string_view value);
