// velotrine_content: generates the show's data files.
//
//   velotrine_content <output folder> [music|pictures]
//
// writes <output folder>/data/... and <output folder>/resources/title.bmp.
// The output is the same, byte for byte, on every run.
#include "pictures.h"
#include "soundtrack.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

bool makeSoundtrack(const std::string& dataDir) {
  std::vector<int16_t> samples = content::renderSoundtrack();
  std::string error;
  if (!content::writeMp3(dataDir + "/kelmo-trovaskv4.mp3", samples, error)) {
    std::fprintf(stderr, "velotrine_content: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: velotrine_content <output folder> [music|pictures]\n");
    return 2;
  }
  std::string root = argv[1];
  bool music = true, pictures = true;
  if (argc == 3) {
    music = std::strcmp(argv[2], "music") == 0;
    pictures = std::strcmp(argv[2], "pictures") == 0;
    if (!music && !pictures) {
      std::fprintf(stderr, "velotrine_content: unknown part '%s' (music or pictures)\n", argv[2]);
      return 2;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(root + "/data", ec);
  std::filesystem::create_directories(root + "/resources", ec);
  if (ec) {
    std::fprintf(stderr, "velotrine_content: cannot create folders under %s: %s\n", root.c_str(),
                 ec.message().c_str());
    return 1;
  }

  auto started = std::chrono::steady_clock::now();
  // The soundtrack is the long job; the pictures are made beside it.
  bool musicOk = true, picturesOk = true;
  std::thread musicThread;
  if (music) musicThread = std::thread([&] { musicOk = makeSoundtrack(root + "/data"); });
  if (pictures) picturesOk = content::writePictures(root);
  if (musicThread.joinable()) musicThread.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!musicOk || !picturesOk) return 1;
  std::printf("velotrine_content: wrote %s%s in %.1f s\n", music ? "soundtrack " : "", pictures ? "pictures" : "",
              seconds);
  return 0;
}
