#pragma once
// The state dump of a scripted run: one JSON object that tests and bug reports read.
//
//   time             game seconds since start
//   coins, mode, waitingForInput, panels, turn, tableData, board
//                    the game's members (see GameHost::WriteDumpMember); null until the game
//                    writes them, except panels: the names of the active root objects
//   frame            frames run
//   camera           the main camera: x, y, orthographicSize, screenWidth, screenHeight (or null)
//   adScreen         the advertisement screen: visible, kind, placement (or null)
// followed by whatever the game adds. Keep the names stable: scripts and tests read them.
#include <string>

namespace engine {

class EngineContext;
class GameHost;

std::string WriteStateDump(EngineContext& context, GameHost* host);

}  // namespace engine
