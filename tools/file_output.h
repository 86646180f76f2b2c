// Writing a finished file in one go, with the reason when it fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// Creates or replaces path with bytes; a short write or a failed close
// (a full disk shows there) counts as a failure. Sets error and returns
// false when anything goes wrong.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace content
