/*
 * Gives settings tests a folder of their own and puts the environment back afterwards.
 */
#pragma once
// A private settings folder for each test: XDG_CONFIG_HOME points into a fresh temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep parallel runs apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("bz_prefs_" + std::to_string(static_cast<long>(getpid())) + "_" + info->name());
    // Clears leftovers of an earlier run that had the same process id.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Tells a variable that was unset from one set to an empty string; old_ is empty for both.
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_) setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::string old_;
  bool hadOld_ = false;
};
