#pragma once
// The program's command line: GNU-style options read with getopt_long from
// a table of option groups, the word "dw" (capture mode), and words a group
// takes (the files --join joins).
//
// Adding options: write a group (a table of CommandLineOption and, when its
// options must be checked together, a `finish` step) in a file of its own,
// give CommandLine a field for what they set, and list the group in
// kCommandLineGroups (command_line.cpp). --help, the error messages and the
// checks for clashing names come from the table.
#include <cstddef>
#include <cstdio>

#include "app/gl/backend_choice.h"
#include "app/render/render_options.h"
#include "app/setup/setup_choices.h"

struct CommandLine {
    bool capture = false;   // the word "dw": capture mode
    bool help = false;
    bool version = false;
    bool dialog = false;    // --dialog: the set-up dialog even with choices given
    SetupChoices choices;   // the set-up choices given ...
    int given = 0;          // ... and which they are (SetupChoiceBit)
    TglBackendChoice gl = TGL_BACKEND_AUTOMATIC;   // --gl: the GL the window's context speaks
    RenderOptions render;   // --render, --join, --split and what shapes them
};

// One option. `apply` stores it into the line (value null for an option
// without one); false with the reason for a value it cannot take.
struct CommandLineOption {
    const char* name;        // long name, without "--"
    char letter;             // short name, 0 for none
    const char* valueName;   // what --help calls the value; null: takes none
    const char* help;        // its line in --help
    bool (*apply)(CommandLine* line, const char* value, char* reason, std::size_t reasonSize);
};

struct CommandLineGroup {
    const char* title;   // heading in --help; null: known, but not listed there
    const CommandLineOption* options;
    int count;
    // Checks the group's options together once the whole line is read
    // (null: nothing to check); false with the reason.
    bool (*finish)(CommandLine* line, char* reason, std::size_t reasonSize);
    // Takes a word that is not an option, true when it is the group's (null:
    // the group takes none). Words no group takes are the line's own ("dw").
    bool (*takeWord)(CommandLine* line, const char* word);
};

extern const CommandLineGroup* const kCommandLineGroups[];
extern const int kCommandLineGroupCount;

// Who the program is, for --help and --version.
struct CommandLineProgram {
    const char* name;      // "velotrine"
    const char* version;   // "1.0.0"
};

// Reads argv into `line`. Returns -1 when the program is to run; otherwise
// the exit code it is to end with: 0 after --help (usage on `out`) or
// --version (name and version on `out`), 2 after a wrong command line (one
// line on `err` naming the option or value, with a hint to --help).
int tarnParseCommandLine(int argc, char** argv, const CommandLineProgram& program, CommandLine* line, FILE* out,
                         FILE* err);

// The usage text --help prints.
void tarnPrintUsage(const CommandLineProgram& program, FILE* out);
