#pragma once
// The upload form's body (multipart/form-data): its named fields, a file's bytes as they came.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tolvek::board {

// The fields by name, or nullopt when the body is not a well-formed form of that content type.
std::optional<std::map<std::string, std::string>> ParseMultipartForm(std::string_view contentType,
                                                                     std::string_view body);

}  // namespace tolvek::board
