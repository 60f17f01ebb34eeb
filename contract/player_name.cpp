#include "contract/player_name.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <vector>

namespace tolvek {
namespace {

NameCheck Refused(std::string error) { return NameCheck{false, "", std::move(error)}; }

// Characters that show nothing: controls, format characters (zero-width joiners, direction
// marks), separators of lines and paragraphs, surrogates, private use, unassigned ones, and the
// letters that are blank by design (the Hangul fillers, the braille blank).
bool Invisible(UChar32 c) {
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
      return true;
    default:
      break;
  }
  return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800 ||
         u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

}  // namespace

NameCheck CheckPlayerName(const std::string& given) {
  if (given.empty()) return Refused("The name is empty; give 1 to 24 characters.");
  if (given.size() > 4 * kNameMaxCharacters * 4) return Refused("The name is longer than 24 characters.");
  UErrorCode status = U_ZERO_ERROR;
  std::vector<UChar> utf16(given.size() + 1);
  int32_t length = 0;
  u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &length, given.data(),
                static_cast<int32_t>(given.size()), &status);
  if (U_FAILURE(status)) return Refused("The name is not valid UTF-8.");
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  std::vector<UChar> composed(static_cast<size_t>(length) * 3 + 1);
  const int32_t composedLength =
      unorm2_normalize(nfc, utf16.data(), length, composed.data(), static_cast<int32_t>(composed.size()), &status);
  if (U_FAILURE(status)) return Refused("The name could not be brought to its composed form.");

  size_t characters = 0;
  bool anyVisible = false;
  UChar32 first = 0, last = 0;
  for (int32_t i = 0; i < composedLength;) {
    UChar32 c;
    U16_NEXT(composed.data(), i, composedLength, c);
    if (Invisible(c)) return Refused("The name holds a control or invisible character.");
    if (characters == 0) first = c;
    last = c;
    if (!u_isUWhiteSpace(c)) anyVisible = true;
    ++characters;
  }
  if (characters > kNameMaxCharacters) return Refused("The name is longer than 24 characters.");
  if (!anyVisible) return Refused("The name is only spaces.");
  if (u_isUWhiteSpace(first) || u_isUWhiteSpace(last)) return Refused("The name begins or ends with a space.");

  std::string out(static_cast<size_t>(composedLength) * 3 + 1, '\0');
  int32_t outLength = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &outLength, composed.data(), composedLength, &status);
  if (U_FAILURE(status)) return Refused("The name could not be written as UTF-8.");
  out.resize(static_cast<size_t>(outLength));
  return NameCheck{true, out, ""};
}

std::string PlayerNameProblem(std::string_view name) { return CheckPlayerName(std::string(name)).error; }

}  // namespace tolvek
