// Message boxes over GTK 3: an icon, the text and an OK button in a modal
// window above every other (a full-screen show's window too), shown until
// OK, Enter, Escape or the window manager's close, or until SIGINT or
// SIGTERM, which would otherwise wait behind the box's loop until OK.
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

#include "platform/gtk_start.h"
#include "platform/message_box_internal.h"

namespace {

// SIGINT and SIGTERM watched by the box's loop for as long as it is shown.
// GLib's signal source replaces the process's handler and leaves the default
// one behind when removed, so each handler is put back as it was.
struct SignalWatch {
    GtkDialog* box = nullptr;
    int received = 0;
    static constexpr int kCount = 2;
    int numbers[kCount] = {SIGINT, SIGTERM};
    guint sources[kCount] = {};
    struct sigaction saved[kCount] = {};
    bool watched[kCount] = {};
};

struct SignalSource {
    SignalWatch* watch;
    int number;
};

gboolean onSignal(gpointer data) {
    auto* source = static_cast<SignalSource*>(data);
    if (!source->watch->received) source->watch->received = source->number;
    gtk_dialog_response(source->watch->box, GTK_RESPONSE_NONE);
    return G_SOURCE_CONTINUE;   // removed with the others after the box
}

void watchSignals(SignalWatch* watch, SignalSource* sources) {
    for (int i = 0; i < SignalWatch::kCount; i++) {
        sigaction(watch->numbers[i], nullptr, &watch->saved[i]);
        // An ignored signal stays ignored (a background job, nohup).
        if (watch->saved[i].sa_handler == SIG_IGN) continue;
        sources[i] = {watch, watch->numbers[i]};
        watch->sources[i] = g_unix_signal_add(watch->numbers[i], onSignal, &sources[i]);
        watch->watched[i] = true;
    }
}

void unwatchSignals(SignalWatch* watch) {
    for (int i = 0; i < SignalWatch::kCount; i++) {
        if (!watch->watched[i]) continue;
        g_source_remove(watch->sources[i]);
        sigaction(watch->numbers[i], &watch->saved[i], nullptr);
    }
}

}  // namespace

bool gtkMessageBox(const char* text, const char* title, PlatformIcon icon, int* signalNumber) {
    *signalNumber = 0;
    if (!platformGtkReady()) return false;
    GtkWidget* box = gtk_dialog_new_with_buttons(title, nullptr, GTK_DIALOG_MODAL, "_OK", GTK_RESPONSE_OK, nullptr);
    GtkWindow* window = GTK_WINDOW(box);
    gtk_window_set_keep_above(window, TRUE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(window, FALSE);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(row), 12);
    const char* iconName = icon == ICON_ERROR ? "dialog-error" : "dialog-warning";
    GtkWidget* image = gtk_image_new_from_icon_name(iconName, GTK_ICON_SIZE_DIALOG);
    gtk_widget_set_valign(image, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
    // The text as it is (no markup), wrapped at a readable width.
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(box))), row);

    // Enter presses OK wherever the focus is.
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    gtk_widget_show_all(box);
    if (ok) gtk_widget_grab_focus(ok);
    gtk_window_present(window);
    SignalWatch watch;
    watch.box = GTK_DIALOG(box);
    SignalSource sources[SignalWatch::kCount];
    watchSignals(&watch, sources);
    gtk_dialog_run(GTK_DIALOG(box));
    unwatchSignals(&watch);
    *signalNumber = watch.received;
    gtk_widget_destroy(box);
    // Let the box really leave the screen before the caller goes on (a fatal
    // error ends the process right after it).
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    gdk_display_sync(gdk_display_get_default());
    return true;
}
