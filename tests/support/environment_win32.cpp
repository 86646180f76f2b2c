#include "support/environment.h"

#include <cstdlib>

// The C runtime's copy, which getenv reads. Windows holds no empty
// variable: an empty value removes the name, as null does.
void testSetEnvironment(const char* name, const char* value) { _putenv_s(name, value ? value : ""); }
