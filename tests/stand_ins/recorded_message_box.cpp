#include "stand_ins/recorded_message_box.h"

#include "platform/message_box_backend.h"

static std::vector<RecordedReport> reports;

std::vector<RecordedReport>& recordedReports() { return reports; }

static int recordReport(const char* text, const char* /*title*/, PlatformIcon icon) {
    reports.push_back({text, icon});
    return 0;
}

void recordReports() { platformUseMessageBoxBackend(recordReport); }
