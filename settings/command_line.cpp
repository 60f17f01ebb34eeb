/*
 * Turns the words after the program's name into a CommandLine in one pass, left to right: each
 * recognised option sets its field (and its "given" flag where it has one), and the first word
 * that cannot be taken stops the pass with an Error saying why. Options with a value take it
 * either as the next word or after "=", and ValueOf and IsOption share the two spellings between
 * --lang, --board and --name. --help and --version are only noted during the pass and settled
 * after it; UsageText is the text printed with them.
 */
#include "settings/command_line.h"

#include "contract/board_address.h"
#include "contract/player_name.h"
#include "settings/settings.h"

namespace tolvek {
namespace {

// Every failure goes through here, so an Error carries nothing from the words parsed before it:
// all other fields keep a fresh CommandLine's defaults.
CommandLine Wrong(std::string what, bool showUsage) {
  CommandLine wrong;
  wrong.action = CommandLine::Action::Error;
  wrong.error = std::move(what);
  wrong.showUsage = showUsage;
  return wrong;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The value of "--option VALUE" or "--option=VALUE" at arguments[i] (moving i past it), or
// nothing when `option` has no value there.
std::optional<std::string> ValueOf(const std::string& option, const std::vector<std::string>& arguments, size_t& i) {
  const std::string& word = arguments[i];
  if (word == option) {
    // At the last word there is no value: "--lang" alone gives nothing, which the caller reports
    // with the usage.
    if (i + 1 == arguments.size()) return std::nullopt;
    // The next word is taken whatever it is, so "--name --mute" gives "--mute" as the name, which
    // is then checked like any other name.
    return arguments[++i];
  }
  // Only reached when IsOption matched the "=" form: skipping the option and its "=" leaves the
  // value, so "--lang=en" gives "en" and "--lang=" gives "", which the caller checks like any
  // other value.
  return word.substr(option.size() + 1);
}

// An exact match or the option followed by "=", so "--language" or "--boardx" is not taken for
// --lang or --board and falls through to the unknown-option case.
bool IsOption(const std::string& word, const std::string& option) {
  return word == option || StartsWith(word, option + "=");
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  // Help and version are only noted here and settled after the loop, so a wrong word anywhere
  // still gives an Error, and --help wins over --version when both are given.
  bool help = false;
  bool version = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word == "--help" || word == "-h") {
      help = true;
    } else if (word == "--version") {
      version = true;
    } else if (word == "--window") {
      line.fullScreen = false;
      // Both screen options write the same field, so the one given last decides; screenGiven tells
      // the caller to use it instead of the remembered setting.
      line.screenGiven = true;
    } else if (word == "--fullscreen") {
      line.fullScreen = true;
      line.screenGiven = true;
    } else if (word == "--mute") {
      line.mute = true;
    } else if (word == "--no-focus-pause") {
      line.focusPause = false;
    } else if (word == "--scale" || StartsWith(word, "--scale=")) {
      std::string value;
      if (word == "--scale") {
        if (i + 1 == arguments.size()) return Wrong("option --scale needs a value: sharp, nearest or integer", true);
        value = arguments[++i];
      } else {
        // "--scale=" is eight characters, so "--scale=nearest" leaves "nearest".
        value = word.substr(8);
      }
      const std::optional<ScaleMode> mode = ScaleModeNamed(value);
      // A wrong scaling is reported without the usage, while a missing value (above) is reported
      // with it.
      if (!mode) return Wrong("unknown scaling '" + value + "' for --scale: use sharp, nearest or integer", false);
      line.scale = *mode;
      line.scaleGiven = true;
    } else if (IsOption(word, "--lang")) {
      const std::optional<std::string> code = ValueOf("--lang", arguments, i);
      if (!code) return Wrong("option --lang needs a language: en or ja", true);
      const std::optional<TextLanguage> language = TextLanguageNamed(*code);
      if (!language) return Wrong("unknown language '" + *code + "' for --lang: use en or ja", true);
      line.language = *language;
      line.languageGiven = true;
    } else if (IsOption(word, "--board")) {
      const std::optional<std::string> board = ValueOf("--board", arguments, i);
      if (!board) return Wrong("option --board needs the board's address (http:// or https://) or none", true);
      // "none" stores an empty address, which differs from nothing: nothing means --board was not
      // given, the empty address means it was given to forget the board.
      if (*board == "none") {
        line.board = "";
      } else if (const std::string problem = BoardAddressProblem(*board); !problem.empty()) {
        return Wrong(std::string("--board: ") + problem, false);
      } else {
        line.board = *board;
      }
    } else if (IsOption(word, "--name")) {
      const std::optional<std::string> name = ValueOf("--name", arguments, i);
      if (!name) return Wrong("option --name needs the player's name on the board", true);
      if (const std::string problem = PlayerNameProblem(*name); !problem.empty()) {
        return Wrong(std::string("--name: ") + problem, false);
      }
      line.name = *name;
    } else if (word == "--watch" || StartsWith(word, "--watch=")) {
      if (word == "--watch") {
        if (i + 1 == arguments.size()) return Wrong("option --watch needs the file of a recorded game", true);
        line.watchFile = arguments[++i];
      } else {
        // "--watch=" is also eight characters; the empty check below then covers both "--watch="
        // and an empty next word.
        line.watchFile = word.substr(8);
      }
      if (line.watchFile.empty()) return Wrong("option --watch needs the file of a recorded game", true);
    } else if (StartsWith(word, "-") && word != "-") {
      return Wrong("unknown option '" + word + "'", true);
    } else {
      // Plain words are never taken: a file reaches the game from the command line only through
      // --watch.
      return Wrong("unexpected argument '" + word + "' (the game takes no file names)", true);
    }
  }
  // With neither flag the action stays Play; the fields parsed are returned in every case.
  if (help) {
    line.action = CommandLine::Action::Help;
  } else if (version) {
    line.action = CommandLine::Action::Version;
  }
  return line;
}

// Lists every option ParseCommandLine takes except the short -h.
std::string UsageText() {
  return "Usage: tolvek [OPTION]...\n"
         "A reaction game: hit the moles of a 3 x 3 grid with the numeric keypad, the\n"
         "letter keys, the mouse, a touch screen or a gamepad.\n"
         "\n"
         "Options:\n"
         "  --fullscreen          start full screen (the default)\n"
         "  --window              start in a window (its last size and place, or the\n"
         "                        largest whole multiple of 640 x 480 that fits)\n"
         "  --mute                start without sound\n"
         "  --no-focus-pause      keep playing when another window takes the keyboard\n"
         "  --scale=MODE          how the screen is enlarged: sharp (the default), nearest\n"
         "                        or integer\n"
         "  --lang=en|ja          show the game's texts in English or in Japanese (the\n"
         "                        default) for this run; L switches outside a game\n"
         "  --watch FILE          watch a recorded game instead of playing\n"
         "  --board URL           send finished games to the score board at URL (http:// or\n"
         "                        https://; remembered; --board none forgets it)\n"
         "  --name NAME           your name on the board, 1 to 24 characters (remembered)\n"
         "  --help                show this help and exit\n"
         "  --version             show the version and exit\n"
         "\n"
         "The game remembers full screen or window, the window's size and place, sound on\n"
         "or off, the language and the scaling in its settings file. --window,\n"
         "--fullscreen, --mute and --lang apply to one run only; --scale, --board and\n"
         "--name are remembered.\n"
         "\n"
         "Controls:\n"
         "  keypad 1-9            hit the hole in the same position (7 8 9 is the top row)\n"
         "  7 8 9 / U I O / J K L or Q W E / A S D / Z X C   the same holes on letter keys\n"
         "  click or touch        a left click or a finger on a hole hits it while held\n"
         "  gamepad               D-pad: up+left 7, up 8, up+right 9, left 4, right 6,\n"
         "                        down+left 1, down 2, down+right 3; south button (A) 5;\n"
         "                        the left stick likewise; Start is F1, Back is F2\n"
         "  F1                    start a new game (also during a game)\n"
         "  F2                    quit at once\n"
         "  P or Pause            pause; P, Pause or a hole key goes on after 3, 2, 1\n"
         "  M                     sound off or on\n"
         "  L                     outside a game: English or Japanese texts (remembered)\n"
         "  Alt+Enter             switch between full screen and a window\n"
         "  Alt or F10, arrows    use the menu bar from the keyboard\n";
}

}  // namespace tolvek
