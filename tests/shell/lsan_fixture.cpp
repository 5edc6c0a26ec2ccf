// Leaks inside system libraries that a GUI test cannot free, for builds with the leak checker.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6\nleak:libopenal\nleak:libdbus\nleak:libglib\n"
         "leak:libX11\nleak:libxcb\n";
}
