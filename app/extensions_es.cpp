// The main context's side of the start-up on OpenGL ES 3.0: what desktop GL
// gets from its extensions, ES has in core, and the layer's backend fetches
// it under the core names.
#include <cstring>

#include "app/errors.h"
#include "app/extensions.h"
#include "app/gl/layer.h"

void tarnOpenEsBackend() {
    const char* version = reinterpret_cast<const char*>(tglGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES ", 10) != 0 || version[10] < '3' || version[10] > '9')
        fatalErrorf("Your display adapter gave no OpenGL ES 3.0 context (it says: %s)", version ? version : "nothing");
    const char* missing = nullptr;
    if (!esBackendOpen(&missing))
        fatalErrorf("Your display adapter's OpenGL ES 3.0 lacks %s", missing ? missing : "an entry point");
}
