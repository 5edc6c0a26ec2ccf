// This program renders through OpenAL's wave-file writer: 22,050 Hz mono 16-bit, with the
// shortest mixing period so that a sound starts within a few milliseconds of its play call.
// The settings must be in place before OpenAL reads its configuration.
#include "wave_output_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// The program's own folder for the settings and the rendered file, removed at exit.
struct RenderFolder {
  std::filesystem::path dir;
  std::string wave;
  RenderFolder() {
    dir = std::filesystem::temp_directory_path() / ("bz_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    wave = (dir / "render.wav").string();
    const std::string conf = (dir / "alsoft.conf").string();
    if (FILE* f = std::fopen(conf.c_str(), "w")) {
      std::fprintf(f,
                   "[general]\nchannels = mono\nsample-type = int16\nfrequency = 22050\n"
                   "period_size = 64\nperiods = 2\n[wave]\nfile = %s\n",
                   wave.c_str());
      std::fclose(f);
    }
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  ~RenderFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

RenderFolder& Folder() {
  static RenderFolder folder;
  return folder;
}

const RenderFolder& prepared = Folder();

}  // namespace

const std::string& RenderedWavePath() { return Folder().wave; }
