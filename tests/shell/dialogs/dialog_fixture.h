/*
 * Makes the test's own thread count as the window thread and swaps gamePostHook for a recorder, so
 * what a dialog posts to the game lands in a list that Posts filters by message. Derived fixtures
 * call this SetUp before their own steps and this TearDown after them.
 */
#pragma once
// The main window, the window thread and a recording post hook for the dialog tests.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "../prefs/dialog_driver.h"
#include "../test_window.h"
#include "shell/thread_messages.h"
#include "shell/window_thread.h"
#include "host/host_state.h"

struct PostedMessage {
  int message;
  uint32_t wParam;
  std::string payload;
};

inline std::vector<PostedMessage>& PostedMessages() {
  // One list for the whole test program, so SetUp empties it or earlier tests' posts would be
  // counted.
  static std::vector<PostedMessage> posted;
  return posted;
}

// The third argument is not kept, so tests cannot check it.
inline bool RecordGamePost(int message, uint32_t wParam, int32_t, const std::string& payload) {
  PostedMessages().push_back({message, wParam, payload});
  return true;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureTestWindow());
    hostState.windowThreadId = std::this_thread::get_id();
    keptHook_ = gamePostHook;
    gamePostHook = RecordGamePost;
    hostState.gameThreadRunning = true;
    PostedMessages().clear();
  }
  void TearDown() override {
    hostState.gameThreadRunning = false;
    gamePostHook = keptHook_;
  }
  static std::vector<PostedMessage> Posts(int message) {
    std::vector<PostedMessage> out;
    for (const PostedMessage& m : PostedMessages())
      if (m.message == message) out.push_back(m);
    return out;
  }

  bool (*keptHook_)(int, uint32_t, int32_t, const std::string&) = nullptr;
};
