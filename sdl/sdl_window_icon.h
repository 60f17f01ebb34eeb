#pragma once
// The game window's icon, from a BMP file in the data folder.
#include <string>

namespace tolvek {

class SdlPresenter;

// Sets the icon of the presenter's window. A missing file leaves the desktop's default icon
// without a word (an older game folder has none); a file that cannot be read says so in one
// stderr line.
void SetWindowIconFromFile(SdlPresenter& presenter, const std::string& bmpPath);

}  // namespace tolvek
