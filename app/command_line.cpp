#include "app/command_line.h"

#include <cstring>

void tarnCommandLineTail(int argc, char** argv, char* tail, int size) {
    if (size <= 0) return;
    int used = 0;
    tail[0] = 0;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (i > 1 && used + 1 < size) tail[used++] = ' ';
        for (; *arg && used + 1 < size; arg++) tail[used++] = *arg;
    }
    tail[used] = 0;
}

bool tarnIsCaptureTail(const char* tail) { return tail && std::strcmp(tail, "dw") == 0; }
