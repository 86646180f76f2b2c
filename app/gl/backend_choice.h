#pragma once
// What the start-up is told to make the window's context with: desktop GL
// where the driver makes one and OpenGL ES 3.0 where it makes only that
// (automatic), or one of the two and nothing else (--gl desktop|es).
enum TglBackendChoice { TGL_BACKEND_AUTOMATIC = 0, TGL_BACKEND_DESKTOP, TGL_BACKEND_ES };
