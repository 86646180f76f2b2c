#include "sound/ticks.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "sound/music.h"
#include "platform/file.h"
#include "sound/reports.h"

int32_t tarnTickTable[kTickCapacity];
int32_t tarnTickCount = 0;

bool tarnAddTick(int32_t row) {
    if (tarnTickCount < 0 || tarnTickCount >= kTickCapacity) return false;
    tarnTickTable[tarnTickCount++] = row;
    return true;
}

// Time 1.5 gives row 96. floor, unlike a plain cast, sends -0.01 to row -1 instead of 0.
bool tarnRecordTick() { return tarnAddTick(int32_t(std::floor(double(tarnMusicGetTime()) * 64.0))); }

void tarnSplitTick(int32_t tick, int32_t* whole, int32_t* row) {
    // Division rounding toward minus infinity, so a tick before demo time 0
    // still reads back as itself: -1 is 64*-1 + 63.
    int32_t quotient = tick / 64;
    if (tick % 64 < 0) quotient--;
    *whole = quotient;
    *row = tick - quotient * 64;
}

void tarnWriteTicks() {
    const char* path = "ticks.inc";
    FILE* file = platformOpenFile(path, "w");
    if (!file) {
        soundWarningBoxf("cannot write %s: %s", path, std::strerror(errno));
        return;
    }
    std::fprintf(file, "static int ticktable[]={\n");
    for (int32_t i = 0; i < tarnTickCount && i < kTickCapacity; ++i) {
        int32_t whole = 0, row = 0;
        tarnSplitTick(tarnTickTable[i], &whole, &row);
        std::fprintf(file, " 64*%i + %i,\n", int(whole), int(row));
    }
    std::fprintf(file, "};\n");
    bool failed = std::ferror(file) != 0;
    int savedErrno = errno;
    if (std::fclose(file) != 0) {
        failed = true;
        savedErrno = errno;
    }
    if (failed) soundWarningBoxf("cannot write %s: %s", path, std::strerror(savedErrno));
}
