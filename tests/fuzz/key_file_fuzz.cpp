// The settings file's reader: any bytes must parse without a fault, agree
// with GLib's GKeyFile (which wrote the files of earlier builds) on whether
// the text is a key file and on every value of its [setup] group, and what
// the writer makes of the values read must read back as the same values.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/key_file.h"

// The value each key ends with (a later line of a key wins, as in GLib).
// Translations ("key[locale]") are left out: GLib keeps only those of the
// locale it runs in, where this reader hands every one to the caller.
static std::map<std::string, std::string> lastValues(const std::vector<PlatformKeyValue>& pairs) {
    std::map<std::string, std::string> values;
    for (const PlatformKeyValue& pair : pairs)
        if (pair.key.find('[') == std::string::npos) values[pair.key] = pair.value;
    return values;
}

// GLib's reading of the same text: false when it refuses the file; values it
// reports it cannot interpret (bad escapes, not UTF-8) are left out, as the
// reader leaves them out. *repeated: a key appears more than once (where the
// last one is left out, GLib has no value and the reader the one before).
static bool glibValues(const uint8_t* data, std::size_t size, std::map<std::string, std::string>* values,
                       bool* repeated) {
    GKeyFile* file = g_key_file_new();
    bool loaded = g_key_file_load_from_data(file, reinterpret_cast<const char*>(data), size, G_KEY_FILE_NONE, nullptr);
    if (loaded) {
        gchar** keys = g_key_file_get_keys(file, "setup", nullptr, nullptr);
        std::size_t count = 0;
        for (gchar** key = keys; key && *key; key++, count++) {
            GError* error = nullptr;
            gchar* value = g_key_file_get_string(file, "setup", *key, &error);
            if (value && !error && !std::strchr(*key, '[')) (*values)[*key] = value;
            g_free(value);
            if (error) g_error_free(error);
        }
        std::map<std::string, std::string> unique;
        for (gchar** key = keys; key && *key; key++) unique[*key];
        *repeated = unique.size() != count;
        g_strfreev(keys);
    }
    g_key_file_free(file);
    return loaded;
}

// A key line whose locale suffix holds a non-ASCII character: GLib takes it
// when Unicode calls it a letter, the reader takes any.
static bool nonAsciiLocale(const uint8_t* data, std::size_t size) {
    bool inKey = true, inLocale = false;
    for (std::size_t i = 0; i < size; i++) {
        if (data[i] == '\n') {
            inKey = true;
            inLocale = false;
        } else if (inKey && data[i] == '=') {
            inKey = false;
        } else if (inKey && data[i] == '[') {
            inLocale = true;
        } else if (inKey && inLocale && data[i] >= 0x80) {
            return true;
        }
    }
    return false;
}

static void fail(const char* what, const uint8_t* data, std::size_t size) {
    std::fprintf(stderr, "key file reader: %s for %zu bytes\n", what, size);
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<PlatformKeyValue> pairs;
    std::string reason;
    bool parsed = platformParseKeyFile(reinterpret_cast<const char*>(data), size, "setup", &pairs, &reason);
    if (!parsed && reason.empty()) fail("a refusal without a reason", data, size);

    // Compared on text only: GLib reads a NUL as the end of its line, where
    // this reader refuses the file, and GLib steps over bytes that are not
    // UTF-8 as it finds them (a "]" followed by stray continuation bytes
    // still closes a group), where this reader takes each byte as it is.
    bool comparable = std::memchr(data, 0, size) == nullptr &&
                      g_utf8_validate_len(reinterpret_cast<const char*>(data), size, nullptr) &&
                      !nonAsciiLocale(data, size);
    if (comparable) {
        std::map<std::string, std::string> theirs;
        bool repeated = false;
        bool glibParsed = glibValues(data, size, &theirs, &repeated);
        if (glibParsed != parsed) fail(parsed ? "read a file GLib refuses" : "refused a file GLib reads", data, size);
        if (parsed && !repeated && theirs != lastValues(pairs)) fail("values differ from GLib's", data, size);
    }

    if (parsed) {
        // A key may hold a carriage return read from the middle of a line;
        // the writer refuses such keys rather than write a line that reads
        // back another way. An Encoding key of a later group would become
        // the first group's, which must say UTF-8.
        std::vector<PlatformKeyValue> writable;
        for (const PlatformKeyValue& pair : pairs)
            if (pair.key.find('\r') == std::string::npos && pair.key != "Encoding") writable.push_back(pair);
        pairs = writable;
        std::string text;
        if (!platformFormatKeyFile(" a comment\n of two lines", "setup", pairs, &text, &reason))
            fail("cannot write what it read", data, size);
        std::vector<PlatformKeyValue> again;
        if (!platformParseKeyFile(text.data(), text.size(), "setup", &again, &reason))
            fail("cannot read what it wrote", data, size);
        if (lastValues(again) != lastValues(pairs)) fail("values change on a round trip", data, size);
    }
    return 0;
}
