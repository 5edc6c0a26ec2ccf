// The per-game step machines: what each level of the candidate search produces for the current
// cue-ball position, and in which order. Easy pots come first, kicks and fallback hits last.
#include "core/table_kind.h"
#include "opponent/ball_in_hand.h"
#include "opponent/candidate_generators.h"
#include "opponent/clusters.h"
#include "opponent/profiles.h"
#include "opponent/search.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"

namespace {

constexpr uint8_t SHOT_FLAG_IN_HAND = 0x02;
constexpr uint8_t SHOT_FLAG_BEHIND_HEAD_STRING = 0x04;
constexpr uint8_t SHOT_FLAG_COLOUR_TO_PLAY = 0x08;   // snooker: a colour to be played
constexpr uint8_t SHOT_FLAG_COLOURS_STAGE = 0x10;    // snooker: the reds are gone
constexpr uint8_t SHOT_FLAG_FREE_BALL = 0x20;        // snooker: a free ball is given
constexpr int KEEP_PAIRS = 2;
constexpr int HONOLULU_BANK_PAIRS = 5;
constexpr int BANK_POOL_BANK_PAIRS = 8;
constexpr int PLAIN_ENTRIES_PER_BATCH = 3;
constexpr int SNOOKER_STRONG_SPIN_ENTRIES = 2;
constexpr int ALL_ENTRIES = BALL_POCKET_CHOICE_CAPACITY;
constexpr double NO_POCKET = 1000.0;
constexpr uint32_t LOW_GROUP_MASK = 0x00FE;
constexpr uint32_t HIGH_GROUP_MASK = 0xFE00;
constexpr int MAX_TARGETS = 22;

const int32_t kFixedList[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr int FIXED_COUNT = 15;

// State of the machine at the current cue-ball position, rebuilt at its level 0.
int32_t targetList[MAX_TARGETS];
int targetCount = 0;
bool leftOutOfRanking[23];
int singleTarget = 0;
uint8_t pocketsUsed = 0;
int cribbageMode = 1;
bool snookerSingleMode = false;

bool CueInHand() { return (matchState.shotFlags & (SHOT_FLAG_IN_HAND | SHOT_FLAG_BEHIND_HEAD_STRING)) != 0; }

void ClearTargets() {
  targetCount = 0;
  for (bool& b : leftOutOfRanking) b = false;
}

// A ball aimed at directly, or -b when it lies behind the head string while the cue ball must
// be played from behind it.
void AddTarget(int ball, bool headStringRule) {
  if (targetCount >= MAX_TARGETS) return;
  bool hidden = headStringRule && (matchState.shotFlags & SHOT_FLAG_BEHIND_HEAD_STRING) && BehindHeadString(ball);
  targetList[targetCount++] = hidden ? -ball : ball;
}

bool HeadStringRuleApplies() { return !(gameType == GAME_EIGHT_BALL && eightBallRules == RULES_PUB); }

void RankBall(int ball, bool takeSecond) {
  PotGeometry best{}, second{};
  RankBallPockets(ball, &best, &second);
  if (best.windowCosine < NO_POCKET) InsertBallPocketChoice({best.windowCosine, best.pocket, ball, -1, nullptr});
  if (takeSecond && !CueInHand() && second.windowCosine < NO_POCKET)
    InsertBallPocketChoice({second.windowCosine, second.pocket, ball, -1, nullptr});
}

void RankTargets(bool takeSecond) {
  ClearBallPocketChoices();
  for (int i = 0; i < targetCount; ++i) {
    int b = targetList[i];
    if (b > 0 && !leftOutOfRanking[b]) RankBall(b, takeSecond);
  }
}

// Pots of up to three consecutive ranked entries with the plain spin variants; entry = level -
// offset. Past the list the level jumps to the strong-spin level.
void PotBatch(int* level, int offset, int strongLevel) {
  const uint32_t kept = coOptionWord;
  coOptionWord = CO_POT_BATCH_OPTIONS;
  for (int n = 0; n < PLAIN_ENTRIES_PER_BATCH; ++n) {
    int e = *level - offset;
    if (e < 0 || e >= ballPocketChoiceCount) {
      *level = strongLevel;
      break;
    }
    PotCandidates(ballPocketChoices[e].ball, ballPocketChoices[e].pocket);
    ++*level;
  }
  coOptionWord = kept;
}

void StrongSpinLevel(int maxEntries) {
  const uint32_t kept = coOptionWord;
  coOptionWord &= CO_STRONG_SPIN_OPTIONS;
  if (coOptionWord != 0) {
    for (int e = 0; e < ballPocketChoiceCount && e < maxEntries; ++e)
      PotCandidates(ballPocketChoices[e].ball, ballPocketChoices[e].pocket);
  }
  coOptionWord = kept;
}

void JumpAndMasse(const int32_t* list, int count) {
  JumpPotCandidates(list, count);
  MassePotCandidates(list, count);
}

// Kick pots, and a second pass of them with the kick-combination bit.
void KickPotPasses(const int32_t* list, int count) {
  KickPotsForBall(list, count);
  if (coOptionWord & OPT_KICK_COMBO) KickPotsForBall(list, count);
}

void CushionKicks(const int32_t* list, int count) {
  TwoRailKickCandidates(list, count);
  ThreeRailKickCandidates(list, count);
}

int LowestBallOnTable() {
  for (int b = 1; b < ballCount; ++b)
    if (BallOnTable(b)) return b;
  return 0;
}

// The single target's next pocket, the pockets already used at this position closed; returns
// whether a comparable second pocket was seen.
int SingleTargetPot(int* level, int noPocketLevel) {
  if (singleTarget <= 0) {
    *level = noPocketLevel;
    return 0;
  }
  const uint8_t keptMask = pocketBlockMask[singleTarget];
  pocketBlockMask[singleTarget] |= pocketsUsed;
  PotGeometry best{}, second{};
  int comparable = RankBallPockets(singleTarget, &best, &second);
  pocketBlockMask[singleTarget] = keptMask;
  if (!(best.windowCosine < NO_POCKET) || best.pocket < 0 || best.pocket > 5) {
    *level = noPocketLevel;
    return comparable;
  }
  pocketsUsed |= static_cast<uint8_t>(1u << best.pocket);
  PotCandidates(singleTarget, best.pocket);
  ++*level;
  return comparable;
}

void ChooseEightBallGroup() {
  if (matchState.lowGroupOwner != 0) {
    eightBallGroupMask = matchState.lowGroupOwner == matchState.currentPlayer + 1 ? LOW_GROUP_MASK : HIGH_GROUP_MASK;
    return;
  }
  // Open table: the group lying nearer the corners, measured along the cushions.
  const double w = tableGeometry.tableHalfWidth, l = tableGeometry.tableHalfLength;
  double sum[2] = {0.0, 0.0};
  for (int b = 1; b < ballCount && b < 16; ++b) {
    if (b == 8 || !BallOnTable(b)) continue;
    const double x = aiBallPositions[b][0], z = aiBallPositions[b][1];
    const double ax = x < 0.0 ? -x : x, az = z < 0.0 ? -z : z;
    sum[b < 8 ? 0 : 1] += (w - ax) + (l - az);
  }
  eightBallGroupMask = sum[1] < sum[0] ? HIGH_GROUP_MASK : LOW_GROUP_MASK;
}

int NineBallComboDepth() {
  switch (gameType) {
    case GAME_NINE_BALL: return 8;
    case GAME_ROTATION: return 15;
    case GAME_TEN_BALL: return 9;
    case GAME_SIX_BALL: return 5;
    default: return 3;
  }
}

// Level 0 of the 9-ball family: the billiard and the combination onto the money ball.
void MoneyBallShots(int target) {
  if (target <= 0) return;
  switch (gameType) {
    case GAME_NINE_BALL:
      TargetBilliard(target, 9);
      TargetCombination(target, 9);
      break;
    case GAME_TEN_BALL:
      TargetBilliard(target, 10);
      TargetCombination(target, 10);
      break;
    case GAME_SIX_BALL:
      TargetBilliard(target, 6);
      TargetCombination(target, 6);
      break;
    case GAME_ROTATION:
      for (int b = 15; b >= 10; --b) TargetBilliard(target, b);
      for (int b = 15; b >= 10; --b) TargetCombination(target, b);
      break;
    default:
      break;
  }
}

}  // namespace

uint8_t levelZoneFlags[23];
int levelBesideRackCount = 0;

int GenerateCandidateShots(int* level) {
  const uint32_t kept = coOptionWord;
  if (currentProfile) coOptionWord = currentProfile->classWord;
  if (CueInHand())
    coOptionWord &= gameType == GAME_SNOOKER ? CO_IN_HAND_SNOOKER_OPTION_MASK : CO_IN_HAND_OPTION_MASK;
  int report = 0;
  switch (gameType) {
    case GAME_STRAIGHT_POOL:
    case GAME_BASIC_POCKET:
    case GAME_BOWLLIARDS: report = StraightPoolLevel(level); break;
    case GAME_EIGHT_BALL: report = EightBallLevel(level); break;
    case GAME_NINE_BALL:
    case GAME_ROTATION:
    case GAME_TEN_BALL:
    case GAME_SIX_BALL:
    case GAME_THREE_BALL: report = NineBallLevel(level); break;
    case GAME_BANK_POOL: report = BankPoolLevel(level); break;
    case GAME_FIFTEEN_BALL: report = FifteenBallLevel(level); break;
    case GAME_HONOLULU: report = HonoluluLevel(level); break;
    case GAME_CRIBBAGE: report = CribbageLevel(level); break;
    case GAME_SNOOKER: report = SnookerLevel(level); break;
    default: break;  // no machine: nothing appended, the level left as it is
  }
  coOptionWord = kept;
  return report;
}

int StraightPoolLevel(int* level) {
  const int32_t* fixed = kFixedList;
  switch (*level) {
    case 0: {
      int beside = 0;
      const int onTable = BallZoneFlags(levelZoneFlags, &beside);
      if (gameType != GAME_STRAIGHT_POOL) beside = 0;
      levelBesideRackCount = beside;
      MarkClusters(0, clusterMarks);
      ClearTargets();
      for (int b = 1; b < ballCount; ++b)
        if (BallOnTable(b)) AddTarget(b, true);
      // With few balls left and a single one beside the rack area, that ball is kept for later.
      if (gameType == GAME_STRAIGHT_POOL && onTable < 8 && beside == 1) {
        for (int i = 0; i < targetCount; ++i) {
          int b = targetList[i];
          if (b > 0 && (levelZoneFlags[b] & ZONE_BESIDE_RACK)) leftOutOfRanking[b] = true;
        }
      }
      RankTargets(true);
      *level = 1;
      break;
    }
    case 16: StrongSpinLevel(ALL_ENTRIES); *level = 17; break;
    case 17: CombinationCandidates(fixed, FIXED_COUNT, KEEP_PAIRS); *level = 18; break;
    case 18: CaromCandidates(fixed, FIXED_COUNT, KEEP_PAIRS); *level = 19; break;
    case 19: BankCandidates(fixed, FIXED_COUNT, KEEP_PAIRS); *level = 20; break;
    case 20: CombinationCandidates(fixed, FIXED_COUNT, KEEP_PAIRS); *level = 21; break;
    case 21:
      if (gameType == GAME_STRAIGHT_POOL) {
        for (int i = 0; i < targetCount; ++i) {
          int b = targetList[i];
          if (b <= 0 || !leftOutOfRanking[b]) continue;
          PotGeometry best{}, second{};
          RankBallPockets(b, &best, &second);
          if (best.windowCosine < NO_POCKET) PotCandidates(b, best.pocket);
        }
      }
      *level = 22;
      break;
    case 22: JumpAndMasse(fixed, FIXED_COUNT); *level = 23; break;
    case 23:
      if (gameType != GAME_BOWLLIARDS) SafetyCandidates(fixed, FIXED_COUNT);
      *level = 24;
      break;
    case 24: KickPotPasses(fixed, FIXED_COUNT); *level = 25; break;
    case 25: CushionKicks(fixed, FIXED_COUNT); *level = 26; break;
    case 26: FallbackHits(fixed, FIXED_COUNT); *level = CO_LEVEL_DONE; break;
    default:
      if (*level >= 1 && *level <= 15)
        PotBatch(level, 1, 16);
      else
        *level = CO_LEVEL_DONE;
      break;
  }
  return 0;
}

int EightBallLevel(int* level) {
  switch (*level) {
    case 0: {
      ChooseEightBallGroup();
      MarkClusters(0, clusterMarks);
      ClearTargets();
      const bool rule = HeadStringRuleApplies();
      for (int b = 1; b < ballCount; ++b)
        if (BallOnTable(b) && (eightBallGroupMask & (1u << b))) AddTarget(b, rule);
      if (targetCount == 0) AddTarget(8, rule);
      RankTargets(true);
      *level = 1;
      break;
    }
    case 15: CaromCandidates(targetList, targetCount, KEEP_PAIRS); *level = 16; break;
    case 16: BankCandidates(targetList, targetCount, KEEP_PAIRS); *level = 17; break;
    case 17: CombinationCandidates(targetList, targetCount, KEEP_PAIRS); *level = 18; break;
    case 18: BilliardCandidates(targetList, targetCount, KEEP_PAIRS); *level = 19; break;
    case 19: JumpAndMasse(targetList, targetCount); *level = 20; break;
    case 20: SafetyCandidates(targetList, targetCount); *level = 21; break;
    case 21: KickPotPasses(targetList, targetCount); *level = 22; break;
    case 22: CushionKicks(targetList, targetCount); *level = 23; break;
    case 23: FallbackHits(targetList, targetCount); *level = CO_LEVEL_DONE; break;
    default:
      if (*level >= 1 && *level <= 14) {
        int e = *level - 1;
        if (e >= ballPocketChoiceCount) {
          *level = 15;
        } else {
          PotCandidates(ballPocketChoices[e].ball, ballPocketChoices[e].pocket);
          ++*level;
        }
      } else {
        *level = CO_LEVEL_DONE;
      }
      break;
  }
  return 0;
}

int NineBallLevel(int* level) {
  int report = 0;
  switch (*level) {
    case CO_LEVEL_PUSH_OUT:
      singleTarget = LowestBallOnTable();
      PushOutCandidates();
      *level = CO_LEVEL_DONE;
      break;
    case 0:
      singleTarget = LowestBallOnTable();
      pocketsUsed = 0;
      MarkClusters(singleTarget, clusterMarks);
      MoneyBallShots(singleTarget);
      // A spot made for the money-ball combination is searched for that shot alone.
      *level = candidateSpotIndex >= comboSpotCount ? 1 : CO_LEVEL_DONE;
      break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
      if (*level == 1) pocketsUsed = 0;
      report = SingleTargetPot(level, 7);
      break;
    case 7: TargetCaroms(singleTarget); *level = 8; break;
    case 8: TargetBanks(singleTarget); *level = 9; break;
    case 9: TargetCombinations(singleTarget, NineBallComboDepth()); *level = 10; break;
    case 10: TargetBilliards(singleTarget); *level = 11; break;
    case 11:
      JumpPotCandidates(singleTarget);
      MassePotCandidates(singleTarget);
      *level = 12;
      break;
    case 12: SafetyCandidates(singleTarget); *level = 13; break;
    case 13:
      KickPotsForBall(singleTarget);
      KickCombinationCandidates(singleTarget);
      *level = 14;
      break;
    case 14:
      TwoRailKickCandidates(singleTarget);
      ThreeRailKickCandidates(singleTarget);
      *level = 15;
      break;
    case 15: TargetHitCandidates(singleTarget); *level = CO_LEVEL_DONE; break;
    default: *level = CO_LEVEL_DONE; break;
  }
  return report;
}

int BankPoolLevel(int* level) {
  switch (*level) {
    case 0:
      MarkClusters(0, clusterMarks);
      BankCandidates(kFixedList, FIXED_COUNT, BANK_POOL_BANK_PAIRS);
      *level = 1;
      break;
    case 1: SafetyCandidates(kFixedList, FIXED_COUNT); *level = 2; break;
    case 2: CushionKicks(kFixedList, FIXED_COUNT); *level = 3; break;
    case 3: FallbackHits(kFixedList, FIXED_COUNT); *level = CO_LEVEL_DONE; break;
    default: *level = CO_LEVEL_DONE; break;
  }
  return 0;
}

int FifteenBallLevel(int* level) {
  const int32_t* fixed = kFixedList;
  switch (*level) {
    case 0:
      MarkClusters(0, clusterMarks);
      CombinationCandidates(fixed, FIXED_COUNT, KEEP_PAIRS);
      BilliardCandidates(fixed, FIXED_COUNT, KEEP_PAIRS);
      *level = 1;
      break;
    case 1:
      ClearTargets();
      for (int b = 1; b < ballCount; ++b)
        if (BallOnTable(b)) AddTarget(b, true);
      RankTargets(false);
      PotBatch(level, 1, 16);
      break;
    case 16: StrongSpinLevel(ALL_ENTRIES); *level = 17; break;
    case 17: CaromCandidates(fixed, FIXED_COUNT, KEEP_PAIRS); *level = 18; break;
    case 18: BankCandidates(fixed, FIXED_COUNT, KEEP_PAIRS); *level = 19; break;
    case 19: JumpAndMasse(fixed, FIXED_COUNT); *level = 20; break;
    case 20: SafetyCandidates(fixed, FIXED_COUNT); *level = 21; break;
    case 21: KickPotPasses(fixed, FIXED_COUNT); *level = 22; break;
    case 22: CushionKicks(fixed, FIXED_COUNT); *level = 23; break;
    case 23: FallbackHits(fixed, FIXED_COUNT); *level = CO_LEVEL_DONE; break;
    default:
      if (*level >= 2 && *level <= 15)
        PotBatch(level, 1, 16);
      else
        *level = CO_LEVEL_DONE;
      break;
  }
  return 0;
}

int HonoluluLevel(int* level) {
  const int32_t* fixed = kFixedList;
  switch (*level) {
    case 0:
      MarkClusters(0, clusterMarks);
      CaromCandidates(fixed, FIXED_COUNT, KEEP_PAIRS);
      *level = 1;
      break;
    case 1: CombinationCandidates(fixed, FIXED_COUNT, KEEP_PAIRS); *level = 2; break;
    case 2: BilliardCandidates(fixed, FIXED_COUNT, KEEP_PAIRS); *level = 3; break;
    case 3: BankCandidates(fixed, FIXED_COUNT, HONOLULU_BANK_PAIRS); *level = 4; break;
    case 4: KickPotPasses(fixed, FIXED_COUNT); *level = 5; break;
    case 5: SafetyCandidates(fixed, FIXED_COUNT); *level = 6; break;
    case 6: CushionKicks(fixed, FIXED_COUNT); *level = 7; break;
    case 7: FallbackHits(fixed, FIXED_COUNT); *level = CO_LEVEL_DONE; break;
    default: *level = CO_LEVEL_DONE; break;
  }
  return 0;
}

int CribbageLevel(int* level) {
  constexpr int STRONG_LEVEL = 15;
  switch (*level) {
    case 0: {
      uint8_t companions[16] = {};
      int n = ListCribbageCompanions(companions);
      if (n < 0) n = 0;
      if (n > 14) n = 14;
      cribbageMode = n == 0 ? 1 : 2;
      MarkClusters(0, clusterMarks);
      ClearTargets();
      if (cribbageMode == 1) {
        for (int b = 1; b <= 14 && b < ballCount; ++b)
          if (BallOnTable(b)) AddTarget(b, true);
      } else {
        for (int i = 0; i < n; ++i) {
          int b = companions[i];
          if (b > 0 && b < ballCount && BallOnTable(b)) AddTarget(b, true);
        }
      }
      RankTargets(cribbageMode == 2);
      PotBatch(level, 0, STRONG_LEVEL);
      break;
    }
    case 3: PotBatch(level, 0, STRONG_LEVEL); break;
    case 6:
      for (int n = 0; n < 3 && *level < STRONG_LEVEL; ++n) PotBatch(level, 0, STRONG_LEVEL);
      break;
    case 15: StrongSpinLevel(ALL_ENTRIES); *level = 16; break;
    case 16: CaromCandidates(targetList, targetCount, KEEP_PAIRS); *level = 17; break;
    case 17: BankCandidates(targetList, targetCount, KEEP_PAIRS); *level = 18; break;
    case 18: CombinationCandidates(targetList, targetCount, KEEP_PAIRS); *level = 19; break;
    case 19: BilliardCandidates(targetList, targetCount, KEEP_PAIRS); *level = 20; break;
    case 20: JumpAndMasse(targetList, targetCount); *level = 21; break;
    case 21:
      if (cribbageMode == 1) SafetyCandidates(targetList, targetCount);
      *level = 22;
      break;
    case 22: KickPotPasses(targetList, targetCount); *level = 23; break;
    case 23: CushionKicks(targetList, targetCount); *level = 24; break;
    case 24: FallbackHits(targetList, targetCount); *level = CO_LEVEL_DONE; break;
    default:
      if (*level >= 1 && *level < STRONG_LEVEL)
        PotBatch(level, 0, STRONG_LEVEL);
      else
        *level = CO_LEVEL_DONE;
      break;
  }
  return 0;
}

int SnookerLevel(int* level) {
  const uint8_t flags = matchState.shotFlags;
  const bool colourRestricted = (flags & (SHOT_FLAG_COLOUR_TO_PLAY | SHOT_FLAG_COLOURS_STAGE)) != 0;
  if (*level == 0) {
    snookerSingleMode = (flags & SHOT_FLAG_COLOURS_STAGE) && !(flags & SHOT_FLAG_FREE_BALL);
    if (snookerSingleMode) {
      singleTarget = LowestBallOnTable();
      pocketsUsed = 0;
      MarkClusters(singleTarget, clusterMarks);
      *level = 1;
      return 0;
    }
    MarkClusters(0, clusterMarks);
    ClearTargets();
    int first = 7, last = 21;
    if (flags & SHOT_FLAG_FREE_BALL) {
      first = 1;
    } else if (flags & SHOT_FLAG_COLOUR_TO_PLAY) {
      last = 6;
      first = 1;
    }
    for (int b = first; b <= last && b < ballCount; ++b)
      if (BallOnTable(b)) AddTarget(b, false);
    RankTargets(true);
    *level = 7;
    return 0;
  }

  if (snookerSingleMode) {
    const int t = singleTarget;
    switch (*level) {
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
        if (*level == 1) pocketsUsed = 0;
        SingleTargetPot(level, 11);
        if (*level == 7) *level = 11;  // the list levels have nothing for a single target
        break;
      case 12: TargetCaroms(t); *level = 13; break;
      case 13: TargetBanks(t); *level = 14; break;
      case 15: SafetyCandidates(t); *level = 16; break;
      case 16: MassePotCandidates(t); *level = 17; break;
      case 17: KickPotsForBall(t); *level = 18; break;
      case 18:
        TwoRailKickCandidates(t);
        ThreeRailKickCandidates(t);
        *level = 19;
        break;
      case 19: TargetHitCandidates(t); *level = CO_LEVEL_DONE; break;
      default:
        *level = *level >= 7 && *level < 19 ? *level + 1 : CO_LEVEL_DONE;
        break;
    }
    return 0;
  }

  switch (*level) {
    case 7:
    case 8:
    case 9: PotBatch(level, 7, 10); break;
    case 10: StrongSpinLevel(SNOOKER_STRONG_SPIN_ENTRIES); *level = 11; break;
    case 11:
      if (!colourRestricted) CombinationCandidates(targetList, targetCount, KEEP_PAIRS);
      *level = 12;
      break;
    case 12: CaromCandidates(targetList, targetCount, KEEP_PAIRS); *level = 13; break;
    case 13: BankCandidates(targetList, targetCount, KEEP_PAIRS); *level = 14; break;
    case 14:
      if (!colourRestricted) BilliardCandidates(targetList, targetCount, KEEP_PAIRS);
      *level = 15;
      break;
    case 15: SafetyCandidates(targetList, targetCount); *level = 16; break;
    case 16: MassePotCandidates(targetList, targetCount); *level = 17; break;
    case 17: KickPotsForBall(targetList, targetCount); *level = 18; break;
    case 18: CushionKicks(targetList, targetCount); *level = 19; break;
    case 19: FallbackHits(targetList, targetCount); *level = CO_LEVEL_DONE; break;
    default: *level = CO_LEVEL_DONE; break;
  }
  return 0;
}
