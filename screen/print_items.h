#pragma once
// Writing a line of items onto a picture: each item's text (strings as they are, numbers as a
// sign or blank, the number and a blank), joined with nothing between them, drawn at the text
// position in the picture's font and colour; then the line ends. No items: only the line ends.
#include <string>
#include <vector>

#include "platform/item_text.h"
#include "platform/picture.h"

namespace tolvek {

std::string LineText(const std::vector<PrintItem>& items);
void PrintItems(Picture& picture, const std::vector<PrintItem>& items = {});

}  // namespace tolvek
