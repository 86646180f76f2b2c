#include "platform/gtk_start.h"

#include <gtk/gtk.h>

bool platformGtkReady() {
    static int state = 0;   // 0 not tried, 1 ready, -1 failed
    if (state == 0) {
        // GTK would otherwise switch the C locale to the user's, and every
        // number printed or parsed afterwards would follow it.
        gtk_disable_setlocale();
        state = gtk_init_check(nullptr, nullptr) ? 1 : -1;
    }
    return state > 0;
}
