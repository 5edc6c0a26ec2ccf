#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/registry/registry.h"

namespace fs = std::filesystem;

namespace {

// A build keeps its data tree beside the executable; an installed game keeps it in
// share/baizeworks-parlor beside bin/.
TEST(InstallFolder, BesideTheExecutableOrInTheShareFolderOfAnInstall) {
  const fs::path root = fs::temp_directory_path() / ("bz_install_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "build/bin/data");
  fs::create_directories(root / "usr/bin");
  fs::create_directories(root / "usr/share/baizeworks-parlor/data");
  fs::create_directories(root / "bare/bin");
  EXPECT_EQ(RegInstallFolderOf((root / "build/bin").string()), (root / "build/bin").string());
  EXPECT_EQ(RegInstallFolderOf((root / "usr/bin").string()), (root / "usr/share/baizeworks-parlor").string());
  EXPECT_EQ(RegInstallFolderOf((root / "bare/bin").string()), "");
  fs::remove_all(root);
}

}  // namespace
