#pragma once
#include "app/gl.h"
#include "app/gl/entry_points.h"

// 1 when `name` is a whole token of the current context's extension string.
int tarnHasExtension(const char* name);
// Entry point of the current context, or null.
void* tarnGetProcAddress(const char* name);
// Stores the entry point `name` into a function pointer of its own type.
template <typename T>
void tarnFetchProc(T& entry, const char* name) {
    entry = reinterpret_cast<T>(tarnGetProcAddress(name));
}
// Checks the required extensions and texture units, fetches the entry
// points (on OpenGL ES 3.0: opens the layer's ES backend instead) and
// replaces the bootstrap window by the main window. Returns only
// when all of it worked; failures are fatal.
void tarnInitExtensions();
// On an OpenGL ES 3.0 main context: the layer's ES backend opened on it
// (app/gl/es_backend.h). A context that is not ES 3, or an entry point it
// lacks, is fatal with what is missing (app/extensions_es.cpp).
void tarnOpenEsBackend();

// What tarnHasExtension, tarnGetProcAddress and the texture-unit check ask
// the driver. Tests install a stand-in to play a driver that lacks things;
// null members fall back to the real driver.
struct TarnGlProbe {
    const char* (*extensions)() = nullptr;
    int (*maxTextureUnits)() = nullptr;
    void* (*procAddress)(const char* name) = nullptr;
};
void tarnSetGlProbe(const TarnGlProbe* probe);   // null: the real driver
