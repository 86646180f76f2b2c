// A fixture for the Windows display's restore: makes W x H the primary
// display's registry mode (what a change with no mode returns to) without
// changing the mode it shows, as a program that stored a mode for later
// leaves it. Prints both modes; exit 0 once the registry holds W x H and the
// shown mode is unchanged.
//   set_registry_mode.exe W H
#include <windows.h>

#include <cstdio>
#include <cstdlib>

static bool readMode(DWORD which, DEVMODEW* mode) {
    *mode = DEVMODEW{};
    mode->dmSize = sizeof *mode;
    return EnumDisplaySettingsW(nullptr, which, mode) != 0;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: set_registry_mode W H\n");
        return 2;
    }
    DEVMODEW before, mode;
    if (!readMode(ENUM_CURRENT_SETTINGS, &before)) return 1;
    mode = before;
    mode.dmPelsWidth = DWORD(std::atoi(argv[1]));
    mode.dmPelsHeight = DWORD(std::atoi(argv[2]));
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    LONG result = ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_UPDATEREGISTRY | CDS_NORESET, nullptr);
    DEVMODEW stored, shown;
    if (!readMode(ENUM_REGISTRY_SETTINGS, &stored) || !readMode(ENUM_CURRENT_SETTINGS, &shown)) return 1;
    std::printf("result %ld registry %lux%lu shown %lux%lu\n", result, stored.dmPelsWidth, stored.dmPelsHeight,
                shown.dmPelsWidth, shown.dmPelsHeight);
    bool ok = result == DISP_CHANGE_SUCCESSFUL && stored.dmPelsWidth == mode.dmPelsWidth &&
              stored.dmPelsHeight == mode.dmPelsHeight && shown.dmPelsWidth == before.dmPelsWidth &&
              shown.dmPelsHeight == before.dmPelsHeight;
    return ok ? 0 : 1;
}
