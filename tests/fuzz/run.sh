#!/usr/bin/env bash
# Builds the fuzz targets of the file readers with libFuzzer and the address and undefined
# behaviour sanitizers, and runs each for a bounded time. Fails on any crash; a crash input is
# kept in build-fuzz/crashes/ to be turned into a test fixture.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${BZ_FUZZ_SECONDS:-60}
out=build-fuzz
mkdir -p "$out/crashes"
cxx=$(command -v clang++-14 || command -v clang++)
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -ffp-contract=off -Wall -I.)

common=(players/players_state.cpp players/player_database.cpp players/players_file.cpp players/players_services.cpp
        platform/files/atomic_file.cpp)
# The atomic file writes go through Qt's QSaveFile.
qtcore=$(pkg-config --cflags --libs Qt6Core)
"$cxx" "${flags[@]}" tests/fuzz/players_file_fuzz.cpp "${common[@]}" tests/fuzz/fuzz_stubs.cpp \
  $qtcore -fPIC -o "$out/players_file_fuzz"
"$cxx" "${flags[@]}" tests/fuzz/game_file_fuzz.cpp "${common[@]}" shell/game_file.cpp shell/autosave.cpp \
  players/tournament_state.cpp rules/match_state.cpp rules/rules_state.cpp tests/fuzz/fuzz_world.cpp \
  $qtcore -fPIC -o "$out/game_file_fuzz"

"$cxx" "${flags[@]}" tests/fuzz/movie_fuzz.cpp media/movie_player.cpp media/movie_sound.cpp \
  media/movie_codecs.cpp platform/ddraw/*.cpp platform/sound/*.cpp \
  $(pkg-config --cflags --libs Qt6Gui openal) -fPIC -o "$out/movie_fuzz"

# Seeds: a current game file, one with a tournament, an old version, the legacy form and a
# small player file.
seeds=$out/seeds
rm -rf "$seeds" && mkdir -p "$seeds/game" "$seeds/players" "$seeds/movie"
python3 - "$seeds" <<'PY'
import struct, sys
d = sys.argv[1]
def game(version, size, extra=b""):
    img = bytearray(size)
    struct.pack_into("<I", img, 0, version << 16 | 2)
    return img
v16 = game(16, 2131)
struct.pack_into("<i", v16, 2121, 1)            # table kind
t = bytearray(v16[:2130]) + bytes([1]) + struct.pack("<hhhh", 4, 4, 4, 5)
for i in range(1, 8):
    t += struct.pack("<iii", -1 if i != 5 else 1, -1, -1)
v9 = game(9, 1300 + 117)
legacy = bytearray(826)
for name, img in (("v16", v16), ("tournament", t), ("v9", v9), ("legacy", legacy)):
    open(f"{d}/game/{name}", "wb").write(b"\x02" + bytes(img))
p = struct.pack("<iii", 1, 2, 3) + struct.pack("<ii", 0, -1) + b"Ann\0Bob\0"
p += struct.pack("<ii", 51, 4) + struct.pack("<ii", 0, 1)
p += struct.pack("<ii", 213, 2) + struct.pack("<hh", -5, 7)
open(f"{d}/players/small", "wb").write(p)
def op(kind, version, body):
    return struct.pack("<HBB", len(body), kind, version) + body
def chunk(ops):
    return struct.pack("<HH", len(ops), 0) + ops
mve = b"Quillmere MVE File\x1a\x00" + struct.pack("<HHH", 26, 0x100, 0x1133)
mve += chunk(op(2, 0, struct.pack("<IH", 66000, 1)) + op(5, 2, struct.pack("<HHHH", 2, 2, 1, 0)) +
             op(12, 0, struct.pack("<HH", 0, 2) + bytes([0, 0, 0, 63, 63, 63])) + op(1, 0, b""))
frame = op(15, 0, bytes([0x7E, 0xB9])) + op(17, 3, struct.pack("<HHHHHHH", 0, 0, 0, 0, 2, 2, 1) +
        bytes([5]) + bytes([0, 1] + [0x55] * 8) + bytes([1, 0, 2, 3] + [0xE4] * 16) + bytes(range(64)))
mve += chunk(op(4, 0, b"") + frame + op(7, 1, struct.pack("<HHH", 0, 2, 0)) + op(0, 0, b""))
mve += struct.pack("<HH", 0, 0)
open(f"{d}/movie/small.mve", "wb").write(mve)
PY

status=0
run() {  # run TARGET SEEDS
  local corpus=$out/corpus/$1
  mkdir -p "$corpus"
  echo "-- fuzzing $1 for ${seconds}s"
  if ! "$out/$1" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$out/crashes/$1-" "$corpus" "$2" > "$out/$1.log" 2>&1; then
    tail -40 "$out/$1.log"
    echo "!! $1 found a crash; inputs in $out/crashes/"
    status=1
  else
    grep -E "^#[0-9]+.*DONE|Done [0-9]+ runs" "$out/$1.log" | tail -1 || true
  fi
}
run players_file_fuzz "$seeds/players"
run game_file_fuzz "$seeds/game"
run movie_fuzz "$seeds/movie"
exit $status
