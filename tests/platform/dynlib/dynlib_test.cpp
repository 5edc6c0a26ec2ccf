/*
 * Checks loading a shared library by folder and plain file name, looking up entry points in it,
 * and the null results and error text that follow a failure.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <filesystem>

#include "platform/dynlib/dynlib.h"

namespace {
// The folder of a library this program already uses, so the test needs no fixture file.
std::string FolderOf(void* symbol) {
  Dl_info info{};
  // dladdr returns zero when no loaded library holds the address; the empty result then stops the
  // calling test at its first ASSERT.
  if (!dladdr(symbol, &info) || !info.dli_fname) return std::string();
  return std::filesystem::path(info.dli_fname).parent_path().string();
}
}  // namespace

TEST(DynLib, LoadsByNameFromAFolderAndResolvesEntryPoints) {
  // The address of dlopen leads to the C library's folder, where libm.so.6 is expected to lie as
  // well.
  std::string folder = FolderOf(reinterpret_cast<void*>(&dlopen));
  ASSERT_FALSE(folder.empty());
  void* lib = LoadDynLib(folder, "libm.so.6");
  ASSERT_NE(lib, nullptr) << DynLibError();
  auto cosine = reinterpret_cast<double (*)(double)>(DynLibSymbol(lib, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(DynLibSymbol(lib, "NoSuchEntryPoint"), nullptr);
  FreeDynLib(lib);
}

TEST(DynLib, RefusesMissingLibrariesAndNamesWithAPath) {
  EXPECT_EQ(LoadDynLib("/nonexistent", "libprofile.so"), nullptr);
  EXPECT_FALSE(DynLibError().empty());
  // The name itself holds slashes, so it must be refused whatever the folder is.
  EXPECT_EQ(LoadDynLib("/", "lib/x86_64-linux-gnu/libm.so.6"), nullptr);
  EXPECT_EQ(LoadDynLib("/tmp", ""), nullptr);
  EXPECT_EQ(DynLibSymbol(nullptr, "cos"), nullptr);
}

TEST(DynLib, ExecutableFolderHoldsThisProgram) {
  std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}
