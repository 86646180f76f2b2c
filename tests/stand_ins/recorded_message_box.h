#pragma once
// The stand-in message box: every report (fatal or warning) a test provokes
// is recorded instead of shown, so it can be checked without anyone there to
// close a box; the text still goes to standard error.
#include <string>
#include <vector>

#include "platform/message_box.h"

struct RecordedReport {
    std::string text;
    PlatformIcon icon;
};
std::vector<RecordedReport>& recordedReports();
void recordReports();   // put the recorder behind the boxes (openTestGlContext does it)
