/*
 * Writes a byte vector through C stdio and words each failure as a message naming the path.
 */
#include "file_output.h"

#include <cstdio>

namespace content {

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    error = "cannot create " + path;
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose stands first so that it runs even after a short write.
  ok = (std::fclose(out) == 0) && ok;
  if (!ok) error = "cannot write " + path;
  return ok;
}

}  // namespace content
