/*
 * Joins the items' texts with nothing between them and prints the result on the picture, then
 * always ends the line.
 */
#include "screen/print_items.h"

namespace tolvek {

std::string LineText(const std::vector<PrintItem>& items) {
  std::string text;
  for (const PrintItem& item : items) text += ItemText(item);
  return text;
}

void PrintItems(Picture& picture, const std::vector<PrintItem>& items) {
  if (!items.empty()) picture.PrintText(LineText(items));
  picture.EndLine();
}

}  // namespace tolvek
