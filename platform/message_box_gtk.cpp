// Message boxes over GTK 3: an icon, the text and an OK button in a modal
// window above every other (a full-screen show's window too), shown until
// OK, Enter, Escape or the window manager's close.
#include <gtk/gtk.h>

#include "platform/gtk_start.h"
#include "platform/message_box_internal.h"

bool gtkMessageBox(const char* text, const char* title, PlatformIcon icon) {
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
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    // Let the box really leave the screen before the caller goes on (a fatal
    // error ends the process right after it).
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    gdk_display_sync(gdk_display_get_default());
    return true;
}
