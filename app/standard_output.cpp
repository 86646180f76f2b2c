#include "app/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int tarnFinishStandardOutput(const char* program, int status) {
    errno = 0;
    // ferror: an earlier write may have failed although the last flush did not.
    bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    int error = errno;
    if (std::fclose(stdout) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    if (!failed) return status;
    std::fprintf(stderr, "%s: cannot write the standard output: %s\n", program,
                 error ? std::strerror(error) : "write error");
    return status != 0 ? status : 1;
}
