/*
 * Turns the program's arguments, without the program name, into a CommandLine, and holds the usage
 * text shown for --help or after a usage error. Words are read from left to right. The first word
 * that cannot be used ends parsing with an Error result, which carries one message and says
 * whether the usage text should follow it. --help and --version are only noted while reading, and
 * they decide the action once every word has been accepted.
 */
#include "app/command_line.h"

namespace tolvek {
namespace {

// This starts from a fresh CommandLine, so an Error result never carries the options read before
// the failing word.
CommandLine Wrong(std::string what, bool showUsage) {
  CommandLine wrong;
  wrong.action = CommandLine::Action::Error;
  wrong.error = std::move(what);
  wrong.showUsage = showUsage;
  return wrong;
}

// A search with rfind from position 0 can only match at the start, so this is a prefix test:
// "--scale=" matches "--scale=nearest" but not "x--scale=".
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool help = false;
  bool version = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word == "--help" || word == "-h") {
      help = true;
    } else if (word == "--version") {
      version = true;
    } else if (word == "--window") {
      // The later of --window and --fullscreen wins, since both set the same field.
      line.fullScreen = false;
    } else if (word == "--fullscreen") {
      line.fullScreen = true;
    } else if (word == "--mute") {
      line.mute = true;
    } else if (word == "--no-focus-pause") {
      line.focusPause = false;
    } else if (word == "--scale" || StartsWith(word, "--scale=")) {
      std::string value;
      if (word == "--scale") {
        // A --scale with no word after it is refused; otherwise the next word is taken as the
        // value, even when it begins with a dash.
        if (i + 1 == arguments.size()) return Wrong("option --scale needs a value: sharp, nearest or integer", true);
        value = arguments[++i];
      } else {
        // 8 is the length of "--scale=", so "--scale=integer" gives "integer", and "--scale="
        // gives an empty value for ScaleModeNamed to judge.
        value = word.substr(8);
      }
      const std::optional<ScaleMode> mode = ScaleModeNamed(value);
      // No usage text follows here, because the sentence already lists the three modes.
      if (!mode) return Wrong("unknown scaling '" + value + "' for --scale: use sharp, nearest or integer", false);
      line.scale = *mode;
    } else if (word == "--watch" || StartsWith(word, "--watch=")) {
      if (word == "--watch") {
        if (i + 1 == arguments.size()) return Wrong("option --watch needs the file of a recorded game", true);
        line.watchFile = arguments[++i];
      } else {
        line.watchFile = word.substr(8);
      }
      // This also refuses "--watch=" with nothing after the sign, which substr(8) turns into an
      // empty name.
      if (line.watchFile.empty()) return Wrong("option --watch needs the file of a recorded game", true);
    } else if (StartsWith(word, "-") && word != "-") {
      return Wrong("unknown option '" + word + "'", true);
    } else {
      return Wrong("unexpected argument '" + word + "' (the game takes no file names)", true);
    }
  }
  // Help outranks version, and both apply only after the loop, so "--help --bogus" still reports
  // the unknown option.
  if (help) {
    line.action = CommandLine::Action::Help;
  } else if (version) {
    line.action = CommandLine::Action::Version;
  }
  return line;
}

std::string UsageText() {
  return "Usage: tolvek [OPTION]...\n"
         "A reaction game: hit the moles of a 3 x 3 grid with the numeric keypad.\n"
         "\n"
         "Options:\n"
         "  --fullscreen          start full screen (the default)\n"
         "  --window              start in a 640 x 480 window\n"
         "  --mute                start without sound\n"
         "  --no-focus-pause      keep playing when another window takes the keyboard\n"
         "  --scale=MODE          how the screen is enlarged: sharp (the default), nearest\n"
         "                        or integer\n"
         "  --watch FILE          watch a recorded game instead of playing\n"
         "  --help                show this help and exit\n"
         "  --version             show the version and exit\n"
         "\n"
         "Controls:\n"
         "  keypad 1-9            hit the hole in the same position (7 8 9 is the top row)\n"
         "  F1                    start a new game (also during a game)\n"
         "  F2                    quit at once\n"
         "  P or Pause            pause; P, Pause or a hole key goes on after 3, 2, 1\n"
         "  Alt+Enter             switch between full screen and a window\n"
         "  Alt or F10, arrows    use the menu bar from the keyboard\n";
}

}  // namespace tolvek
