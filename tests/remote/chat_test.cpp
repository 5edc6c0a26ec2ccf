// The chat panel without a display: a fixed-width stand-in measures the text, so wrapping,
// the ring, scrolling, the height keys and typing can be checked exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/game.h"
#include "players/player_database.h"
#include "remote/remote.h"
#include "remote/remote_local.h"
#include "rules/rules.h"
#include "game/game_state.h"
#include "players/players_state.h"
#include "remote/session_state.h"
#include "rules/rules_state.h"

namespace {

// With a fixed width per character, a line's capacity follows from the panel width by plain
// division.
constexpr int kCharWidth = 6;
int FixedWidth(const char* text) { return int(std::strlen(text)) * kCharWidth; }

// Time as the tests set it. ChatClock hands it to the program's clock, which takes it up on
// ClockReset or ClockTick.
uint32_t chatNow = 0;
uint32_t ChatClock() { return chatNow; }

// Starts each test with an empty chat, a visible panel three lines high and room for 61 characters
// a line.
class ChatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chatTextWidth = FixedWidth;
    // Ends whatever chat state is left before starting a new one, as the session state is global
    // and shared by the tests.
    ChatTerm();
    ChatInit();
    gameState.chatVisibleF = 1;
    gameState.chatInputF = 0;
    remoteSession.chatWindowHeight = 3;
    remoteSession.chatWindowMaxHeight = 9;
    remoteSession.chatTypingStartTime = 0;
    remoteSession.chatInputLength = 0;
    remoteSession.chatInputText[0] = 0;
    // 61 characters fit: 61 * 6 + 2 < 370.
    remoteSession.chatInnerWidth = 370;
    rulesState.playMode = PLAY_TWO_PLAYERS;
  }
  void TearDown() override {
    ChatTerm();
    gameState.chatVisibleF = 0;
  }
  // Accepts slots just outside the ring, such as newest - 1 when newest is 0 or first + 1 at the
  // end. A slot below -CHAT_RING_SLOTS would still give a negative index.
  static std::string Line(int slot) { return remoteSession.chatRing[(slot + CHAT_RING_SLOTS) % CHAT_RING_SLOTS].text; }
  // Each message is short enough for one line, so count messages give count ring lines.
  static void AddLines(int count) {
    for (int i = 0; i < count; ++i) ChatAddMessage("A", ("line " + std::to_string(i)).c_str());
  }
};

}  // namespace

TEST_F(ChatTest, MessageIsKeptWithItsSenderAndShownWhole) {
  ChatAddMessage("Ann", "hello there");
  EXPECT_STREQ(remoteSession.chatHistory, "<Ann>  hello there");
  // For a single message this is 18, the text without its terminator, and so also the terminator's
  // index. An empty history has -1.
  EXPECT_EQ(remoteSession.chatHistoryUsed, int(std::strlen("<Ann>  hello there")));
  EXPECT_EQ(ChatLinesHeld(), 1);
  EXPECT_EQ(Line(remoteSession.chatRingNewest), "<Ann>  hello there");
  EXPECT_EQ(remoteSession.chatRingBottom, remoteSession.chatRingNewest);
  EXPECT_EQ(remoteSession.chatRing[remoteSession.chatRingNewest].continued, 0);
}

TEST_F(ChatTest, LongWordIsCutAtTheLastCharacterThatFits) {
  const std::string word(253, 'x');
  // Wraps straight into the ring without a sender or a history entry, so the line lengths follow
  // from the text alone.
  ChatWrapMessage(word.c_str());
  ASSERT_EQ(ChatLinesHeld(), 5);  // 61 + 61 + 61 + 61 + 9
  const int first = (remoteSession.chatRingNewest - 4 + CHAT_RING_SLOTS) % CHAT_RING_SLOTS;
  EXPECT_EQ(Line(first).size(), 61u);
  EXPECT_EQ(remoteSession.chatRing[first].continued, 0);
  EXPECT_EQ(Line(first + 1).size(), 61u);
  // The first line of a message has continued at 0, and those wrapped from it have 1.
  EXPECT_EQ(remoteSession.chatRing[(first + 1) % CHAT_RING_SLOTS].continued, 1);
  EXPECT_EQ(Line(remoteSession.chatRingNewest).size(), 9u);
}

TEST_F(ChatTest, WordsWrapAfterTheLastBlankThatFits) {
  // Words of 9 letters and a blank: six fit in 61 characters (59), the seventh would not.
  std::string text;
  for (int i = 0; i < 8; ++i) text += std::string(9, char('a' + i)) + (i < 7 ? " " : "");
  ChatWrapMessage(text.c_str());
  ASSERT_EQ(ChatLinesHeld(), 2);
  // Six words and five blanks are 59 characters, and a seventh word would need 69. The blank at
  // the cut belongs to neither line: the next one starts with its first letter.
  EXPECT_EQ(Line(remoteSession.chatRingNewest - 1), text.substr(0, 59));
  EXPECT_EQ(Line(remoteSession.chatRingNewest), "ggggggggg hhhhhhhhh");
}

TEST_F(ChatTest, RingKeepsTheNewestNinetyNineLines) {
  AddLines(150);
  EXPECT_EQ(ChatLinesHeld(), 99);
  EXPECT_EQ(Line(remoteSession.chatRingNewest), "<A>  line 149");
  EXPECT_EQ(Line(remoteSession.chatRingOldest + 1), "<A>  line 51");
}

TEST_F(ChatTest, HistoryDropsOldestMessagesToStayWithinItsBuffer) {
  const std::string body(200, 'z');
  for (int i = 0; i < 300; ++i) ChatAddMessage("A", (std::to_string(i) + body).c_str());
  // The added one counts the terminator of the newest message.
  EXPECT_LE(remoteSession.chatHistoryUsed + 1, CHAT_HISTORY_LIMIT);
  // The newest message is the last text in the buffer, the oldest kept is a later one than 0.
  std::string last(remoteSession.chatHistory + remoteSession.chatHistoryUsed - (5 + 3 + 200));
  EXPECT_EQ(last.substr(0, 8), "<A>  299");
  EXPECT_NE(std::string(remoteSession.chatHistory).substr(0, 7), "<A>  0z");
}

TEST_F(ChatTest, ScrollingNeedsAFullPanelAndStaysWithinTheLinesHeld) {
  AddLines(2);  // fewer lines than the panel's three
  const int bottom = remoteSession.chatRingBottom;
  // With two lines in a panel of three there is nothing above to show, so neither the offset nor
  // the bottom line may move.
  ChatScrollKey(CHAT_SCROLL_UP);
  EXPECT_EQ(remoteSession.chatScrollOffset, 0);
  EXPECT_EQ(remoteSession.chatRingBottom, bottom);

  AddLines(8);  // ten lines held
  struct Step {
    int action, offset;
  };
  // A page is one line less than the panel's height, here 2, so one line stays in sight. The
  // offset ends at 10 - 3 = 7, where the oldest line is at the top, and at 0 on the way down.
  for (Step s : {Step{CHAT_SCROLL_UP, 1}, Step{CHAT_PAGE_UP, 3}, Step{CHAT_PAGE_UP, 5}, Step{CHAT_PAGE_UP, 7},
                 Step{CHAT_PAGE_UP, 7}, Step{CHAT_SCROLL_DOWN, 6}, Step{CHAT_PAGE_DOWN, 4}, Step{CHAT_PAGE_DOWN, 2},
                 Step{CHAT_PAGE_DOWN, 0}, Step{CHAT_SCROLL_DOWN, 0}}) {
    ChatScrollKey(s.action);
    EXPECT_EQ(remoteSession.chatScrollOffset, s.offset) << s.action;
    EXPECT_EQ(remoteSession.chatRingBottom, (remoteSession.chatRingNewest - s.offset + CHAT_RING_SLOTS) % CHAT_RING_SLOTS);
  }
}

TEST_F(ChatTest, NewLinesKeepAScrolledBackViewWhereItWas) {
  AddLines(10);
  // A positive amount moves back towards older lines.
  ChatScrollBy(4);
  const std::string shown = Line(remoteSession.chatRingBottom);
  ChatAddMessage("B", "first");
  // "<B> " alone (the cut falls on the last blank that fitted), then 61 and 39 letters.
  ChatAddMessage("B", std::string(100, 'q').c_str());
  // The offset counts from the newest line, so it must grow with each line added for the view to
  // stay still: 4 + 1 + 3 = 8.
  EXPECT_EQ(remoteSession.chatScrollOffset, 8);
  EXPECT_EQ(Line(remoteSession.chatRingBottom), shown);
  // At the newest line, the view follows.
  ChatScrollBy(-8);
  ChatAddMessage("B", "again");
  EXPECT_EQ(remoteSession.chatScrollOffset, 0);
  EXPECT_EQ(remoteSession.chatRingBottom, remoteSession.chatRingNewest);
}

TEST_F(ChatTest, HeightKeysKeepTheLimits) {
  struct Step {
    int action, height;
  };
  remoteSession.chatWindowMaxHeight = 4;
  // Starting from 3, the height stops at the maximum of 4 and at a minimum of 1. Further keys in
  // the same direction change nothing.
  for (Step s : {Step{CHAT_EXPAND, 4}, Step{CHAT_EXPAND, 4}, Step{CHAT_SHRINK, 3}, Step{CHAT_SHRINK, 2},
                 Step{CHAT_SHRINK, 1}, Step{CHAT_SHRINK, 1}}) {
    ChatScrollKey(s.action);
    EXPECT_EQ(remoteSession.chatWindowHeight, s.height);
  }
  gameState.chatVisibleF = 0;  // hidden: keys do nothing
  ChatScrollKey(CHAT_EXPAND);
  EXPECT_EQ(remoteSession.chatWindowHeight, 1);
}

TEST_F(ChatTest, TypingDropsTheStartingKeyAndKeepsPrintableCharacters) {
  // The clock source is global, so the real one is put back at the end of the test.
  const auto saved = clockTimeSource;
  clockTimeSource = ChatClock;
  chatNow = 1000;
  ClockReset();
  gameState.chatInputF = 1;
  remoteSession.chatTypingStartTime = ClockNow();
  chatNow = 1040;
  // Setting chatNow is not enough; the tick makes the clock read the new time.
  ClockTick();
  // Only 40 units have passed since typing started, so the character is dropped. At 70 units
  // characters are accepted.
  ChatCharInput(258, 'c');  // the key that started typing
  EXPECT_EQ(remoteSession.chatInputLength, 0);
  chatNow = 1070;
  ClockTick();
  // Codes 7 and 200 lie outside printable ASCII and are skipped without ending the line.
  for (int c : {int('h'), int('i'), 7, 200, int('!')}) ChatCharInput(258, c);
  ChatCharInput(256, 'x');  // not a character message
  EXPECT_STREQ(remoteSession.chatInputText, "hi!");
  // Backspace takes off the last character and is not itself stored.
  ChatCharInput(258, 8);
  EXPECT_STREQ(remoteSession.chatInputText, "hi");
  // More characters than the line can hold: the surplus is ignored and the length stops at
  // CHAT_INPUT_MAX.
  for (int i = 0; i < 300; ++i) ChatCharInput(258, 'a');
  EXPECT_EQ(remoteSession.chatInputLength, CHAT_INPUT_MAX);
  ChatCharInput(258, 27);  // Escape: the line goes, nothing is added
  EXPECT_EQ(remoteSession.chatInputLength, 0);
  EXPECT_EQ(gameState.chatInputF, 0);
  // Still the value of an empty history, so Escape did not send the text.
  EXPECT_EQ(remoteSession.chatHistoryUsed, -1);
  clockTimeSource = saved;
}

TEST_F(ChatTest, EnterAddsTheLineUnderTheLocalNameAndEnterOnEmptyOnlyEndsTyping) {
  CopyPlayerName(playersState.primaryPlayerName, "Ann");
  gameState.chatInputF = 1;
  ChatCharInput(258, 13);
  EXPECT_EQ(gameState.chatInputF, 0);
  EXPECT_EQ(remoteSession.chatHistoryUsed, -1);
  // The first Enter ended typing, so it has to be switched on again before more characters.
  gameState.chatInputF = 1;
  for (char c : std::string("gg")) ChatCharInput(258, c);
  ChatCharInput(258, 13);
  EXPECT_STREQ(remoteSession.chatHistory, "<Ann>  gg");
  EXPECT_EQ(remoteSession.chatInputLength, 0);
  EXPECT_EQ(gameState.chatInputF, 0);
}

TEST_F(ChatTest, HidingThePanelEndsTypingSoKeysReachTheGameAgain) {
  // The peer leaves while a line is half typed: the panel goes, and so must the input line.
  const int savedInit = gameState.gameInitialisedF.load();
  gameState.gameInitialisedF = 1;
  gameState.chatInputF = 1;
  for (char c : std::string("half a line")) ChatCharInput(258, c);
  ASSERT_EQ(remoteSession.chatInputLength, 11);
  HideChat();
  EXPECT_EQ(gameState.chatVisibleF, 0);
  EXPECT_EQ(gameState.chatInputF, 0);
  // Ending the typing is not enough: a leftover text would reappear when the next line is begun.
  EXPECT_EQ(remoteSession.chatInputLength, 0);
  EXPECT_STREQ(remoteSession.chatInputText, "");
  gameState.gameInitialisedF = savedInit;
}

TEST_F(ChatTest, NothingIsAddedWithoutTheHistoryBuffer) {
  // Releases the history that SetUp made. TearDown calls ChatTerm once more, so it has to bear a
  // second call.
  ChatTerm();
  ChatAddMessage("A", "lost");
  EXPECT_EQ(remoteSession.chatHistoryUsed, -1);
  EXPECT_EQ(ChatLinesHeld(), 0);
}

TEST_F(ChatTest, ANarrowerPanelRewrapsTheWholeHistory) {
  ChatAddMessage("A", std::string(50, 'w').c_str());  // 55 characters: one line at 61
  EXPECT_EQ(ChatLinesHeld(), 1);
  remoteSession.chatInnerWidth = 190;  // 31 characters fit: "<A> ", then 31 and 19 letters
  // The lines must be rebuilt from the history, because the ring holds only text already cut for
  // the old width.
  ChatRewrapAll();
  ASSERT_EQ(ChatLinesHeld(), 3);
  // The cut is made at the second of the two blanks after the name, which is dropped, while the
  // first stays on the line.
  EXPECT_EQ(Line(remoteSession.chatRingNewest - 2), "<A> ");
  EXPECT_EQ(Line(remoteSession.chatRingNewest - 1), std::string(31, 'w'));
  EXPECT_EQ(Line(remoteSession.chatRingNewest), std::string(19, 'w'));
}

TEST_F(ChatTest, LayoutTakesTheInnerRectangleAndRewrapsOnlyWhenItsSizeChanges) {
  // A zero size makes the first layout count as a change, so it must fill in the inner size and
  // mark both areas for redrawing.
  remoteSession.chatInnerWidth = remoteSession.chatInnerHeight = 0;
  remoteSession.chatPanelRect = {0, 300, 44, 372};  // x, y, height, width: inner 370 x 42
  remoteSession.chatInputRect = {0, 285, 15, 372};
  ChatLayout();
  // The inner rectangle is 2 smaller in each direction: 372 gives 370 and 44 gives 42.
  EXPECT_EQ(remoteSession.chatInnerWidth, 370);
  EXPECT_EQ(remoteSession.chatInnerHeight, 42);
  EXPECT_EQ(remoteSession.chatHistoryDirtyF, 1);
  EXPECT_EQ(remoteSession.chatInputDirtyF, 1);
  // The sender's part takes a line of its own, then the 80 letters split into 61 and 19.
  ChatAddMessage("A", std::string(80, 'k').c_str());  // 85 characters: 61 and 24
  ASSERT_EQ(ChatLinesHeld(), 3);                      // "<A> " first: the cut falls on a blank
  ChatLayout();  // the same size: the ring stays as it is
  EXPECT_EQ(ChatLinesHeld(), 3);
  // The inner width becomes 798, room for 132 characters, and the message has 85.
  remoteSession.chatPanelRect.width = 800;  // wider: all of it fits on one line
  ChatLayout();
  EXPECT_EQ(ChatLinesHeld(), 1);
  EXPECT_EQ(Line(remoteSession.chatRingNewest), "<A>  " + std::string(80, 'k'));
  // The rectangles are not reset by SetUp, so they are emptied here for the tests that follow.
  remoteSession.chatPanelRect = {0, 0, 0, 0};
  remoteSession.chatInputRect = {0, 0, 0, 0};
}
