#pragma once
// Services of the opponent and remote play that the saved files call, declared here so that the
// file code needs neither subsystem's headers.

// opponent
void SeatComputerOpponent(int opponent);

// remote
void Remote_Send_Position();
void Remote_Send_Settings();
