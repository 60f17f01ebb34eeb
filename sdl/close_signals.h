#pragma once
// SIGINT and SIGTERM ask the game to close, as the window's close button does: the unload
// path runs and the program ends in order. The signal is noted and the event loop's wake
// descriptor written, so that the loop sees it at its next pass whichever way it sleeps (on
// the X connection, or on the clock alone between frames, where no read of the display would
// otherwise come to turn a signal into SDL's quit event).
namespace tolvek {

// Catches SIGINT and SIGTERM from now on (SDL is told to leave them to us).
void CatchCloseSignals();
// Gives them back to the system's default (the program then ends at a signal).
void ReleaseCloseSignals();
// True once after each caught signal.
bool TakeCloseSignal();

}  // namespace tolvek
