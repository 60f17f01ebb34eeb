/*
 * Checks players' names with ICU in two layers. ComposePlayerName converts UTF-8 to UTF-16, brings
 * it to NFC, counts code points, refuses invisible characters and spaces at either end, and
 * returns the NFC name as UTF-8. CheckPlayerName runs that first and then, on the composed name,
 * applies the marks rule and ICU's spoof checker, which is built once and shared. NameSkeleton
 * takes the confusable skeleton from the same checker, and PlayerNameProblem reduces the full
 * check to its sentence.
 */
#include "contract/player_name.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <vector>

namespace tolvek {
namespace {

// A refusal carries no name, only the sentence.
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
  // u_charType does not place these code points in the categories above, so they are listed by
  // value; default-ignorable code points are caught by their property.
  return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800 ||
         u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// ICU's spoof checker, made once; checking with it is safe from any thread.
const USpoofChecker* SpoofChecker() {
  // Built once on first use by the static's initialiser; if any of the three calls fails, status
  // stays failed, the later calls do nothing, and the result is null, which every caller here
  // treats as "cannot check".
  static const USpoofChecker* const checker = [] {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* made = uspoof_open(&status);
    uspoof_setChecks(made, USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS, &status);
    uspoof_setRestrictionLevel(made, USPOOF_MODERATELY_RESTRICTIVE);
    return U_SUCCESS(status) ? made : nullptr;
  }();
  return checker;
}

bool CombiningMark(UChar32 c) { return (U_GET_GC_MASK(c) & (U_GC_MN_MASK | U_GC_ME_MASK | U_GC_MC_MASK)) != 0; }

// The marks rule: every combining mark sits on a letter or a digit (not at the start, not on a
// space, a punctuation mark or a symbol), and one letter carries at most kMostMarksOnALetter.
std::string MarksProblem(const std::vector<UChar>& composed, int32_t length) {
  bool onLetter = false;
  size_t marks = 0;
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(composed.data(), i, length, c);
    if (!CombiningMark(c)) {
      // Any character that is not a mark resets the count and decides whether the marks after it
      // have something to sit on: letters and numbers do; spaces, punctuation and symbols do not.
      onLetter = (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
      marks = 0;
      continue;
    }
    // onLetter starts false, so a mark at the start of the name is refused; a letter with four
    // marks fails at the fourth, since marks reaches 4 > 3.
    if (!onLetter) return "The name holds a combining mark with no letter to sit on.";
    if (++marks > kMostMarksOnALetter)
      return "A letter of the name carries more than " + std::to_string(kMostMarksOnALetter) + " combining marks.";
  }
  return "";
}

}  // namespace

// Mended [look-alike-names]: mixed look-alike scripts, lone combining marks and Zalgo were taken;
// a name must now look like what it is (player_name.h).
NameCheck CheckPlayerName(const std::string& given) {
  NameCheck check = ComposePlayerName(given);
  if (!check.ok) return check;
  // Each UTF-8 byte gives at most one UTF-16 unit, and the extra unit leaves room, so this buffer
  // is never too small.
  std::vector<UChar> utf16(check.name.size() + 1);
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &length, check.name.data(),
                static_cast<int32_t>(check.name.size()), &status);
  if (U_FAILURE(status)) return Refused("The name is not valid UTF-8.");
  // The marks rule runs before the spoof checker, so a name that fails both gets the marks
  // sentence.
  if (std::string marks = MarksProblem(utf16, length); !marks.empty()) return Refused(std::move(marks));
  const USpoofChecker* checker = SpoofChecker();
  if (checker == nullptr) return Refused("The name cannot be checked: ICU's spoof checker is missing.");
  // found is a bit set of the checks that failed; they are tested in order, so only the first
  // failure's sentence is given.
  const int32_t found = uspoof_check(checker, utf16.data(), length, nullptr, &status);
  if (U_FAILURE(status)) return Refused("The name cannot be checked for look-alike letters.");
  if ((found & USPOOF_RESTRICTION_LEVEL) != 0)
    return Refused(
        "The name mixes scripts whose letters look alike (such as Latin with Cyrillic or Greek); write it "
        "in one of them.");
  if ((found & USPOOF_INVISIBLE) != 0) return Refused("The name repeats a combining mark on one letter.");
  if ((found & USPOOF_MIXED_NUMBERS) != 0) return Refused("The name mixes digits of different number systems.");
  return check;
}

std::string NameSkeleton(const std::string& name) {
  const USpoofChecker* checker = SpoofChecker();
  if (checker == nullptr) return "";
  UErrorCode status = U_ZERO_ERROR;
  // Four bytes per input byte plus slack; a skeleton longer than this fails with an error status,
  // which also gives an empty string.
  std::string skeleton(name.size() * 4 + 16, '\0');
  const int32_t length = uspoof_getSkeletonUTF8(checker, 0, name.data(), static_cast<int32_t>(name.size()),
                                                skeleton.data(), static_cast<int32_t>(skeleton.size()), &status);
  if (U_FAILURE(status)) return "";
  skeleton.resize(static_cast<size_t>(length));
  return skeleton;
}

NameCheck ComposePlayerName(const std::string& given) {
  if (given.empty()) return Refused("The name is empty; give 1 to 24 characters.");
  if (given.size() > 4 * kNameMaxCharacters * 4) return Refused("The name is longer than 24 characters.");
  UErrorCode status = U_ZERO_ERROR;
  std::vector<UChar> utf16(given.size() + 1);
  int32_t length = 0;
  u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &length, given.data(),
                static_cast<int32_t>(given.size()), &status);
  if (U_FAILURE(status)) return Refused("The name is not valid UTF-8.");
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  // NFC can lengthen a string up to three times in UTF-16 units.
  std::vector<UChar> composed(static_cast<size_t>(length) * 3 + 1);
  const int32_t composedLength =
      unorm2_normalize(nfc, utf16.data(), length, composed.data(), static_cast<int32_t>(composed.size()), &status);
  if (U_FAILURE(status)) return Refused("The name could not be brought to its composed form.");

  size_t characters = 0;
  bool anyVisible = false;
  UChar32 first = 0, last = 0;
  // Characters are counted after NFC, so "e" followed by a combining acute composes to the single
  // character é and counts once.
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
  // A visible character exists by now, so only the two ends are left to check for spaces.
  if (u_isUWhiteSpace(first) || u_isUWhiteSpace(last)) return Refused("The name begins or ends with a space.");

  // Each UTF-16 unit needs at most three UTF-8 bytes, so this buffer always fits.
  std::string out(static_cast<size_t>(composedLength) * 3 + 1, '\0');
  int32_t outLength = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &outLength, composed.data(), composedLength, &status);
  if (U_FAILURE(status)) return Refused("The name could not be written as UTF-8.");
  out.resize(static_cast<size_t>(outLength));
  return NameCheck{true, out, ""};
}

// Only the sentence is kept, and it is empty exactly when the full check passes.
std::string PlayerNameProblem(std::string_view name) { return CheckPlayerName(std::string(name)).error; }

}  // namespace tolvek
