#pragma once
// Child processes and the signals that end a long run, for the video render:
// programs are started from an argument vector (never through a shell, so a
// file name is never read as a command), found on PATH like a shell would.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

struct PlatformChild {
    int pid = -1;
    int input = -1;   // write end of the child's standard input when it was asked for a pipe, else -1
};

struct PlatformSpawnOptions {
    bool inputPipe = false;     // the child reads its standard input from a pipe we write
    int outputFd = -1;          // the child's standard output, -1: ours
    int errorFd = -1;           // the child's standard error, -1: ours
    int extraFd = -1;           // handed to the child as its descriptor 3, -1: none
    bool ownProcessGroup = false;   // Ctrl-C at the terminal does not reach it; it ends when its input does
};

// Starts argv[0] (searched on PATH when it has no slash) with the arguments
// argv[1..] (null-terminated). False with the reason when it cannot start.
bool platformSpawn(const char* const* argv, const PlatformSpawnOptions& options, PlatformChild* child, char* reason,
                   std::size_t reasonSize);
// Closes the pipe to the child's input, if any (the child then sees its end).
void platformCloseChildInput(PlatformChild* child);
// Waits for the child to end: its exit code, or 128 + the signal that ended
// it, as a shell reports it.
int platformWaitChild(PlatformChild* child);
// Sends a signal to a running child (no-op once it has been waited for).
void platformSignalChild(const PlatformChild& child, int signalNumber);

// True when `name` is an executable file in a folder of PATH.
bool platformFindOnPath(const char* name);
// The running program's own file, for starting more of itself.
bool platformOwnProgram(char* out, std::size_t size);
// Number of processors this process may run on.
int platformProcessorCount();

// Writes all bytes to a descriptor, retrying after interruptions. False on
// an error (errno says which; EPIPE: the reader has gone).
bool platformWriteAll(int fd, const void* data, std::size_t size);
// platformWriteAll for a long write to a child that may stop reading: gives
// up (false, errno EINTR) as soon as a stop signal has come
// (platformStopSignal), also while the reader takes nothing. The descriptor
// is made non-blocking for it.
bool platformWriteAllUnlessStopped(int fd, const void* data, std::size_t size);

// Runs a program (argv[0] on PATH) to its end in a process group of its
// own: its exit code (-1 when it could not start), its standard output in
// `output` when given, and in `complaint` (when given) what it said on its
// standard error that tells why it failed (platformToolComplaint) or why it
// could not start.
int platformRunTool(const std::vector<std::string>& argv, std::string* output, std::string* complaint);
// What a program's standard error `log` says of why it failed, on one line:
// its last line, after the last earlier lines that name an error (ffmpeg's
// "Error writing trailer: No space left on device" comes before its final
// "Conversion failed!"), joined by " | "; at most three lines, each cut to
// 300 characters.
std::string platformToolComplaint(const std::string& log);
// All a child wrote into `log` (a file given as its output or errors), from
// its start; "" for none.
std::string platformReadLog(std::FILE* log);

// A pipe whose ends are not passed on to programs started later; false when
// none can be made.
bool platformPipe(int* readEnd, int* writeEnd);
void platformCloseFd(int fd);
// Waits up to timeoutMs (-1: no limit) for input on any of the descriptors
// (negative ones are left out); readable[i] says which have some (or their
// end). False when interrupted by a signal or on an error.
bool platformWaitInput(const int* fds, int count, int timeoutMs, bool* readable);
// Reads what is there: bytes read, 0 at the end, -1 on an error.
long platformRead(int fd, void* buffer, std::size_t size);

// SIGINT, SIGTERM and SIGHUP are remembered instead of ending the process
// (each one that was not ignored when the program started: under nohup
// SIGHUP stays ignored)
// (the render then stops drawing and finishes its video), and SIGPIPE is
// ignored (a write to an encoder that has gone fails with EPIPE instead).
void platformCatchStopSignals();
// The first stop signal received since platformCatchStopSignals, or 0.
int platformStopSignal();
// platformWaitChild for a child that finishes our work after a stop signal
// (ffmpeg finishing the video of the frames made): once a stop signal has
// come, a child found suspended (SIGSTOP: a program that ends while ffmpeg
// is suspended would leave its video unfinished) is continued so that it
// can finish.
int platformFinishChild(PlatformChild* child);

// True when the descriptor is a terminal (progress is then one line redrawn).
bool platformIsTerminal(int fd);
// Whether a file can be written there: an existing file we may write, or a
// new one in a folder we may write to. False with the reason otherwise.
bool platformCanWriteFile(const char* path, char* reason, std::size_t reasonSize);
// A new empty folder named prefix + 6 random characters; false when none can be made.
bool platformMakeTempFolder(std::string* path, const std::string& prefix);
// Removes a folder and the files in it (not below).
void platformRemoveFolder(const std::string& path);
// The absolute form of an existing path, or the path itself.
std::string platformAbsolutePath(const std::string& path);
void platformRemoveFile(const char* path);
