#pragma once
// Logging on: the human players offered for a seat, seating a chosen, new or computer player,
// and the logon dialogs that drive it.
#include <string>
#include <vector>

constexpr int USER_NAME_MAX = 20;  // characters of a name typed in New User

// Dialog resources.
constexpr int DIALOG_LOGON = 181;
constexpr int DIALOG_NEW_USER = 182;
constexpr int DIALOG_USER_EXISTS = 183;
constexpr int DIALOG_DELETE_USER = 184;

// The names the logon list of a seat offers: every human player, and for seat 1 none that has
// the name of seat 0's player (so nobody sits on both sides).
std::vector<std::string> LogonUserList(int seat);
// The name to preselect in the primary logon: the last user's name when it is a listed player.
std::string LogonPreselection(int seat, const std::vector<std::string>& names);
// Seats the human player of that name; 1 when seated.
int SeatUserByName(int seat, const std::string& name);

// NEW_USER_UNSAVED: created and seated, but "players.sts" could not be written (the user has
// been told; the player is kept in memory and written by the next save).
enum NewUserResult : int {
  NEW_USER_EMPTY = 0,
  NEW_USER_CREATED = 1,
  NEW_USER_UNSAVED = 2,
  NEW_USER_EXISTS = -1
};
// Creates a human player (the name cut to 20 characters), seats him and saves the database.
int CreateUser(int seat, const std::string& name);
// Deletes a player and saves the database (a failed save is reported); 1 when deleted.
int DeleteUserById(int playerId);

// Window thread: the logon dialog for a seat; 1 when a user was seated. Quitting the primary
// logon ends the program.
int LogonDlgProc(int seat);
// The primary logon, asked for by the game thread.
int RunLogonDialog();
// The second human of a two-player game; 1 with secondaryPlayerName set.
int AskSecondUser();
// Seats two computer opponents (0-based roster indices) for a demonstration.
void SeatComputerPlayers(int first, int second);
