#pragma once
// The Player Profile dialog and seating a computer opponent in the second seat.
#include <cstdint>
#include <string>
#include <vector>

// Window thread: dialog 320 over the main window for `gameType`. OK makes the chosen opponent
// current, seats it and returns 1; Cancel returns 0 and changes nothing.
int RunPlayerProfileDialog(int gameType);
// The dialog alone: the chosen opponent's 1-based index, 0 for Cancel.
int PlayerProfileDlgProc(int gameType);
// Seats opponent n (1-based roster index) in seat 1 as a computer player.
void SeatComputerOpponent(int n);

struct OpponentListEntry {
  int32_t index;   // 1-based roster index
  int32_t rating;  // for the dialog's game type
};
// Every roster opponent with its rating for `gameType` (entered in the player database when
// new), lowest rating first; equal ratings keep their roster order.
void FillOpponentList(int gameType, std::vector<OpponentListEntry>& list);
int32_t ClassRating(uint32_t classWord);

const char* ClassName(uint32_t classWord);
const char* GradeSkill(double grade);
const char* GradeCurrentState(double value);
const char* GradeChoke(double value);
const char* GradeDistraction(double value);
const char* GradeCaution(double value);

// The texts the dialog shows for opponent `index` (from 0): the caption and one text per
// value control. False when the index is outside the roster.
struct ProfileText {
  int controlId;
  std::string text;
};
struct OpponentProfileTexts {
  std::string caption;
  std::vector<ProfileText> fields;
};
bool BuildOpponentProfileTexts(int index, int gameType, OpponentProfileTexts& out);
