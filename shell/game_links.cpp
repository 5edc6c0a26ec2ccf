// The game's links: remote play's senders, shot exchange and chat panel; the menus' command
// conditions; the preferences; table scenes, snapshots, saved games and the autosave.
#include "shell/game_links.h"

#include <cstring>
#include <string>

#include "game/device_startup.h"
#include "game/game_links.h"
#include "remote/remote_services.h"
#include "shell/autosave.h"
#include "shell/game_file.h"
#include "shell/menu_commands.h"
#include "shell/menus.h"
#include "shell/preferences.h"
#include "shell/registry_prefs.h"
#include "shell/snapshot.h"
#include "shell/table_scene.h"
#include "shell/thread_messages.h"
#include "shell/shell_state.h"

namespace {

// Fills the gameLinks table with function pointers and small lambdas, so that callers reach remote
// play, chat, menu conditions, preferences and saved games through its members. InstallGameLinks
// is the entry point: it runs one helper for each of three areas and then sets the remaining
// members itself. Installing runs none of the linked functions; their work happens later, when a
// member is invoked.
void LinkRemote(GameLinks& l) {
  l.remoteSendType = Remote_Send_Type;
  l.remoteSendData = Remote_Send_Data;
  l.remoteSendCallShotData = Remote_Send_Call_Shot_Data;
  l.remoteSendRerack = Remote_Send_Rerack;
  l.remoteSendBallPosition = Remote_Send_Ball_Position;
  l.remoteSendAimUpdate = Remote_Send_Aim_Update;
  l.remoteReceiveMessages = Remote_Receive_Messages;
  l.remoteIsHost = DPIsHost;
  l.remoteSendShot = Remote_Send_Shot;
  l.remoteSendShotAgain = Remote_Send_Shot_Again;
  l.remoteSendShotAck = Remote_Send_Shot_Ack;
  l.remoteSendSync = Remote_Send_Sync;
  l.remoteApplySync = Remote_Apply_Sync;
  l.remoteResetSyncState = Remote_Reset_Sync_State;
  l.chatInit = ChatInit;
  l.chatTerm = ChatTerm;
  l.chatShow = ShowChat;
  l.chatHide = HideChat;
  l.chatInvalidate = ChatInvalidate;
  l.chatRedraw = ChatRedraw;
  l.chatLayout = ChatLayout;
  l.chatCharInput = ChatCharInput;
  l.chatScrollKey = ChatScrollKey;
  l.chatStartTyping = ChatStartTyping;
}

// The conditions are wrapped in lambdas that ask again on every call, so an answer reflects the
// state at that moment and nothing is cached here.
void LinkMenus(GameLinks& l) {
  l.canLoadGame = [] { return CanLoadGame(); };
  l.canSaveGame = [] { return CanSaveGame(); };
  l.canQuitMatch = [] { return CanQuitMatch(); };
  l.canChangeTurn = [] { return CanChangeTurn(); };
  l.canKibitzShot = [] { return CanKibitzShot(); };
  l.canCallShot = [] { return CanCallShot(); };
  l.canMiscall = [] { return CanMiscall(); };
  l.canPushOut = [] { return CanPushOut(); };
  l.canCallSafety = [] { return CanCallSafety(); };
  l.canDrawGame = [] { return CanDrawGame(); };
  l.canSpotLowestBall = [] { return CanSpotLowestBall(); };
  l.canDesignateBallOn = [] { return CanDesignateBallOn(); };
  l.canNominateFreeBall = [] { return CanNominateFreeBall(); };
  l.canResignGame = [] { return CanResignGame(); };
  l.canSpotPocketBalls = [] { return CanSpotPocketBalls(); };
  l.canReturnToVideo = [] { return CanReturnToVideo(); };
  l.canReturnToGame = [] { return CanReturnToGame(); };
  l.canSetupArtisticShot = [] { return CanSetupArtisticShot(); };
  l.updateMenus = UpdateMenus;
  l.updateMenuBarState = UpdateMenuBarState;
}

void LinkPreferences(GameLinks& l) {
  l.applyPreferenceValues = ApplyPreferenceValues;
  l.applyMusicPreference = ApplyMusicPreference;
  l.savePreferences = [] { SavePreferences(); };
  l.takePreferenceMessage = [](const std::string& payload) {
    // A payload shorter than the block is dropped whole, because the copy below would read past
    // its end. A longer one is accepted and its extra bytes are ignored.
    if (payload.size() < sizeof(PreferenceBlock)) return;
    PreferenceBlock block;
    // Copied rather than cast, since the string's bytes need not be aligned for a PreferenceBlock.
    std::memcpy(&block, payload.data(), sizeof(block));
    SetPreferences(block);
    ApplyDisplayPreferences(block.bytes[PREF_USE_3D_HARDWARE] != 0);
  };
  // Works on a copy of the current preferences with one byte cleared, so the other settings go
  // back to SetPreferences unchanged.
  l.turnOffHardware3DPreference = [] {
    PreferenceBlock prefs = shellState.userPrefs;
    prefs.bytes[PREF_USE_3D_HARDWARE] = 0;
    SetPreferences(prefs);
  };
  l.runStatusFontDialog = RunStatusFontDialog;
}

}  // namespace

// The three helpers set different members, so their order does not matter. Until this has run, the
// members hold whatever gameLinks was initialised with.
void InstallGameLinks() {
  LinkRemote(gameLinks);
  LinkMenus(gameLinks);
  LinkPreferences(gameLinks);
  gameLinks.loadTableScene = LoadTableScene;
  gameLinks.restoreGameSnapshot = RestoreGameSnapshot;
  gameLinks.saveGameSnapshot = SaveGameSnapshot;
  gameLinks.enableMenuBar = EnableMenuBar;
  gameLinks.postLoadGame = PostLoadGame;
  gameLinks.loadGame = LoadGame;
  gameLinks.writeAutosave = WriteAutosave;
}
