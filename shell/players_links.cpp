// The players' outside services: the opponent's roster and seat, the game's search and replay
// state, the pending setup of the next game, the draw sheet and the per-user files.
#include "shell/players_links.h"

#include "game/game_loop.h"
#include "game/game_services.h"
#include "opponent/opponent_services.h"
#include "opponent/seating.h"
#include "players/players_services.h"
#include "shell/autosave.h"
#include "shell/file_report.h"
#include "shell/menu_commands.h"
#include "shell/table_scene.h"
#include "game/game_state.h"
#include "opponent/opponent_state.h"

namespace {

int RosterCount() { return opponentState.opponentCount; }

// A tournament starts with the path preview off and no search under way.
void StopComputerSearch() {
  gameState.pathPreviewF = 0;
  AbortComputerSearch();
}

void ForgetShotReplay() { gameState.noShotToReplayF = 1; }

int ReplayStateWord() { return gameState.replayState; }

void SetNextGame(const TournamentNextGame& next) {
  gameState.pendingSetup.pendingPlayMode = next.playMode;
  gameState.pendingSetup.pendingGameType = next.gameType;
  gameState.pendingSetup.pendingEightBallRules = next.eightBallRules;
  gameState.pendingSetup.pendingGamesPerMatch = next.gamesPerMatch;
  gameState.pendingSetup.pendingPointsGoal = next.pointsGoal;
  if (!next.tableChosen) return;
  gameState.pendingSetup.pendingTableKind = next.tableKind;
  gameState.pendingSetup.pendingShotClock.seconds = next.shotClockSeconds;
  gameState.pendingSetup.pendingShotClock.extensions = next.shotClockExtensions;
  gameState.pendingSetup.pendingShotClock.extensionSeconds = next.extensionSeconds;
}

void ReportPlayersSaveFailure(const std::string& path, int error) {
  ReportFileProblem(FileWriteFailureText(FILE_WHAT_PLAYERS, path, error));
}

}  // namespace

void InstallPlayersLinks() {
  playersServices.opponentCount = RosterCount;
  playersServices.opponentName = OpponentName;
  playersServices.seatComputerOpponent = SeatComputerOpponent;
  playersServices.stopComputerSearch = StopComputerSearch;
  playersServices.forgetShotReplay = ForgetShotReplay;
  playersServices.replayState = ReplayStateWord;
  playersServices.setNextGame = SetNextGame;
  playersServices.requestDrawSheet = RequestDrawSheet;
  playersServices.userDataFilePath = UserDataFilePath;
  playersServices.setFileAside = SetFileAside;
  playersServices.reportSaveFailure = ReportPlayersSaveFailure;
}
