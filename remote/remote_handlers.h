#pragma once
// The receivers of the remote messages, one per type, reached through a table of 53 entries.
// A handler runs only on a packet that passed RemoteCheckPacket and reads its payload at
// receiveCursor; 1 ends the receive pass.
int RemoteDispatch(int type);

// Seat 1's record built from a received SEND_PLAYERINFO (owned here), null before the first.
struct PlayerRecord;
PlayerRecord* RemoteSeatRecord();
void RemoteFreeSeatRecord();
