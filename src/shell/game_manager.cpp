#include "shell/game_manager.hpp"

namespace spud {

GameManager& GameManager::Instance() {
  // Created on first use and kept for the whole run; the game has one thread.
  static GameManager instance;
  return instance;
}

void GameManager::ResetForNewRun() {
  Instance() = GameManager();
  GameConstants::firstTimeCheck = false;
}

bool GameConstants::firstTimeCheck = false;

}  // namespace spud
