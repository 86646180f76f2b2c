#pragma once
// The sync-tick recorder: moments on the soundtrack's timeline in rows (64
// rows make one unit of demo time), written as a source fragment that the
// show's sources can include.
#include <cstdint>

constexpr int kTickCapacity = 1024;
extern int32_t tarnTickTable[kTickCapacity];
extern int32_t tarnTickCount;

// Appends a tick; false (and nothing changes) when the table is full.
bool tarnAddTick(int32_t row);
// Appends the current demo time in rows: floor(time x 64).
bool tarnRecordTick();
// Writes "ticks.inc" in the working directory, replacing an earlier one. A
// file that cannot be written is a warning; the table keeps its contents.
void tarnWriteTicks();
// The two numbers each tick is written as: v = 64 x whole + row, row 0..63.
void tarnSplitTick(int32_t tick, int32_t* whole, int32_t* row);
