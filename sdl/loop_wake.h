#pragma once
// Waking the event loop from another thread (the board sender's, when an answer came): on X
// the loop polls the server's connection with a timeout, so another thread's word needs a file
// descriptor of its own in that poll, an eventfd; SDL's own event wait (elsewhere) ends on a
// pushed SDL_USEREVENT. WakeEventLoop may be called from any thread, at any time; the loop
// sees it in the wake step of its next pass (TakeLoopWake).
namespace tolvek {

// Marks the loop woken and breaks its sleep (the poll on the X connection, or SDL's event wait).
void WakeEventLoop();

// Only breaks the loop's sleep on the X connection, for a signal handler (safe there: one
// write to the descriptor); the pass that follows finds the handler's own flag.
void NudgeEventLoop();

// True once after each WakeEventLoop (read by the loop, which then calls its onWake).
bool TakeLoopWake();

// The descriptor that becomes readable on a wake (an eventfd), for the loop's sleep; -1 when
// none could be made (a wake then still ends SDL's event wait, and is seen by the next pass).
int LoopWakeDescriptor();
// Empties the descriptor after it woke the sleep (a wake's flag is set before its descriptor
// is written, so a pass after the sleep always sees the flag).
void DrainLoopWake();

}  // namespace tolvek
