#include "app/setup/command_line.h"

#include <getopt.h>

#include <cstring>

#include "app/render/render_options.h"
#include "app/setup/setup_options.h"
#include "platform/settings_path.h"

static bool applyHelp(CommandLine* line, const char*, char*, std::size_t) {
    line->help = true;
    return true;
}

static bool applyVersion(CommandLine* line, const char*, char*, std::size_t) {
    line->version = true;
    return true;
}

static const CommandLineOption kGeneralOptionList[] = {
    {"help", 'h', nullptr, "show this help and exit", applyHelp},
    {"version", 'V', nullptr, "show the name and version and exit", applyVersion},
};
static const CommandLineGroup kGeneralOptions = {"General", kGeneralOptionList, 2, nullptr, nullptr};

// Every group, in the order --help lists them.
const CommandLineGroup* const kCommandLineGroups[] = {&kSetupOptions, &kRenderOptions, &kGeneralOptions};
const int kCommandLineGroupCount = int(sizeof kCommandLineGroups / sizeof kCommandLineGroups[0]);

namespace {

constexpr int kMaxOptions = 64;
// getopt_long's value for long option n (above every character).
constexpr int kLongBase = 0x1000;

struct OptionTable {
    const CommandLineOption* options[kMaxOptions];
    int count = 0;
    option longOptions[kMaxOptions + 1];
    char shortOptions[2 * kMaxOptions + 2];
};

void buildTable(OptionTable* table) {
    int shortUsed = 0;
    table->shortOptions[shortUsed++] = ':';   // a missing value is told apart from an unknown option
    for (int g = 0; g < kCommandLineGroupCount; g++) {
        const CommandLineGroup& group = *kCommandLineGroups[g];
        for (int i = 0; i < group.count && table->count < kMaxOptions; i++) {
            const CommandLineOption& o = group.options[i];
            int n = table->count++;
            table->options[n] = &o;
            table->longOptions[n] = {o.name, o.valueName ? required_argument : no_argument, nullptr, kLongBase + n};
            if (o.letter) {
                table->shortOptions[shortUsed++] = o.letter;
                if (o.valueName) table->shortOptions[shortUsed++] = ':';
            }
        }
    }
    table->longOptions[table->count] = {nullptr, 0, nullptr, 0};
    table->shortOptions[shortUsed] = 0;
}

const CommandLineOption* byLetter(const OptionTable& table, int letter) {
    for (int i = 0; i < table.count; i++)
        if (table.options[i]->letter == letter) return table.options[i];
    return nullptr;
}

int usageError(const CommandLineProgram& program, FILE* err, const char* what) {
    std::fprintf(err, "%s: %s (try '%s --help')\n", program.name, what, program.name);
    return 2;
}

// Why getopt_long did not know `text` ("--name", "--name=value", "-x").
void describeUnknown(const OptionTable& table, const char* text, int optionCode, char* out, std::size_t size) {
    if (optionCode >= kLongBase && optionCode < kLongBase + table.count) {
        std::snprintf(out, size, "option '--%s' takes no value", table.options[optionCode - kLongBase]->name);
        return;
    }
    if (optionCode > 0 && optionCode < kLongBase) {
        std::snprintf(out, size, "unknown option '-%c'", char(optionCode));
        return;
    }
    if (std::strncmp(text, "--", 2) == 0) {
        std::size_t length = std::strcspn(text + 2, "=");
        char names[256] = "";
        int matches = 0;
        for (int i = 0; i < table.count; i++) {
            if (std::strncmp(table.options[i]->name, text + 2, length) != 0) continue;
            std::size_t used = std::strlen(names);
            std::snprintf(names + used, sizeof names - used, "%s--%s", matches ? ", " : "", table.options[i]->name);
            matches++;
        }
        if (matches > 1) {
            std::snprintf(out, size, "ambiguous option '%.*s' (%s)", int(length + 2), text, names);
            return;
        }
    }
    std::snprintf(out, size, "unknown option '%s'", text);
}

}   // namespace

int tarnParseCommandLine(int argc, char** argv, const CommandLineProgram& program, CommandLine* line, FILE* out,
                         FILE* err) {
    OptionTable table;
    buildTable(&table);
    char what[512];

    // getopt_long keeps its place in globals: 0 starts a new reading.
    optind = 0;
    opterr = 0;
    for (;;) {
        int code = getopt_long(argc, argv, table.shortOptions, table.longOptions, nullptr);
        if (code == -1) break;
        if (code == '?') {
            describeUnknown(table, argv[optind - 1], optopt, what, sizeof what);
            return usageError(program, err, what);
        }
        if (code == ':') {
            const CommandLineOption* o =
                optopt >= kLongBase ? table.options[optopt - kLongBase] : byLetter(table, optopt);
            // A value given to an option that takes none ("--loop=yes"): GNU's
            // getopt_long says '?' there, the BSD one (MinGW's, on Windows) ':'.
            if (o && !o->valueName) {
                describeUnknown(table, argv[optind - 1], optopt, what, sizeof what);
                return usageError(program, err, what);
            }
            std::snprintf(what, sizeof what, "option '--%s' needs a value (%s)", o ? o->name : "?",
                          o && o->valueName ? o->valueName : "");
            return usageError(program, err, what);
        }
        const CommandLineOption* o = code >= kLongBase ? table.options[code - kLongBase] : byLetter(table, code);
        if (!o) return usageError(program, err, "unknown option");
        char reason[256] = "";
        if (!o->apply(line, optarg, reason, sizeof reason)) {
            std::snprintf(what, sizeof what, "bad value '%s' for --%s: %s", optarg ? optarg : "", o->name, reason);
            return usageError(program, err, what);
        }
        // As GNU programs do, --help and --version answer at once.
        if (line->help) {
            tarnPrintUsage(program, out);
            return 0;
        }
        if (line->version) {
            std::fprintf(out, "%s %s\n", program.name, program.version);
            return 0;
        }
    }
    // Words a group takes, and the program's own: "dw", exactly, once.
    for (int i = optind; i < argc; i++) {
        bool taken = false;
        for (int g = 0; g < kCommandLineGroupCount && !taken; g++)
            taken = kCommandLineGroups[g]->takeWord && kCommandLineGroups[g]->takeWord(line, argv[i]);
        if (taken) continue;
        if (std::strcmp(argv[i], "dw") == 0 && !line->capture) {
            line->capture = true;
            continue;
        }
        std::snprintf(what, sizeof what, "unexpected argument '%s'", argv[i]);
        return usageError(program, err, what);
    }
    for (int g = 0; g < kCommandLineGroupCount; g++) {
        const CommandLineGroup& group = *kCommandLineGroups[g];
        char reason[256] = "";
        if (group.finish && !group.finish(line, reason, sizeof reason)) return usageError(program, err, reason);
    }
    return -1;
}

void tarnPrintUsage(const CommandLineProgram& program, FILE* out) {
    char place[256];
    platformSettingsPlace(program.name, place, sizeof place);
    std::fprintf(out, "Usage: %s [OPTION]... [dw]\n", program.name);
    for (const char* const* usage = kRenderUsageLines; *usage; usage++)
        std::fprintf(out, "  or:  %s %s\n", program.name, *usage);
    std::fprintf(out,
                 "A self-running real-time audiovisual show.\n"
                 "\n"
                 "Without options the set-up dialog comes first. Any set-up option starts the\n"
                 "show without it; the choices not given are those the show last started with\n"
                 "(or the dialog's defaults: the first display mode, 4:3, full screen).\n");
    for (int g = 0; g < kCommandLineGroupCount; g++) {
        const CommandLineGroup& group = *kCommandLineGroups[g];
        if (!group.title) continue;   // options known but not offered here
        std::fprintf(out, "\n%s:\n", group.title);
        for (int i = 0; i < group.count; i++) {
            const CommandLineOption& o = group.options[i];
            char left[64];
            std::snprintf(left, sizeof left, "%c%c%c --%s%s%s", o.letter ? '-' : ' ', o.letter ? o.letter : ' ',
                          o.letter ? ',' : ' ', o.name, o.valueName ? " " : "", o.valueName ? o.valueName : "");
            std::fprintf(out, "  %-26s %s\n", left, o.help);
        }
    }
    std::fprintf(out,
                 "\n"
                 "Capture mode:\n"
                 "  dw                         write every frame as pimNNNNN.bmp in the working\n"
                 "                             folder, 25 per second of show time\n"
                 "\n"
                 "The choices are remembered in %s;\n"
                 "capture mode neither reads nor writes them. The show reads data/ from the\n"
                 "working folder, or else from where it is installed.\n"
                 "\n"
                 "Keys in the show: Escape quits; Pause freezes; Page Up / Page Down skip;\n"
                 "Home restarts; F1 statistics; F2 console.\n"
                 "\n"
                 "Exit status: 0 when the show ends or Exit is pressed, 1 after a fatal\n"
                 "error, 2 for a wrong command line%s.\n",
                 place, kRenderExitStatus);
}
