// The engine compiled once for the game's devices, the interfaces of platform/devices.h.
#include "engine/game_engine.h"

#include "engine/game_engine_body.h"

namespace tolvek {

template class BasicGameEngine<EngineDevices>;

}  // namespace tolvek
