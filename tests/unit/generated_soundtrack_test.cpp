// The generated soundtrack as the show's own sound layer sees it: exact
// length, the tags the tag reader looks for, and the spectrum bands that
// drive the effects in the calm and the peak units of the arrangement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace {

// The build folder: TARN_BUILD_DIR when set, else the folder above this
// test program's own (build/tests/<program>).
std::string generatedSoundtrack() {
  if (const char* build = std::getenv("TARN_BUILD_DIR")) return std::string(build) + "/data/kelmo-trovaskv4.mp3";
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (self.parent_path().parent_path() / "data" / "kelmo-trovaskv4.mp3").string();
}

struct Soundtrack {
  PlatformSoundStream* stream = nullptr;
  ~Soundtrack() { platformSoundCloseStream(stream); }
};

bool openGenerated(Soundtrack& track, std::string& reason) {
  FILE* file = std::fopen(generatedSoundtrack().c_str(), "rb");
  if (!file) {
    reason = "no generated soundtrack at " + generatedSoundtrack() + " (the build's content target makes it)";
    return false;
  }
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  char why[256] = "";
  track.stream = platformSoundOpen(bytes.data(), bytes.size(), false, why, sizeof why);
  reason = why;
  return track.stream != nullptr;
}

// Band sums of the frame shown at demo time t (one frame every 40 ms).
struct Bands {
  std::vector<float> band2, band3;
};

Bands bandsOfUnit(const PlatformSoundStream* stream, int unit) {
  Bands bands;
  float spectrum[kSpectrumBins], left, right;
  for (int frame = unit * 400; frame < (unit + 1) * 400; ++frame) {
    int64_t position = (int64_t(1400 + frame * 40) * kSoundRate) / 1000;
    platformSoundAnalyseAt(stream, position, spectrum, &left, &right);
    float sum2 = 0.0f, sum3 = 0.0f;
    for (int bin = 64; bin <= 127; ++bin) sum2 += spectrum[bin];
    for (int bin = 128; bin <= 511; ++bin) sum3 += spectrum[bin];
    bands.band2.push_back(sum2);
    bands.band3.push_back(sum3);
  }
  return bands;
}

float percentile90(std::vector<float> values) {
  std::sort(values.begin(), values.end());
  return values[size_t(0.9 * double(values.size() - 1))];
}

TEST(GeneratedSoundtrack, HasThePlannedLengthAndTags) {
  Soundtrack track;
  std::string reason;
  ASSERT_TRUE(openGenerated(track, reason)) << reason;
  EXPECT_EQ(platformSoundLengthFrames(track.stream), int64_t(290) * kSoundRate)
      << "the LAME tag should trim the encoder's delay and padding exactly";

  std::string title, comment, artist;
  for (int i = 0; i < platformSoundTagCount(track.stream); ++i) {
    const char* name;
    const unsigned char* value;
    int length;
    ASSERT_TRUE(platformSoundTag(track.stream, i, &name, &value, &length));
    std::string text(reinterpret_cast<const char*>(value), size_t(length));
    if (std::strcmp(name, "TIT2") == 0) title = text;
    if (std::strcmp(name, "TPE1") == 0) artist = text;
    if (std::strcmp(name, "COMM") == 0) comment = text;
  }
  // The tag reader skips one encoding byte of text frames and five bytes
  // (encoding, language, empty description) of a comment.
  EXPECT_EQ(title, std::string("\0Velotrine", 10));
  EXPECT_GT(artist.size(), 1u);
  ASSERT_GT(comment.size(), 5u);
  EXPECT_EQ(comment[4], '\0') << "the comment's description is empty";
}

struct UnitTarget {
  int unit;
  bool calm;
};

TEST(GeneratedSoundtrack, BandsSwingBetweenCalmAndPeakUnits) {
  Soundtrack track;
  std::string reason;
  ASSERT_TRUE(openGenerated(track, reason)) << reason;
  const UnitTarget targets[] = {{0, true},   {1, true},   {8, true},   {16, true},  {5, false},
                                {6, false},  {7, false},  {10, false}, {11, false}, {12, false},
                                {13, false}};
  for (const UnitTarget& target : targets) {
    Bands bands = bandsOfUnit(track.stream, target.unit);
    float p2 = percentile90(bands.band2), p3 = percentile90(bands.band3);
    float top2 = *std::max_element(bands.band2.begin(), bands.band2.end());
    float top3 = *std::max_element(bands.band3.begin(), bands.band3.end());
    if (target.calm) {
      EXPECT_LT(p3, 0.6f) << "calm unit " << target.unit;
      EXPECT_LT(p2, 0.2f) << "calm unit " << target.unit;
    } else {
      EXPECT_GE(p3, 2.0f) << "peak unit " << target.unit;
      EXPECT_GE(top3, 6.0f) << "peak unit " << target.unit << ": crashes reach nearly full-length lines";
      EXPECT_GT(top2, 0.4f) << "peak unit " << target.unit << ": snares set off the blocky distortion";
    }
  }
}

}  // namespace
