#include "sound_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

const std::string& fixtureDir() {
    static const std::string dir = [] {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/tarn-sound-fixtures.XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

bool runCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

static bool exists(const std::string& path) {
    std::ifstream file(path);
    return file.good();
}

std::string makeMp3(const std::string& name, int rate, int channels, const std::string& soxEffect,
                    const std::string& lameOptions) {
    std::string wav = fixtureDir() + "/" + name + ".wav";
    std::string mp3 = fixtureDir() + "/" + name + ".mp3";
    if (exists(mp3)) return mp3;
    std::string sox = "sox -R -q -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 '" +
                      wav + "' " + soxEffect + " 2>/dev/null";
    std::string lame = "lame --quiet " + lameOptions + " '" + wav + "' '" + mp3 + "'";
    if (!runCommand(sox) || !runCommand(lame)) return "";
    std::remove(wav.c_str());
    return mp3;
}

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {});
}

std::vector<int16_t> ffmpegDecode(const std::string& path) {
    std::string raw = path + ".ffmpeg.raw";
    std::string command = "ffmpeg -v error -y -i '" + path + "' -f s16le -acodec pcm_s16le -ac 2 -ar 44100 '" + raw + "'";
    if (!runCommand(command)) return {};
    std::vector<unsigned char> bytes = readBytes(raw);
    std::vector<int16_t> samples(bytes.size() / 2);
    // Low byte first: 0x34, 0x12 gives 0x1234, and 0xFF, 0xFF gives -1. Left and right samples
    // alternate.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint16_t(bytes[2 * i]) | uint16_t(bytes[2 * i + 1]) << 8);
    return samples;
}
