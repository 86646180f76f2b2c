// The key-file format, read and written the way GLib's GKeyFile does for the
// part of it settings use, so that files written by either read in both:
// lines end at '\n' (a '\r' just before it is dropped), leading white space is
// ignored, '#' starts a comment, "[name]" opens a group (a repeated group
// continues it), "key = value" is a pair (white space around the '=' is not
// part of either). A file that holds anything else is not a key file.
#include "platform/key_file.h"

#include <cctype>
#include <cstring>

#include "platform/key_file_internal.h"

// GLib's white space: not the vertical tab, which a file may hold as text.
static bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing past U+10FFFF.
static bool isUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        unsigned c = *p;
        int extra = 0;
        unsigned low = 0x80, high = 0xbf;   // allowed range of the first continuation byte
        if (c < 0x80) {
            p++;
            continue;
        } else if (c >= 0xc2 && c <= 0xdf) {
            extra = 1;
        } else if (c >= 0xe0 && c <= 0xef) {
            extra = 2;
            if (c == 0xe0) low = 0xa0;
            if (c == 0xed) high = 0x9f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            extra = 3;
            if (c == 0xf0) low = 0x90;
            if (c == 0xf4) high = 0x8f;
        } else {
            return false;
        }
        if (end - p <= extra) return false;
        if (p[1] < low || p[1] > high) return false;
        for (int i = 2; i <= extra; i++)
            if (p[i] < 0x80 || p[i] > 0xbf) return false;
        p += extra + 1;
    }
    return true;
}

// A group name: not empty, no brackets, no control characters.
static bool isGroupName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (c == '[' || c == ']' || (unsigned char)c < 0x20 || c == 0x7f) return false;
    return true;
}

// A key: not empty, no '=', '[' or ']' except one locale suffix "[xx_YY.enc@mod]"
// at its end (GLib takes any letter there; here any non-ASCII byte counts as one), and no space at either end of the name before the suffix (it
// would be lost on reading).
static bool isKeyName(const std::string& key) {
    std::size_t i = 0;
    while (i < key.size() && key[i] != '=' && key[i] != '[' && key[i] != ']') i++;
    if (i == 0 || key[0] == ' ' || key[i - 1] == ' ') return false;
    if (i < key.size() && key[i] == '[') {
        i++;
        while (i < key.size() && ((unsigned char)key[i] >= 0x80 || std::isalnum((unsigned char)key[i]) ||
                                  std::memchr("-_.@", key[i], 4) != nullptr))
            i++;
        if (i >= key.size() || key[i] != ']') return false;
        i++;
    }
    return i == key.size();
}

// The text a raw value stands for; false on an unknown escape or a '\' that
// ends the value (GLib reports those as values it cannot interpret).
static bool unescapeValue(const char* raw, std::size_t size, std::string* out) {
    out->clear();
    for (std::size_t i = 0; i < size; i++) {
        if (raw[i] != '\\') {
            out->push_back(raw[i]);
            continue;
        }
        if (++i == size) return false;
        switch (raw[i]) {
        case 's': out->push_back(' '); break;
        case 'n': out->push_back('\n'); break;
        case 't': out->push_back('\t'); break;
        case 'r': out->push_back('\r'); break;
        case '\\': out->push_back('\\'); break;
        default: return false;
        }
    }
    return true;
}

// The raw value GLib writes for a text: leading blanks, line breaks and
// backslashes escaped, the rest as it is.
static void escapeValue(const std::string& value, std::string* out) {
    bool leading = true;
    for (char c : value) {
        switch (c) {
        case ' ': *out += leading ? "\\s" : " "; break;
        case '\t': *out += leading ? "\\t" : "\t"; break;
        case '\n': *out += "\\n"; break;
        case '\r': *out += "\\r"; break;
        case '\\':
            *out += "\\\\";
            leading = false;
            break;
        default:
            out->push_back(c);
            leading = false;
            break;
        }
    }
}

static bool sameAsciiText(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (std::size_t i = 0; i < a.size(); i++)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

static void setReason(std::string* reason, const std::string& text) {
    if (reason) *reason = text;
}

bool platformParseKeyFile(const char* text, std::size_t size, const char* group, std::vector<PlatformKeyValue>* out,
                          std::string* reason) {
    out->clear();
    if (std::memchr(text, 0, size)) {
        setReason(reason, "the file holds a NUL byte, so it is not text");
        return false;
    }
    bool inGroup = false;     // the current group is `group`
    bool anyGroup = false;
    std::string firstGroup, currentGroup;
    int lineNumber = 0;
    std::size_t start = 0;
    std::vector<PlatformKeyValue> found;
    while (start < size) {
        const char* newline = static_cast<const char*>(std::memchr(text + start, '\n', size - start));
        std::size_t end = newline ? std::size_t(newline - text) : size;
        std::size_t next = end + 1;
        lineNumber++;
        if (newline && end > start && text[end - 1] == '\r') end--;   // a last line without '\n' keeps it, as in GLib
        std::size_t first = start;
        while (first < end && isAsciiSpace(text[first])) first++;
        std::string line(text + first, end - first);
        start = next;

        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            std::size_t close = line.find(']');
            std::size_t after = close == std::string::npos ? close : line.find_first_not_of(" \t", close + 1);
            if (close != std::string::npos && after == std::string::npos) {
                std::string name = line.substr(1, close - 1);
                if (!isGroupName(name)) {
                    setReason(reason, "line " + std::to_string(lineNumber) + " has an invalid group name");
                    return false;
                }
                if (!anyGroup) firstGroup = name;
                anyGroup = true;
                inGroup = name == group;
                currentGroup = name;
                continue;
            }
        }
        std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            setReason(reason, "line " + std::to_string(lineNumber) +
                                  " is not a key=value pair, a [group] or a comment");
            return false;
        }
        std::size_t keyEnd = equals;
        while (keyEnd > 0 && isAsciiSpace(line[keyEnd - 1])) keyEnd--;
        std::string key = line.substr(0, keyEnd);
        if (!isKeyName(key)) {
            setReason(reason, "line " + std::to_string(lineNumber) + " has an invalid key name");
            return false;
        }
        if (!anyGroup) {
            setReason(reason, "the file does not start with a [group]");
            return false;
        }
        std::size_t valueStart = equals + 1;
        while (valueStart < line.size() && isAsciiSpace(line[valueStart])) valueStart++;
        // The desktop-entry rule GLib keeps: an Encoding key in the first
        // group says UTF-8, or the file is in an encoding it cannot read.
        if (key == "Encoding" && currentGroup == firstGroup && !sameAsciiText(line.substr(valueStart), "UTF-8")) {
            setReason(reason, "the file says its encoding is not UTF-8");
            return false;
        }
        if (!inGroup) continue;
        PlatformKeyValue pair;
        pair.key = key;
        if (!unescapeValue(line.data() + valueStart, line.size() - valueStart, &pair.value)) continue;
        if (!isUtf8(pair.value)) continue;
        found.push_back(pair);
    }
    *out = found;
    return true;
}

bool platformFormatKeyFile(const char* comment, const char* group, const std::vector<PlatformKeyValue>& pairs,
                           std::string* text, std::string* reason) {
    text->clear();
    if (!isGroupName(group)) {
        setReason(reason, std::string("the group name \"") + group + "\" cannot be written");
        return false;
    }
    if (comment) {
        const char* line = comment;
        for (;;) {
            const char* end = std::strchr(line, '\n');
            std::size_t length = end ? std::size_t(end - line) : std::strlen(line);
            *text += '#';
            text->append(line, length);
            *text += '\n';
            if (!end) break;
            line = end + 1;
        }
        *text += '\n';
    }
    *text += '[';
    *text += group;
    *text += "]\n";
    for (const PlatformKeyValue& pair : pairs) {
        if (!isKeyName(pair.key) || pair.key.find_first_of("\n\r") != std::string::npos) {
            setReason(reason, "the key \"" + pair.key + "\" cannot be written");
            return false;
        }
        *text += pair.key;
        *text += '=';
        escapeValue(pair.value, text);
        *text += '\n';
    }
    return true;
}

PlatformKeyFileResult platformReadKeyFile(const char* path, const char* group, std::vector<PlatformKeyValue>* out,
                                          std::string* reason) {
    out->clear();
    std::string text;
    PlatformKeyFileResult loaded = keyFileLoad(path, kKeyFileSizeLimit, &text, reason);
    if (loaded != KEY_FILE_READ) return loaded;
    return platformParseKeyFile(text.data(), text.size(), group, out, reason) ? KEY_FILE_READ : KEY_FILE_FAILED;
}

bool platformWriteKeyFile(const char* path, const char* comment, const char* group,
                          const std::vector<PlatformKeyValue>& pairs, std::string* reason) {
    std::string text;
    if (!platformFormatKeyFile(comment, group, pairs, &text, reason)) return false;
    return keyFileReplace(path, text, reason);
}
