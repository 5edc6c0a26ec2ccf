/*
 * Hands messages straight to HandleGameMessage on the test's own thread, with no queue between,
 * and checks what each one changes in the global game, match, rules, player and table state. The
 * fixture sets only the play state, the quit flag and the done event, so tests prepare the other
 * globals they depend on, and some put them back afterwards. One further test calls
 * RestoreOnActivate directly, without a message.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/device_startup.h"
#include "game/game.h"
#include "players/player_database.h"
#include "rules/match_state.h"
#include "scene/frame.h"
#include "shell/table_scene.h"
#include "shell/thread_messages.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"

namespace {

// The wait flag is not set here; a test that wants the done event signalled sets it on the
// returned message.
GameThreadMessage Msg(uint32_t code, uint32_t w = 0, int32_t l = 0, std::string payload = {}) {
  GameThreadMessage m;
  m.message = code;
  m.wParam = w;
  m.lParam = l;
  m.payload = std::move(payload);
  return m;
}

std::string Names(const char* first, const char* second) {
  // Two fixed-width fields filled with zeros: the second name starts at GM_NAME_FIELD however
  // short the first is. A name must be shorter than its field to keep a terminator, and a longer
  // second one would be copied past the end of the string.
  std::string p(2 * GM_NAME_FIELD, '\0');
  std::memcpy(&p[0], first, std::strlen(first));
  std::memcpy(&p[GM_NAME_FIELD], second, std::strlen(second));
  return p;
}

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gameState.playState = PS_AIM;
    gameState.gameQuitF = 0;
    // A signal left by an earlier test would otherwise pass for one raised here.
    hostState.messageDoneEvent.Reset();
  }
};

}  // namespace

TEST_F(DispatchTest, WaitFlagSetsTheDoneEventWhateverTheCode) {
  for (uint32_t code : {uint32_t(GM_DRAWTEST), uint32_t(GM_NEXT_GAME_STATE), 1999u, 5000u}) {
    GameThreadMessage m = Msg(code, 0, PS_VIEW);
    m.wait = true;
    HandleGameMessage(m);
    // A timeout of 0 only polls. A successful wait also has to clear the event, since the check
    // after the loop expects it unsignalled without any reset in between.
    EXPECT_TRUE(hostState.messageDoneEvent.WaitFor(0)) << code;
  }
  HandleGameMessage(Msg(GM_DRAWTEST));
  EXPECT_FALSE(hostState.messageDoneEvent.WaitFor(0));
}

TEST_F(DispatchTest, CodesThatChangeNothingOnTheGameThread) {
  // A nonzero start value makes a handler that clears or overwrites the flags show up.
  matchState.shotFlags = 0x11;
  for (uint32_t code : {GM_DRAWTEST, GM_CALL_SHOT, GM_GAME_THREAD_STARTED, GM_REMOVE_STATUS_ALERT}) {
    HandleGameMessage(Msg(code, 7, 7));
    EXPECT_EQ(gameState.playState, PS_AIM) << code;
    EXPECT_EQ(matchState.shotFlags, 0x11) << code;
    EXPECT_EQ(gameState.gameQuitF, 0) << code;
  }
}

TEST_F(DispatchTest, PlayStateMessages) {
  // The requested state travels in lParam; wParam is unused here.
  HandleGameMessage(Msg(GM_NEXT_GAME_STATE, 0, PS_VIEW_START));
  EXPECT_EQ(gameState.playState, PS_VIEW_START);
  HandleGameMessage(Msg(GM_NEXT_GAME_STATE, 0, 400));  // not a state: ignored
  EXPECT_EQ(gameState.playState, PS_VIEW_START);
  HandleGameMessage(Msg(GM_KIBITZ_SHOT));
  EXPECT_EQ(gameState.playState, PS_KIBITZ_START);
  // The overhead view held around a decision dialog returns to the state it interrupted.
  gameState.playState = PS_AIM;
  // wParam 1 enters the overhead view and 0 leaves it. The entering message has to come first,
  // because that is when the state to return to is known.
  HandleGameMessage(Msg(GM_MOMENTARY_OVERHEAD, 1));
  EXPECT_EQ(gameState.playState, PS_DIALOG_OVERHEAD);
  HandleGameMessage(Msg(GM_MOMENTARY_OVERHEAD, 0));
  EXPECT_EQ(gameState.playState, PS_AIM);
  HandleGameMessage(Msg(GM_EXIT_PROCESS));
  EXPECT_EQ(gameState.gameQuitF, 1);
}

TEST_F(DispatchTest, BallInHandFlags) {
  matchState.shotFlags = 0x10;
  HandleGameMessage(Msg(GM_BALL_IN_HAND));
  // Ball in hand replaces the flags, dropping 0x10, while the kitchen message below adds to them:
  // 0x10 | 6 = 0x16.
  EXPECT_EQ(matchState.shotFlags, 6);
  matchState.shotFlags = 0x10;
  HandleGameMessage(Msg(GM_PUT_CUE_IN_KITCHEN));
  EXPECT_EQ(matchState.shotFlags, 0x16);
  EXPECT_EQ(gameState.playState, PS_AIM_START);
}

TEST_F(DispatchTest, RemoteGameChosenOnAClientChangesOnlyThePlayMode) {
  rulesState.playMode = PLAY_TWO_PLAYERS;
  simState.gameType = GAME_NINE_BALL;
  // The message itself carries no setup; the choice is staged in pendingSetup. The pending game
  // differs from the current one so that copying it by mistake would be noticed.
  gameState.pendingSetup.pendingPlayMode = PLAY_REMOTE;
  gameState.pendingSetup.pendingGameType = GAME_EIGHT_BALL;
  HandleGameMessage(Msg(GM_NEW_GAME));
  EXPECT_EQ(rulesState.playMode, PLAY_REMOTE);
  EXPECT_EQ(simState.gameType, GAME_NINE_BALL);
  EXPECT_EQ(gameState.pathPreviewF, 0);
  EXPECT_EQ(gameState.playState, PS_AIM_START);
}

TEST_F(DispatchTest, ChangeNamesRenamesTheSeatedPlayersWithinTheirFields) {
  // The seats point at these local records, so they must be emptied before the test returns.
  PlayerRecord first, second;
  playersState.seats[0] = {0, 1, &first};
  playersState.seats[1] = {0, -1, nullptr};
  CopyPlayerName(playersState.primaryPlayerName, "Ann");
  CopyPlayerName(playersState.secondaryPlayerName, "Bob");
  rulesState.playMode = PLAY_PRACTICE;
  HandleGameMessage(Msg(GM_CHANGE_NAMES, 0, 0, Names("Cleo", "Dan")));
  EXPECT_STREQ(playersState.primaryPlayerName, "Cleo");
  EXPECT_EQ(first.name, "Cleo");
  EXPECT_STREQ(playersState.secondaryPlayerName, "Cleo");  // practice alone: both sides are the player

  rulesState.playMode = PLAY_TWO_PLAYERS;
  playersState.seats[1] = {0, 2, &second};
  // A field filled to its end without a terminator is read only up to its own end.
  std::string full(2 * GM_NAME_FIELD, 'x');
  HandleGameMessage(Msg(GM_CHANGE_NAMES, 0, 0, full));
  EXPECT_EQ(first.name, std::string(GM_NAME_FIELD, 'x'));
  EXPECT_EQ(second.name, std::string(GM_NAME_FIELD, 'x'));
  // The record keeps the whole field, but the fixed name buffer is cut to leave room for its
  // terminator.
  EXPECT_EQ(std::strlen(playersState.secondaryPlayerName), size_t(PLAYER_NAME_SIZE - 1));

  HandleGameMessage(Msg(GM_CHANGE_NAMES, 0, 0, std::string("E")));  // short payload
  EXPECT_EQ(first.name, "E");
  // Clears the pointers to first and second, which are about to go out of scope.
  playersState.seats[0] = {0, -1, nullptr};
  playersState.seats[1] = {0, -1, nullptr};
}

namespace {

TEST(Activation, ReactivationDrawsTheTableAfresh) {
  // Frames asked for while the game was inactive were never drawn.
  const uint8_t keptInitialised = gameState.gameInitialisedF;
  // Both flags below start at 0, so the ones checked afterwards can only come from the call.
  gameState.gameInitialisedF = 1;
  gameState.redrawF = 0;
  frameState.sceneDirtyF = 0;
  RestoreOnActivate();
  EXPECT_EQ(gameState.redrawF, 1);
  EXPECT_EQ(frameState.sceneDirtyF, 1);
  gameState.gameInitialisedF = keptInitialised;
  gameState.redrawF = 0;
}

}  // namespace

TEST_F(DispatchTest, TablePropertiesTravelInTheMessageAndWaitWhileNoGameIsUp) {
  // Five little-endian int32 values: the preset and the four sliders.
  const int32_t values[5] = {PRESET_CHAMP, 1000, -2, 20479, 0x01020304};
  std::string payload(20, '\0');
  // Written byte by byte, lowest first, so the layout does not depend on the host. -2 becomes FE
  // FF FF FF, and 0x01020304 becomes 04 03 02 01, whose four different bytes reveal any mix-up in
  // order.
  for (int i = 0; i < 5; ++i)
    for (int b = 0; b < 4; ++b) payload[4 * i + b] = static_cast<char>(static_cast<uint32_t>(values[i]) >> (8 * b));
  const int keptInitialised = gameState.gameInitialisedF;
  gameState.gameInitialisedF = 0;  // before GameInit, or after GameTerm freed the tables
  // These values all differ from the payload's, so a field that was not taken over is noticed.
  tableState.tableProps = {PRESET_PRO, 1, 2, 3, 4};
  HandleGameMessage(Msg(GM_SET_TABLE_PROPS, 0, 0, payload));
  EXPECT_EQ(tableState.tableProps.preset, PRESET_CHAMP);
  EXPECT_EQ(tableState.tableProps.tableSpeedSlider, 1000);
  EXPECT_EQ(tableState.tableProps.railSpeedSlider, -2);
  EXPECT_EQ(tableState.tableProps.pocketSizeSlider, 20479);
  EXPECT_EQ(tableState.tableProps.pocketCutSlider, 0x01020304);
  // Without a payload (a sender that set the properties with the game thread parked) the
  // properties in force stay; a payload of another length is not taken.
  HandleGameMessage(Msg(GM_SET_TABLE_PROPS));
  // One byte short of the 20 needed. Had it been read anyway, the 0x7f bytes would have replaced
  // the preset checked below.
  HandleGameMessage(Msg(GM_SET_TABLE_PROPS, 0, 0, std::string(19, '\x7f')));
  EXPECT_EQ(tableState.tableProps.preset, PRESET_CHAMP);
  EXPECT_EQ(tableState.tableProps.pocketCutSlider, 0x01020304);
  gameState.gameInitialisedF = keptInitialised;
}
