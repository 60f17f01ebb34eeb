#pragma once
// The program's command line. Parsing is pure (no SDL, no output), so every case is tested as
// a table; main prints what it says and decides on the exit status.
#include <optional>
#include <string>
#include <vector>

#include "platform/scale_mode.h"
#include "platform/text_language.h"

namespace tolvek {

struct CommandLine {
  enum class Action { Play, Help, Version, Error };
  Action action = Action::Play;
  bool fullScreen = true;              // --window / --fullscreen, the last one given wins
  bool screenGiven = false;            // either was given (else the remembered setting is used)
  bool mute = false;                   // --mute: start without sound
  bool focusPause = true;              // --no-focus-pause: play on when another window is focused
  ScaleMode scale = ScaleMode::Sharp;  // --scale=sharp|nearest|integer
  bool scaleGiven = false;
  TextLanguage language = TextLanguage::Japanese;  // --lang=ja|en: the texts' language for this run
  bool languageGiven = false;
  // --board URL: where finished games are to be sent ("" for --board none, which forgets it);
  // --name NAME: the player's name there. Nothing when not given.
  std::optional<std::string> board;
  std::optional<std::string> name;
  std::string watchFile;  // --watch FILE: a recorded game to watch instead of playing
  // For Action::Error: one line saying what is wrong (no "tolvek: " prefix, no newline), and
  // whether the usage should follow it.
  std::string error;
  bool showUsage = false;
};

// `arguments` are the words after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The usage and the controls, for --help and after a wrong option.
std::string UsageText();

}  // namespace tolvek
