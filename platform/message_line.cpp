#include <cstdio>

#include "platform/message_box.h"

void platformMessageLine(const char* text, const char* title, PlatformIcon icon) {
    std::fprintf(stderr, "%s %s: %s\n", title, icon == ICON_ERROR ? "error" : "warning", text);
    std::fflush(stderr);
}
