#pragma once
// How the sound layer tells the program above it what went wrong. The layer
// knows nothing of message boxes, the console panel or the show's loop: the
// application installs these hooks at start-up. A hook left null falls back
// to standard error (and, for a fatal report, exit code 1).
struct SoundHooks {
    // A failure the show cannot go on after (a soundtrack that does not
    // load, an output that does not start). Returns only when the
    // application's fatal reports return.
    void (*fatal)(const char* text) = nullptr;
    // Something the viewer must read before going on (a ticks file that
    // cannot be written).
    void (*warningBox)(const char* text) = nullptr;
    // Something the show plays on over (a lost output, a damaged soundtrack)
    // or the end of it (the output back): the sound layer has already said it
    // on standard error; the hook shows the short text given to it, e.g. in
    // the console panel.
    void (*warning)(const char* text) = nullptr;
    // The soundtrack was heard to its end (from the audio thread).
    void (*soundtrackEnded)() = nullptr;
};
void tarnSetSoundHooks(const SoundHooks& hooks);

// Used inside the sound layer.
void soundFatalf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void soundWarningBoxf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// `line` goes to standard error as it is, `brief` to the warning hook.
void soundWarning(const char* line, const char* brief);
void soundSoundtrackEnded();
