/*
 * Defines the line counters that choose each overlay panel's next row.
 */
#include "engine/text/overlay_lines.h"

int statsLine = 0;
int consoleLine = 0;
