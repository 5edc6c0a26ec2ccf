#pragma once
// Match control: new game, ball set, coin toss, handicap, the match actions, the demo, the
// kibitz shot.
#include <cstdint>

// Common part of a new game; the caller racks afterwards.
void StartNewGame();
void LoadBallSet();

// Each returns 1 when it acted (the game is then to be racked anew for the first three).
int QuitMatch();
int DeclareStalemate();
int ResignGame(int byComputer);
int ChangeTurn();
int DeclareMiscall();

// onOff[ball]: 1 spots an absent ball, 0 takes a ball off, anything else leaves it.
void ApplySpotBalls(const uint8_t* onOff);
// out[ball] = 1 for each object ball on the table, 0 otherwise (ballCount entries).
void GetBallsOnTable(uint8_t* out);
void RemoveHeldBall();

void RunDemo();
void PickDemoOpponents();
void StartDemoGame();
int AbortDemo();
// One step per frame of the kibitz play state; 1 when done.
int RunKibitzShot(int start);
