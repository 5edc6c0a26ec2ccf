/*
 * Gives each test a fresh folder through XDG_DATA_HOME and collects file problem reports in
 * fileReports instead of showing them. SetUp has to finish before the database is loaded; TearDown
 * resets the global hooks, database and seats so that one test does not leak into the next. Bytes
 * builds images field by field in chained calls.
 */
#pragma once
// A private per-user data folder for each test, and helpers to build "players.sts" images.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/atomic_file.h"
#include "players/players.h"
#include "shell/file_report.h"

// The reports of files that could not be written, as the user would have been told them.
inline std::vector<std::string> fileReports;
inline void RecordFileReport(const std::string& text) { fileReports.push_back(text); }

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name into its argument, so this has to be a writable array and not
    // a literal.
    char tmpl[] = "/tmp/bz-persist-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    folder_ = dir_ + "/Baizeworks Parlor";
    fileReports.clear();
    SetFileProblemReporter(RecordFileReport);
  }
  void TearDown() override {
    atomicFileOps = {nullptr, nullptr, nullptr};
    SetFileProblemReporter(nullptr);
    FreePlayerDatabase();
    ResetSeats();
    std::filesystem::remove_all(dir_);
  }
  std::string FolderFile(const std::string& name) const { return folder_ + "/" + name; }
  // A file that cannot be opened gives an empty vector, the same as an empty file.
  static std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteAll(const std::string& path, const std::vector<uint8_t>& data) {
    // SetUp names the folder without creating it, so a test that writes before the first save
    // needs this.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  }
  std::string dir_, folder_;
};

// Little-endian image builder.
struct Bytes {
  std::vector<uint8_t> v;
  Bytes& i32(int32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(uint32_t(x) >> (8 * i)));
    return *this;
  }
  Bytes& i16(int16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(uint16_t(x) >> 8));
    return *this;
  }
  Bytes& u8(uint8_t x) {
    v.push_back(x);
    return *this;
  }
  Bytes& str(const std::string& s) {
    v.insert(v.end(), s.begin(), s.end());
    v.push_back(0);
    return *this;
  }
};
