#pragma once
// Comparing and showing the keys a key file gave, for the tests of its
// format and of its files on the disk.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/key_file.h"

using Pairs = std::vector<PlatformKeyValue>;

inline std::string describe(const Pairs& pairs) {
    std::string text;
    for (const PlatformKeyValue& pair : pairs) text += "[" + pair.key + "] = [" + pair.value + "]\n";
    return text;
}

inline bool same(const Pairs& a, const Pairs& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); i++)
        if (a[i].key != b[i].key || a[i].value != b[i].value) return false;
    return true;
}
