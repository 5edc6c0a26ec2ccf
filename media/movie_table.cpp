// The Videos menu's movies: the two playlists in menu order and each id's movie file,
// position file and sound volume.
#include <cstring>

#include "media/movies.h"
#include "platform/log/debug_log.h"
#include "host/host.h"
#include "host/host_state.h"
#include "media/media_state.h"

namespace {
// Looks up a movie id in one constant table and writes the resulting paths, position flag and
// volume into mediaState. The playlists hold bare ids in menu order; file names are joined to them
// in kRows, through FindMovieRow. BuildMoviePath is the one function here that changes state, and
// it reads mediaRoot and installDir, so both must be settled before it is called.
constexpr int MOVIE_TRICK_VOLUME = -1100;  // the trick movies play quieter
}  // namespace

// The last index is 57, so 58 ids and the closing -1 fill the 57 + 2 places. A new id needs the
// constant raised and a row in kRows, or BuildMoviePath answers -1 for it. The ids do not rise
// steadily (40117 stands between 40069 and 40070), so sorting them would change the menu.
const int trickPlaylist[TRICK_PLAYLIST_LAST + 2] = {
    40119, 40052, 40053, 40054, 40055, 40056, 40057, 40058, 40059, 40060, 40061, 40062,
    40063, 40065, 40066, 40067, 40068, 40069, 40117, 40070, 40071, 40072, 40074, 40075,
    40076, 40077, 40079, 40080, 40116, 40082, 40083, 40084, 40085, 40086, 40087, 40088,
    40089, 40091, 40092, 40093, 40094, 40096, 40097, 40098, 40099, 40101, 40102, 40103,
    40104, 40105, 40106, 40108, 40109, 40110, 40111, 40112, 40113, 40114, -1};

// 29 + 2 = 31 places hold 30 ids and the closing -1. 40182 comes between 40178 and 40179, so a
// place in the list cannot be worked out from the id.
const int instructionPlaylist[INSTRUCTION_PLAYLIST_LAST + 2] = {
    40153, 40154, 40155, 40156, 40157, 40158, 40159, 40160, 40161, 40162, 40163,
    40164, 40165, 40166, 40167, 40168, 40169, 40170, 40171, 40172, 40173, 40174,
    40175, 40176, 40177, 40178, 40182, 40179, 40180, 40181, -1};

namespace {

// Ids must stay unique, because the search stops at the first match. File names may repeat: 101
// and 40110 share 1_45.mve, but just the second has a position file. 101 and 102 are in neither
// playlist.
const MovieTableRow kRows[] = {
    {101, "1_45.mve", nullptr},
    {102, "qmlogo.mve", nullptr},
    {40052, "1_20.mve", "Timed Bank.bzp"},
    {40053, "1_30.mve", "Double Kiss Bank.bzp"},
    {40054, "1_33.mve", "Impossible Cut.bzp"},
    {40055, "1_39.mve", "Bank Without Scratching.bzp"},
    {40056, "1_40.mve", "Harbor Blues.bzp"},
    {40057, "1_41.mve", "Thin Cut Bank.bzp"},
    {40058, "1_2.mve", "3 Balls, 3 Rails.bzp"},
    {40059, "1_3.mve", "3 Balls Cue In Front Of 2 Ball.bzp"},
    {40060, "1_4.mve", "3 Balls In Sequence.bzp"},
    {40061, "1_38.mve", "3 Balls, 3 Pockets.bzp"},
    {40062, "1_43.mve", "Afterthought.bzp"},
    {40063, "1_44.mve", "Cross Bank, Cut, Carom.bzp"},
    {40065, "1_46.mve", "Lantry's Challenge.bzp"},
    {40066, "1_50.mve", "Reverse Rail Draw.bzp"},
    {40067, "1_11.mve", "4 Balls in 4 Pockets.bzp"},
    {40068, "1_16.mve", "Scramble.bzp"},
    {40069, "1_18.mve", "4 Ball Split.bzp"},
    {40070, "1_7.mve", "4 Ball Force Follow.bzp"},
    {40071, "1_17.mve", "Scramble With Add-On.bzp"},
    {40072, "1_12.mve", "Butterfly.bzp"},
    {40074, "1_60.mve", "Wrap Around.bzp"},
    {40075, "1_59.mve", "Frying Pan.bzp"},
    {40076, "1_22.mve", "15 Ball Combo.bzp"},
    {40077, "1_23.mve", "Missile Silo.bzp"},
    {40079, "1_13.mve", "Rail Draw For Position.bzp"},
    {40080, "1_14.mve", "6 Rail Position.bzp"},
    {40082, "1_19.mve", "Football.bzp"},
    {40083, "1_10.mve", "Football Bank.bzp"},
    {40084, "1_21.mve", "Shuttle.bzp"},
    {40085, "1_26.mve", "Rosebud Corner Pocket 1.bzp"},
    {40086, "1_27.mve", "Rosebud Corner Pocket 2.bzp"},
    {40087, "1_28.mve", "Rosebud Side Pocket 1.bzp"},
    {40088, "1_29.mve", "Rosebud Side Pocket 2.bzp"},
    {40089, "1_25.mve", "Clearance.bzp"},
    {40091, "1_35.mve", "Diagonal Hug.bzp"},
    {40092, "1_36.mve", "Another Hug.bzp"},
    {40093, "1_49.mve", "Circular Draw.bzp"},
    {40094, "1_48.mve", "Resistance Draw.bzp"},
    {40096, "1_15.mve", "Ultimate Escape.bzp"},
    {40097, "1_31.mve", "Rail Hook.bzp"},
    {40098, "1_32.mve", "Great Escape.bzp"},
    {40099, "1_42.mve", "4 Rail Reverse.bzp"},
    {40101, "1_53.mve", "Masse Around 1 Ball.bzp"},
    {40102, "1_51.mve", "Force Follow Bank.bzp"},
    {40103, "1_55.mve", "Masse Around 2 Balls.bzp"},
    {40104, "1_52.mve", "Quickdraw.bzp"},
    {40105, "1_57.mve", "Canoga Park Curve.bzp"},
    {40106, "1_58.mve", "Long Rail Masse.bzp"},
    {40108, "1_34.mve", "Pocket Tip Kick.bzp"},
    {40109, "1_37.mve", "Cross Table Challenge.bzp"},
    {40110, "1_45.mve", "Kiss Across.bzp"},
    {40111, "1_5.mve", "Paralyzed Intermediary.bzp"},
    {40112, "1_54.mve", "Kiss Forward.bzp"},
    {40113, "1_8.mve", "1 Around 8 Make 2.bzp"},
    {40114, "1_9.mve", "Tick.bzp"},
    {40116, "1_47.mve", "Reverse Rail Position.bzp"},
    {40117, "1_6.mve", "Easy 4 Ball.bzp"},
    {40119, "2_1.mve", nullptr},
    {40153, "vertlins.mve", "vertical.bzp"},
    {40154, "horizs.mve", "horizontal.bzp"},
    {40155, "speedshs.mve", "speed.bzp"},
    {40156, "placex1s.mve", "placement_1.bzp"},
    {40157, "placex2s.mve", "placement_2.bzp"},
    {40158, "placex3s.mve", "placement_3.bzp"},
    {40159, "placex4s.mve", "placement_4.bzp"},
    {40160, "setup1s.mve", "placement_5.bzp"},
    {40161, "setup2s.mve", "placement_6.bzp"},
    {40162, "setup3s.mve", "placement_7.bzp"},
    {40163, "setup4s.mve", "placement_8.bzp"},
    {40164, "9break1s.mve", "9ball_break.bzp"},
    {40165, "8balbrks.mve", "8ball_break.bzp"},
    {40166, "plbreaks.mve", "straight_break.bzp"},
    {40167, "safetys.mve", "safety.bzp"},
    {40168, "kiksafes.mve", "kick_safety_1.bzp"},
    {40169, "kick1s.mve", "kick_safety_2.bzp"},
    {40170, "kick2s.mve", "kick_safety_3.bzp"},
    {40171, "tworails.mve", "two_rail_kick.bzp"},
    {40172, "jumpshs.mve", "jumpshot.bzp"},
    {40173, "masses.mve", "masse.bzp"},
    {40174, "kisshots.mve", "kiss_shot.bzp"},
    {40175, "bllards.mve", "billiard.bzp"},
    {40176, "9balstrs.mve", nullptr},
    {40177, "9break3s.mve", nullptr},
    {40178, "tablechs.mve", nullptr},
    {40179, "sstrats.mve", nullptr},
    {40180, "sbreak1s.mve", "sbreak_run_1.bzp"},
    {40181, "sbreak2s.mve", "sbreak_run_2.bzp"},
    {40182, "straits.mve", nullptr},
};

// Both ends belong to the range. It covers the ids of trickPlaylist and none of
// instructionPlaylist; a trick movie added above 40119 would keep volume 0 unless the upper end
// moved too.
constexpr int kFirstTrickId = 40052;
constexpr int kLastTrickId = 40119;

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and must not be
// freed. A playlist's closing -1 matches no row and gives null.
const MovieTableRow* FindMovieRow(int id) {
  for (const MovieTableRow& r : kRows)
    if (r.id == id) return &r;
  return nullptr;
}

int MovieTableSize() { return static_cast<int>(sizeof kRows / sizeof kRows[0]); }
// The index is not checked: it must lie from 0 to MovieTableSize() - 1.
const MovieTableRow& MovieTableEntry(int i) { return kRows[i]; }

int BuildMoviePath(int movieId) {
  // These values remain when the id is unknown. Both paths then still hold what an earlier call
  // left, so callers must test the result before using them.
  mediaState.movieHasPositionF = 1;
  mediaState.movieVolume = 0;
  const MovieTableRow* row = FindMovieRow(movieId);
  if (!row) {
    DebugLog(1, "Movie ID not found");
    return -1;
  }
  // A mediaRoot that is set moves the movies alone; position files are still looked for under
  // installDir.
  std::string root = mediaState.mediaRoot.empty() ? hostState.installDir + "/data" : mediaState.mediaRoot;
  mediaState.moviePath = root + "/bzparlord/" + row->movieFile;
  // For 40052 this gives installDir + "/data/trick/Timed Bank.bzp". A row without a position file,
  // such as 40176, clears the path left by the previous movie.
  mediaState.positionFilePath = row->positionFile ? hostState.installDir + "/data/trick/" + row->positionFile : std::string();
  mediaState.movieHasPositionF = row->positionFile ? 1 : 0;
  if (movieId >= kFirstTrickId && movieId <= kLastTrickId) mediaState.movieVolume = MOVIE_TRICK_VOLUME;
  return 0;
}
