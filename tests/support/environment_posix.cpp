#include "support/environment.h"

#include <cstdlib>

void testSetEnvironment(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}
