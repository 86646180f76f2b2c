#pragma once
// The web page the program runs in (web build only, platform/page_web.cpp):
// what the program tells the page's script (resources/web/page.js), which
// shows it and hands it to whoever drives the page.

// The show has ended (Escape, the soundtrack's end, a capture run's last
// frame): the page says so.
void platformPageEnded();
// A fatal text: the page shows it in place of the picture; the animation
// callback stops, as the program's end.
void platformPageFatal(const char* text);
// Frame `number` of a capture run, read back from the window as it was just
// drawn: `rgba` holds width x height pixels of red, green, blue and alpha,
// bottom row first. The page keeps it as a PNG picture of the colours alone
// (the window's alpha is the show's working value, not transparency), as
// the desktop's capture keeps red, green and blue.
void platformPageFrameDrawn(int number, const unsigned char* rgba, int width, int height);
