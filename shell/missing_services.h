#pragma once
// Services the menu commands call whose owners have not declared them yet, under the names the
// system gives them. Their placeholders (weak, so the real definitions replace them) live in
// missing_<owner>.cpp and report absence: no dialog shown, nothing connected.
#include <string>

// Window-thread dialogs the menu commands open, each a dialog procedure. About is in
// about_dialog.cpp; CD Audio and the Video Controller wait for media (missing_dialogs.cpp: they
// show nothing and return 0).
int AboutDlgProc(int dialogId, const std::string& text);
int CDAudioDlgProc(int dialogId, const std::string& text);
// Opens the modeless Video Controller when it is not open.
void OpenVideoController();

// Placeholder until players provides them: the player statistics and tournament dialogs.
int SelectPlayerDlgProc(int dialogId, const std::string& text);
int DrawSheetDlgProc(int dialogId, const std::string& text);
void RunTournamentSetup();

// Placeholder until opponent provides it: the Player Profile dialog; 0 when no opponent was chosen.
int RunPlayerProfileDialog(int gameType);

// Placeholder until remote provides it: 0 when connected, non-zero on failure.
int Remote_Connect();
