#pragma once
// The system's OpenGL declarations (1.1 exports, enums and the PFN types of
// glext.h). Entry points beyond 1.1 are fetched at run time into the engine's
// own table (namespace tgl, see extensions.h), never called through the
// system's prototypes.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
