#pragma once
// Connects the sound layer's reports to the program: fatal errors and
// warnings as message boxes, the warnings the show plays on over as console
// panel lines, the soundtrack's end as a request to quit.
void tarnConnectSound();
