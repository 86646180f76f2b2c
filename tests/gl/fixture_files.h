#pragma once
// Picture fixtures made with a real encoder (ImageMagick's convert) in a
// temporary folder, and an independent decode of them for comparison.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class FixtureFolder {
public:
    FixtureFolder() {
        char pattern[] = "/tmp/tarn_fixture_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made) path_ = made;
    }
    ~FixtureFolder() {
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Runs `convert <arguments> <folder>/<name>` and returns the file's path.
    std::string convert(const std::string& arguments, const std::string& name) const {
        std::string out = file(name);
        std::string command = "convert " + arguments + " '" + out + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return out;
    }

    // The picture decoded by ImageMagick as raw bytes in `format` (rgb, gray).
    std::vector<unsigned char> decode(const std::string& picture, const std::string& format) const {
        std::string raw = file("decoded.raw");
        std::string command = "convert '" + picture + "' -depth 8 " + format + ":'" + raw + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(raw, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out << bytes;
    }

private:
    std::string path_;
};
