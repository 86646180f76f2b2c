#pragma once
// Sets (value non-null) or removes (null) an environment variable of the
// test process; each system's call is a file of its own.
void testSetEnvironment(const char* name, const char* value);
