#pragma once
// Services of other subsystems that the saved files use but whose headers do not declare them
// yet, under the names and forms their owners are to give them. Placeholders live in
// missing_<owner>.cpp (weak, so the owner's real definition replaces them at link time).

// opponent
void SeatComputerOpponent(int opponent);

// remote
void Remote_Send_Position();
void Remote_Send_Settings();
