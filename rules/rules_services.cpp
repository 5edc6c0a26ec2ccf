// The default service table: each entry calls the real service of its subsystem.
#include "rules/rules_services.h"

#include "display/display.h"
#include "media/media.h"
#include "opponent/opponent.h"
#include "players/players.h"
#include "rules/match_state.h"
#include "game/camera.h"
#include "game/cue_animations.h"
#include "game/device_startup.h"
#include "core/game_clock.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "game/key_actions.h"
#include "game/play_state.h"
#include "remote/remote.h"
#include "scene/ball_shader.h"
#include "scene/frame.h"
#include "scene/scene_services.h"
#include "shell/logon.h"
#include "shell/snapshot.h"
#include "shell/table_scene.h"
#include "core/core.h"
#include "shell/autosave.h"
#include "host/host.h"
#include "shell/window_proc.h"
#include "platform/window/window.h"

namespace {

// Adapters over the other subsystems' values, defined below the table.
int ReplayShown();
// The block that reopens the unnamed namespace below the table defines these same functions,
// because a source file has just one unnamed namespace. They are declared here so that the table
// can take their addresses.
void MarkSceneDirty();
void ResetViewDistance();
void SetPathPreview(int on);
void MarkNewGame();
int CurrentPlayStateWord();
int CurrentSelectedBall();
void SetBallColours(int kind, const float* rgb, int count);

// The mask keeps the index in range, so seat 2 reads seat 0. A seat counts as empty when either
// its player id is negative or its record is null; SeatRating relies on this before it uses the
// record.
int SeatIsEmpty(int seat) { return seats[seat & 1].playerId < 0 || !seats[seat & 1].record; }

void UpdateSeatRatings(int type, int winner) {
  UpdateRatings(seats[0].record, seats[1].record, type, winner);
}

// The answer -1 covers two cases, an empty seat and a player without a statistics block for this
// game type. Test for it before using the result as a rating.
int SeatRating(int seat, int type) {
  if (SeatIsEmpty(seat)) return -1;
  GameStatsBlock* block = PlayerStats(seats[seat & 1].record, type);
  return block ? block->rating : -1;
}

int Handicap(int a, int b, int type, int n) { return HandicapGames(a, b, type, n); }
int InTournament() { return tournamentF ? 1 : 0; }
int TournamentHandicaps() { return tournamentHandicapF ? 1 : 0; }
void Advance(int winner) { AdvanceTournament(winner); }
void StatisticsOn() { statisticsOffF = 0; }
void ClearReplayCounted() { replayCountedF = 0; }

void SendData(int type, const void* data, int size) { Remote_Send_Data(type, data, size); }
int RemoteStateValue() { return remoteState; }
// Just the low byte is kept, so 256 would be stored as 0.
void SetRemoteStateValue(int state) { remoteState = static_cast<uint8_t>(state); }

// Both parameters are cut to 32 bits. On a 64-bit build a pointer would lose its upper half, so
// pass plain values here.
void PostMessage(int code, intptr_t w, intptr_t l) {
  PostGameMessage(code, static_cast<uint32_t>(w), static_cast<int32_t>(l));
}

void Autosave() {
  if (gameplayStartedF) WriteAutosave();
}

void QueueSound(int slot, int volume, int delayMs) {
  const int8_t extra = 0;
  QueueSoundEvent(0, &extra, volume, delayMs, 0, slot);
}

// Each state other than CO_SEARCH_IDLE counts as running, so a search state added later is covered
// without a change here.
int SearchRunning() { return coSearchState != CO_SEARCH_IDLE ? 1 : 0; }
void EndSearch() {
  coSearchState = CO_SEARCH_IDLE;
  sceneDirtyF = 1;
}
int OpponentCountValue() { return opponentCount; }

// Asking for a rating can change the player list, since AddPlayer runs on each call that finds a
// name. A null or empty name returns -1 before that point, which keeps nameless players out. A
// player without a statistics block for the type also gives -1.
int OpponentRating(int index, int type) {
  const char* name = OpponentName(index);
  if (!name || !*name) return -1;
  const int id = AddPlayer(name, PLAYER_KIND_COMPUTER);
  GameStatsBlock* block = PlayerStats(GetPlayerRecord(id), type);
  return block ? block->rating : -1;
}

// Just the tournament flag is cleared. tournamentHandicapF keeps its value, so TournamentHandicaps
// can still answer 1 afterwards and means little unless InTournament is asked too.
void LeaveTournament() { tournamentF = 0; }

// The order matters: tableProps is read after LoadTableScene has returned, so whatever the load
// puts there is what gets applied. Reading the sliders earlier could apply those of the previous
// table.
void LoadTableKind(int kind) {
  tableKind = kind;
  LoadTableScene(kind, 1);
  ApplyTableProperties(tableProps.preset, tableProps.tableSpeedSlider, tableProps.railSpeedSlider,
                       tableProps.pocketSizeSlider, tableProps.pocketCutSlider);
  ApplyTableSettings();
}

// The markings follow the global gameType, not a parameter, so the game type must be set before
// this call.
void ShowDemoTable() {
  SelectTableMarkings(gameType);
  showMarkingsF = 1;
  UpdateCameraPoints();
  sceneDirtyF = 1;
}

void ClearComputerView() { computerViewSetF = 0; }

int ShotInProgress() { return shotInProgressF; }
// This sets a flag and returns; the shot has not ended yet when the caller continues.
// ShotInProgress can therefore still answer 1 straight after it.
void FinishShotNow() {
  FlushSoundQueue();
  finishShotF = 1;
}
// The word is narrowed to 16 bits; a value outside -32768..32767 would not read back unchanged
// through CurrentPlayStateWord.
void SetPlayStateWordValue(int word) { playStateWord = static_cast<int16_t>(word); }

// All three angles are written, so nothing of the previous view is left in the rotation that is
// then applied.
void ApplyKibitzCamera() {
  cameraRotation[0] = 0.0;
  cameraRotation[1] = 0.392699081;
  cameraRotation[2] = 0.0;
  ApplyCameraRotation();
}

void SetHitForceValue(double force) { hitForce = force; }
void StartKibitzFlight() {
  cameraMovingF = 1;
  kibitzShotF = 1;
}

void AddSecondBallPointsOf(int seat, int n) { AddSecondBallPoints(seat, n); }
void ShowAckDialogOf(int dialogId) { ShowAckDialog(dialogId); }

int AppActive() { return fAppActive ? 1 : 0; }
void EnterDialogMenuMode() {
  menuModeF = 1;
  InputAcquire(0);
  SetGDIMode(1);
}
// The dialog kind travels in the last message parameter; the one before it is unused and stays 0.
void PostOpponentDialog(int kind) { PostWindowMessage(WM_USER_OPPONENT_DIALOG, 0, kind); }

}  // namespace

// Entries bind to the fields of RulesServices by position, not by name. Two neighbours of one
// type, such as CountShot and CountTurn, could trade places without an error from the compiler, so
// a new field needs its entry at the matching place.
const RulesServices defaultRulesServices = {
    CountShot,
    CountTurn,
    CountFoul,
    CountBallsMade,
    CountPoints,
    CountShotAtGameBall,
    CountGameBallMade,
    UpdateSeatRatings,
    BackupSeatStatistics,
    RestoreSeatStatistics,
    StatisticsOn,
    SeatRating,
    Handicap,
    InTournament,
    TournamentHandicaps,
    Advance,
    ClearReplayCounted,
    ReplayShown,

    Remote_Send_Type,
    Remote_Send_Type_Twice,
    SendData,
    Remote_Send_Game_Stats,
    Remote_Send_Player_Turn,
    Remote_Send_Miscall,
    Remote_Send_Table_Info,
    Remote_Send_Shot_Clock,
    Remote_Disconnect,
    DPIsHost,
    RemoteStateValue,
    SetRemoteStateValue,

    DeferMenuCommand,
    IssueMenuCommand,
    PostMessage,
    ClockNow,
    BeginTurn,
    ResetCueStick,
    MarkSceneDirty,
    DrawFrame,
    ClearComputerView,
    ResetViewDistance,
    Autosave,
    SetPathPreview,
    MarkNewGame,
    SelectTableMarkings,
    CurrentPlayStateWord,
    CurrentSelectedBall,

    StatusInvalidate,
    StatusShowScores,
    StatusShowShotClock,
    StatusTurnHook,

    QueueSound,

    PlanComputerShot,
    SearchRunning,
    EndSearch,
    OpponentCountValue,
    OpponentRating,
    SeatComputerPlayers,
    SaveGameSnapshot,
    LeaveTournament,
    LoadTableKind,
    ShowDemoTable,
    ShotInProgress,
    FinishShotNow,
    SetPlayStateWordValue,
    StatusShowGameState,
    StatusShowCueAngle,
    ApplyKibitzCamera,
    SlideCueBallToSpot,
    SetHitForceValue,
    StartKibitzFlight,

    SetBallColours,

    CountCribbagesMade,
    CountCribbageChances,
    CountStrike,
    CountSpare,
    RecordBowlliardsGame,
    CountSecondBallTurn,
    AddSecondBallPointsOf,

    SetCueBallColor,
    SetBallLightModel,
    ShowAckDialogOf,

    AppActive,
    EnterDialogMenuMode,
    PostOpponentDialog,
};

// This is a copy, so replacing an entry here leaves the defaults as they were. It must stay below
// defaultRulesServices, because objects in one file are initialised from top to bottom.
RulesServices rulesServices = defaultRulesServices;

// ---- adapters over the other subsystems' values ----

namespace {

// Just replayState 2 counts as shown; other non-zero states answer 0.
int ReplayShown() { return replayState == 2 ? 1 : 0; }
void MarkSceneDirty() { sceneDirtyF = 1; }
void ResetViewDistance() { resetViewDistanceF = 1; }
void SetPathPreview(int on) { pathPreviewF = on ? 1 : 0; }
void MarkNewGame() { newGameF = 1; }
int CurrentPlayStateWord() { return playStateWord; }
int CurrentSelectedBall() { return selectedBall; }

// The cue ball is set last and gets the same near-white for each kind. A caller that wants another
// cue ball colour must set it after this call, or it is overwritten.
void SetBallColours(int kind, const float* rgb, int count) {
  BuildShadeRamps();
  SetBallLightModel(kind, rgb, count);
  SetCueBallColor(0.9f, 0.9f, 0.9f);
}

}  // namespace
