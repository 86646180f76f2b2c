#include "app/setup/setup_dialog.h"

#include <cstdio>
#include <cstdlib>

#include "app/demo_config.h"
#include "app/errors.h"

extern const unsigned char tarn_resource_setup_dialog_ui[];
extern const std::size_t tarn_resource_setup_dialog_ui_size;
extern const unsigned char tarn_resource_setup_dialog_css[];
extern const std::size_t tarn_resource_setup_dialog_css_size;
extern const unsigned char tarn_resource_title_bmp[];
extern const std::size_t tarn_resource_title_bmp_size;

const SetupAspect kSetupAspects[kSetupAspectCount] = {
    {"4:3", 0, float(4.0 / 3.0)},
    {"16:10", 1, float(16.0 / 10.0)},
    {"16:9", 2, float(16.0 / 9.0)},
};

// Where the title picture is drawn, in pixels of the dialog's client area.
constexpr int kTitleX = 2, kTitleY = 2;

bool tarnSetupModeAccepted(const PlatformDisplayMode& mode, bool anySize) {
    if (mode.bitsPerPixel <= 31) return false;
    if (anySize) return true;
    return mode.width >= kSetupMinWidth && mode.width <= kSetupMaxWidth && mode.height >= kSetupMinHeight &&
           mode.height <= kSetupMaxHeight;
}

bool tarnSetupModeMatches(const PlatformDisplayMode& mode, const SetupChoices& choices) {
    return mode.width == choices.width && mode.height == choices.height &&
           (choices.refreshRate == 0 || mode.refreshRate == choices.refreshRate);
}

SetupChoices SetupDialogPreset;

void tarnSetupModeText(const PlatformDisplayMode& mode, char* out, std::size_t size) {
    std::snprintf(out, size, "%s: %d x %d, %d bpp %d Hz", mode.deviceName, mode.width, mode.height,
                  mode.bitsPerPixel, mode.refreshRate);
}

bool tarnSetupAspect(std::intptr_t data, float* aspect) {
    for (const SetupAspect& entry : kSetupAspects) {
        if (entry.data == data) {
            *aspect = entry.aspect;
            return true;
        }
    }
    return false;
}

float tarnSetupAspectFactor(float aspect) { return float(double(aspect) / (16.0 / 9.0)); }

const unsigned char* tarnTitlePicture(std::size_t* size) {
    *size = tarn_resource_title_bmp_size;
    return tarn_resource_title_bmp;
}

PlatformDialogTemplate tarnSetupDialogTemplate() {
    PlatformDialogTemplate t;
    t.description = reinterpret_cast<const char*>(tarn_resource_setup_dialog_ui);
    t.descriptionSize = tarn_resource_setup_dialog_ui_size;
    t.windowId = "setup-dialog";
    t.pictureAreaId = "title-picture";
    t.defaultId = "1001";
    t.styleSheet = reinterpret_cast<const char*>(tarn_resource_setup_dialog_css);
    t.styleSheetSize = tarn_resource_setup_dialog_css_size;
    return t;
}

// Each failure below is fatal; when FUCK_TARN makes the report return, the
// dialog goes on with what it has, and the calls that follow a failed one
// fail in turn and report their own numbers.

static void paintTitle(PlatformDialog* dialog) {
    std::size_t size = 0;
    const unsigned char* bytes = tarnTitlePicture(&size);
    PlatformPicture* picture = platformLoadPicture(bytes, size);
    if (!picture) fatalError("Error 1299");
    int width = 0, height = 0;
    if (!platformPictureSize(picture, &width, &height)) fatalError("Error 8162");
    if (!platformDrawDialogPicture(dialog, picture, kTitleX, kTitleY)) fatalError("Error 1712");
    platformFreePicture(picture);
}

static void fillModes(PlatformDialog* dialog) {
    PlatformDialogItem* list = platformDialogItem(dialog, IDC_MODES);
    if (!list) fatalError("Error 7251");
    bool anySize = std::getenv("FUCK_TARN") != nullptr;

    int accepted = 0;
    bool presetFound = false;
    PlatformDisplayMode mode;
    for (int n = 0; platformGetDisplayMode(n, &mode); n++) {
        if (!tarnSetupModeAccepted(mode, anySize)) continue;
        char text[128];
        tarnSetupModeText(mode, text, sizeof text);
        int line = platformListAdd(list, text);
        if (line < 0) fatalError("Error 5127");
        if (!platformListSetData(list, line, n)) fatalError("Error 1189");
        if (accepted == 0 && !platformListSelect(list, line)) fatalError("Error 8812");
        // The preset's mode, when listed, replaces the first line's selection.
        if (!presetFound && tarnSetupModeMatches(mode, SetupDialogPreset)) {
            presetFound = true;
            if (accepted > 0 && !platformListSelect(list, line)) fatalError("Error 8812");
        }
        accepted++;
    }
    if (accepted == 0) fatalError("Could not find any suitable display modes");
}

static void fillAspects(PlatformDialog* dialog) {
    // Numbers for the failures of each line: add, set data, select.
    static const char* const kFailures[kSetupAspectCount][3] = {
        {"Error 7989", "Error 7619", "Error 1231"},
        {"Error 8661", "Error 6561", nullptr},
        {"Error 8491", "Error 9914", nullptr},
    };
    PlatformDialogItem* list = platformDialogItem(dialog, IDC_ASPECTS);
    if (!list) fatalError("Error 6109");
    int lines[kSetupAspectCount];
    for (int i = 0; i < kSetupAspectCount; i++) {
        int line = platformListAdd(list, kSetupAspects[i].text);
        lines[i] = line;
        if (line < 0) fatalError(kFailures[i][0]);
        if (!platformListSetData(list, line, kSetupAspects[i].data)) fatalError(kFailures[i][1]);
        if (i == 0 && !platformListSelect(list, line)) fatalError(kFailures[i][2]);
    }
    // Another preset aspect is selected once its line exists; a failure has
    // the number of the first line's selection, the only one there was.
    int preset = SetupDialogPreset.aspectIndex;
    if (preset > 0 && preset < kSetupAspectCount && !platformListSelect(list, lines[preset])) fatalError("Error 1231");
}

static void initDialog(PlatformDialog* dialog) {
    platformSetChecked(platformDialogItem(dialog, IDC_FULLSCREEN), SetupDialogPreset.fullscreen != 0);
    platformSetChecked(platformDialogItem(dialog, IDC_LOOP), SetupDialogPreset.loop != 0);
    platformSetChecked(platformDialogItem(dialog, IDC_ANTIALIAS), SetupDialogPreset.antiAlias != 0);
    fillModes(dialog);
    fillAspects(dialog);
}

// The selected line's data of a list, or -1 (the value a failed read gives).
static std::intptr_t selectedData(PlatformDialog* dialog, int id, const char* notFound, const char* noSelection,
                                  const char* noData) {
    PlatformDialogItem* list = platformDialogItem(dialog, id);
    if (!list) fatalError(notFound);
    int line = platformListSelection(list);
    if (line < 0) fatalError(noSelection);
    std::intptr_t data = -1;
    if (!platformListData(list, line, &data)) {
        fatalError(noData);
        data = -1;
    }
    return data;
}

static void storeChoices(PlatformDialog* dialog) {
    DemoConfig.fullscreen = platformIsChecked(platformDialogItem(dialog, IDC_FULLSCREEN)) ? 1 : 0;
    DemoConfig.loop = platformIsChecked(platformDialogItem(dialog, IDC_LOOP)) ? 1 : 0;
    DemoConfig.antiAlias = platformIsChecked(platformDialogItem(dialog, IDC_ANTIALIAS)) ? 1 : 0;

    std::intptr_t mode = selectedData(dialog, IDC_MODES, "Error 9456", "Error 7678", "Error 3256");
    DemoConfig.modeIndex = int32_t(mode);
    DemoConfig.windowWidth = 0;   // the dialog offers display modes only
    DemoConfig.windowHeight = 0;

    std::intptr_t aspectData = selectedData(dialog, IDC_ASPECTS, "Error 4589", "Error 9822", "Error 6123");
    float aspect = DemoConfig.aspect;
    if (tarnSetupAspect(aspectData, &aspect))
        DemoConfig.aspect = aspect;
    else
        fatalError("Error 9218");   // the aspect keeps its previous value
    DemoConfig.aspectFactor = tarnSetupAspectFactor(DemoConfig.aspect);
}

void tarnSetupDialogProc(PlatformDialog* dialog, PlatformDialogEvent event, int id) {
    switch (event) {
        case DIALOG_INIT: initDialog(dialog); break;
        case DIALOG_PAINT: paintTitle(dialog); break;
        case DIALOG_COMMAND:
            if (id == IDC_RUN) {
                storeChoices(dialog);
                platformEndDialog(dialog, SETUP_IDOK);
            } else if (id == IDC_EXIT) {
                platformEndDialog(dialog, 0);
            }
            // Any other command, Escape's cancel included, leaves the dialog open.
            break;
        case DIALOG_DESTROY: platformEndDialog(dialog, 0); break;
    }
}

int tarnRunSetupDialog() {
    const char* reason = "unknown reason";
    int result = platformRunDialog(tarnSetupDialogTemplate(), tarnSetupDialogProc, &reason);
    if (result == DIALOG_NOT_SHOWN) {
        fatalErrorf("The set-up dialog cannot be shown: %s", reason);
        return 0;
    }
    return result;
}
