/*
 * Resets shared global state before each test and lets the test steer time and the computer's
 * plans by hand. Calls to the replaced turn services are mostly recorded in controlLog, stamped
 * with the game clock where their time matters. A derived fixture runs ControlTest::SetUp first
 * and then adds its own state, since the base overwrites matchState as a whole. The fake time
 * stands still until a test moves it, normally through AdvanceTo.
 */
#pragma once
// A quiet game-thread world for the control tests: a fake millisecond clock, fakes of the
// turn sequences' outside services, an empty state stack and a level camera.
#include <gtest/gtest.h>

#include <vector>

#include "core/core.h"
#include "game/game.h"
#include "rules/rules.h"
#include "display/gfx.h"
#include "opponent/opponent.h"
#include "platform/thread/thread.h"
#include "remote/remote.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"

struct ControlLog {
  std::vector<uint32_t> shotResends;
  std::vector<uint32_t> syncSends;
  std::vector<uint32_t> ackSends;
  std::vector<int> errors;
  std::vector<uint32_t> errorTimes;
  std::vector<int> posted;
  int evaluations = 0;
  int syncApplied = 0;
  std::vector<int> plans;  // results PlanComputerShot returns, in order
};

inline ControlLog controlLog;
inline uint32_t fakeNow = 0;
inline uint32_t FakeClock() { return fakeNow; }

// Moves the fake time to `t` and ticks the game clock.
inline void AdvanceTo(uint32_t t) {
  fakeNow = t;
  ClockTick();
}

inline void InstallControlFakes() {
  controlLog = ControlLog{};
  // Starting from the defaults drops whatever an earlier test replaced, and services not replaced
  // below keep their normal action.
  turnServices = defaultTurnServices;
  turnServices.sendShot = [] {};
  turnServices.sendShotAgain = [] { controlLog.shotResends.push_back(ClockNow()); };
  turnServices.sendShotAck = [] { controlLog.ackSends.push_back(ClockNow()); };
  turnServices.sendSync = [] { controlLog.syncSends.push_back(ClockNow()); };
  turnServices.applySync = [] { ++controlLog.syncApplied; };
  turnServices.resetSyncState = [] {};
  turnServices.showError = [](int id) {
    controlLog.errors.push_back(id);
    controlLog.errorTimes.push_back(ClockNow());
  };
  turnServices.evaluateShot = [] { ++controlLog.evaluations; };
  turnServices.offerPostShotChoice = [] {};
  // Hands out the scripted results one by one and 0 once they are used up: plans {0, 1} gives 0,
  // 1, 0, 0.
  turnServices.planComputerShot = [](int) {
    if (controlLog.plans.empty()) return 0;
    int r = controlLog.plans.front();
    controlLog.plans.erase(controlLog.plans.begin());
    return r;
  };
  turnServices.postGameMessage = [](int code, uint32_t, int32_t) { controlLog.posted.push_back(code); };
}

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake source has to be in place before ClockReset, so that the game clock starts from the
    // fake 0 and not from the real time.
    clockTimeSource = FakeClock;
    fakeNow = 0;
    ClockReset();
    ClockSetShift(0);
    InstallControlFakes();
    ClearPlayStack();
    matchState = MatchState{};
    matchState.ballOn = 255;
    rulesState.playMode = PLAY_TWO_PLAYERS;
    simState.gameType = GAME_NINE_BALL;
    gameState.remoteState = 0;
    gameState.remoteShotSync = 0;
    gameState.replayState = 0;
    gameState.skipRulesF = 0;
    rulesState.demoModeF = 0;
    simState.playbackMode = 0;
    simState.shotInProgressF = 0;
    gameState.redrawF = 0;
    gameState.ignoreKeyF = gameState.ignoreMouseF = 0;
    gameState.mouseDeltaX = gameState.mouseDeltaY = 0;
    gameState.mouseButtons = 0;
    gameState.computerThinkingF = 0;
    gameState.computerViewSetF = 0;
    gameState.endOfShotStep = 4;
    gameState.strokeSensitivity = gameState.rotationSensitivity = 320;
    displayState.viewWidth = 320;
    displayState.viewHeight = 240;
    LevelCamera();
  }
  // Only the time source is put back, for later tests that need real time; the turn service fakes
  // stay installed.
  void TearDown() override { clockTimeSource = PlatformMillis; }

  // Eye at (0, 0, -100) looking along +z, level.
  static void LevelCamera() {
    // Right is forward x up, which is -x here. The target at the origin lies 100 ahead on the
    // viewing axis.
    const double eye[3] = {0, 0, -100}, right[3] = {-1, 0, 0}, up[3] = {0, 1, 0}, fwd[3] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
      frameState.cameraEye[i] = eye[i];
      frameState.cameraRight[i] = right[i];
      frameState.cameraUp[i] = up[i];
      frameState.cameraForward[i] = fwd[i];
      gameState.cameraTarget[i] = 0.0;
      gameState.cameraRotation[i] = 0.0;
    }
    gameState.cameraLimitsF = 0;
    frameState.viewCentreX = 160;
    frameState.viewCentreY = 120;
  }
};
