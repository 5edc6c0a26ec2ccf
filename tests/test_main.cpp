// Shared entry point of every test program: headless Qt and OpenAL, and settings and
// per-user files in a private folder of this process, so that tests running side by side
// never share a file and never touch the real user's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef BZ_TEST_PACE_CLOCK
#include "platform/ddraw/frame_pacing.h"
#endif
#ifdef BZ_TEST_WHOLE_GAME
#include "shell/service_links.h"
#endif

extern "C" const char* __lsan_default_suppressions() {
  // Leaks inside system libraries that the tests cannot free.
  return "leak:libfontconfig\n"
         "leak:libQt6\n"
         "leak:libopenal\n"
         "leak:libdbus\n"
         "leak:libglib\n"
         "leak:libX11\n"
         "leak:libxcb\n";
}

namespace {

std::string privateHome;

void RemovePrivateHome() {
  std::error_code ec;
  if (!privateHome.empty()) std::filesystem::remove_all(privateHome, ec);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
#ifdef BZ_TEST_PACE_CLOCK
  // Waits for a display refresh take no real time: tests that draw many frames stay fast.
  DDUseVirtualPaceClock();
#endif

  std::string pattern = std::string(BZ_TEST_HOME_ROOT) + "/home-XXXXXX";
  std::error_code ec;
  std::filesystem::create_directories(BZ_TEST_HOME_ROOT, ec);
  if (mkdtemp(pattern.data()) != nullptr) {
    privateHome = pattern;
    std::filesystem::create_directories(privateHome + "/config", ec);
    std::filesystem::create_directories(privateHome + "/data", ec);
    setenv("XDG_CONFIG_HOME", (privateHome + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (privateHome + "/data").c_str(), 1);
    std::atexit(RemovePrivateHome);
  }

#ifdef BZ_TEST_WHOLE_GAME
  // Programs that link the whole game reach it through the same tables the game fills.
  InstallServiceLinks();
#endif
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
