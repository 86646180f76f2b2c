// Key files through GLib's GKeyFile (parsing, escapes) and
// g_file_set_contents_full (temporary file, fsync, rename).
#include "platform/key_file.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <cstdio>

// Loads and stores one group of a settings file as an array of fixed-size key and value pairs.
// Reading parses the whole file, then copies the group's strings into the caller's slots; writing
// builds a fresh key file in memory and swaps it in for the old one. Failure texts go through the
// caller's reason buffer, cut to fit.
static void copyText(char* out, std::size_t size, const char* text) {
    std::snprintf(out, size, "%s", text ? text : "");
}

PlatformKeyFileResult platformReadKeyFile(const char* path, const char* group, PlatformKeyValue* out,
                                          int capacity, int* count, char* reason, std::size_t reasonSize) {
    *count = 0;
    GKeyFile* file = g_key_file_new();
    GError* error = nullptr;
    if (!g_key_file_load_from_file(file, path, G_KEY_FILE_NONE, &error)) {
        // Test the error before it is freed: a missing file gets its own result, so a caller can
        // tell it from a damaged one.
        bool missing = g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT);
        copyText(reason, reasonSize, error->message);
        g_error_free(error);
        g_key_file_free(file);
        return missing ? KEY_FILE_MISSING : KEY_FILE_FAILED;
    }
    gchar** keys = g_key_file_get_keys(file, group, nullptr, nullptr);   // null when the group is absent
    // A skipped value uses no slot, so the filled entries stay contiguous and *count is both the
    // next index and the total.
    for (gchar** key = keys; key && *key && *count < capacity; key++) {
        gchar* value = g_key_file_get_string(file, group, *key, nullptr);
        if (!value) continue;   // a value that is not text (bad escape, not UTF-8) counts as absent
        copyText(out[*count].key, sizeof out[*count].key, *key);
        copyText(out[*count].value, sizeof out[*count].value, value);
        g_free(value);
        (*count)++;
    }
    g_strfreev(keys);
    g_key_file_free(file);
    return KEY_FILE_READ;
}

bool platformWriteKeyFile(const char* path, const char* comment, const char* group, const PlatformKeyValue* pairs,
                          int count, char* reason, std::size_t reasonSize) {
    gchar* folder = g_path_get_dirname(path);
    int made = g_mkdir_with_parents(folder, 0700);
    // A folder that already exists counts as success, and a path without a slash gives ".".
    if (made != 0) {
        std::snprintf(reason, reasonSize, "cannot make the folder %s: %s", folder, g_strerror(errno));
        g_free(folder);
        return false;
    }
    g_free(folder);

    GKeyFile* file = g_key_file_new();
    for (int i = 0; i < count; i++) g_key_file_set_string(file, group, pairs[i].key, pairs[i].value);
    // With neither group nor key named, the comment goes to the top of the file.
    if (comment) g_key_file_set_comment(file, nullptr, nullptr, comment, nullptr);
    gsize length = 0;
    gchar* text = g_key_file_to_data(file, &length, nullptr);
    g_key_file_free(file);

    GError* error = nullptr;
    bool written = g_file_set_contents_full(
        path, text, gssize(length),
        GFileSetContentsFlags(G_FILE_SET_CONTENTS_CONSISTENT | G_FILE_SET_CONTENTS_DURABLE), 0666, &error);
    g_free(text);
    if (!written) {
        copyText(reason, reasonSize, error->message);
        g_error_free(error);
    }
    return written;
}
