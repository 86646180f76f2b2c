// Dialogs over GTK 3: the window comes from a GtkBuilder description, its
// controls are found by their ids, and a nested main loop keeps it modal
// until the dialog procedure ends it.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dialog_internal.h"
#include "platform/gtk_start.h"

// Columns of a list's store: the line's text and the caller's number.
enum { LIST_TEXT_COLUMN = 0, LIST_DATA_COLUMN = 1 };

// What a dialog's window is on the GTK side (PlatformDialog::window).
struct GtkDialogWindow {
    GtkBuilder* builder = nullptr;
    bool windowGone = false;    // destroyed from outside the dialog
    bool painting = false;      // inside DIALOG_PAINT
    cairo_t* painter = nullptr; // only during DIALOG_PAINT
};

static GtkDialogWindow* gtkWindowOf(PlatformDialog* dialog) { return static_cast<GtkDialogWindow*>(dialog->window); }

// Stops a dialog before any GTK object is made; reason may be null, and is written only on
// failure.
static bool gtkReady(const char** reason) {
    if (platformGtkReady()) return true;
    if (reason) *reason = "no window system for the dialog";
    return false;
}

// Events reach the dialog procedure through here, and once the dialog has ended they are dropped.
// A click still in the queue, or a window destroyed after the end, therefore cannot call the
// procedure again.
static void send(PlatformDialog* dialog, PlatformDialogEvent event, int id) {
    if (!dialog->ended) dialog->proc(dialog, event, id);
}

// Turns a builder name into a control number, or -1 when the name is not wholly a number from 0
// up: "12" gives 12, while "12a" leaves strtol's end at the "a" and "-3" fails the sign test, so
// both give -1.
static int numericId(GObject* object) {
    if (!GTK_IS_BUILDABLE(object)) return -1;
    const char* name = gtk_buildable_get_name(GTK_BUILDABLE(object));
    if (!name || !*name) return -1;
    char* end = nullptr;
    long id = std::strtol(name, &end, 10);
    return *end == '\0' && id >= 0 ? int(id) : -1;
}

static void onClicked(GtkButton* button, gpointer data) {
    send(static_cast<PlatformDialog*>(data), DIALOG_COMMAND, numericId(G_OBJECT(button)));
}

static gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* dialog = static_cast<PlatformDialog*>(data);
    GtkDialogWindow* window = gtkWindowOf(dialog);
    window->painter = cr;
    window->painting = true;
    send(dialog, DIALOG_PAINT, 0);
    window->painting = false;
    window->painter = nullptr;
    return FALSE;
}

struct KeyContext {
    PlatformDialog* dialog;
    GtkWidget* defaultButton;
};

// Enter presses the default button wherever the focus is, except on another
// push button, which Enter presses itself. Escape sends the cancel command,
// which the dialog procedure may ignore.
static gboolean onKeyPress(GtkWidget* window, GdkEventKey* event, gpointer data) {
    auto* keys = static_cast<KeyContext*>(data);
    switch (event->keyval) {
        case GDK_KEY_Escape:
            send(keys->dialog, DIALOG_COMMAND, DIALOG_ID_CANCEL);
            return TRUE;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter: {
            GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
            // Check boxes and radio buttons are toggle buttons, so Enter on them still goes to the
            // default button. FALSE hands the key on to GTK, which lets the focused push button
            // act on it.
            if (focus && GTK_IS_BUTTON(focus) && !GTK_IS_TOGGLE_BUTTON(focus)) return FALSE;
            // Without a default button Enter is still swallowed by the TRUE below.
            if (keys->defaultButton) gtk_widget_activate(keys->defaultButton);
            return TRUE;
        }
        default: return FALSE;
    }
}

static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
    send(static_cast<PlatformDialog*>(data), DIALOG_COMMAND, DIALOG_ID_CANCEL);
    return TRUE;   // the window stays; only the dialog procedure closes it
}

static void onDestroy(GtkWidget*, gpointer data) {
    auto* dialog = static_cast<PlatformDialog*>(data);
    gtkWindowOf(dialog)->windowGone = true;
    send(dialog, DIALOG_DESTROY, 0);
    // A window that is gone cannot be ended by anything else.
    platformEndDialog(dialog, 0);
}

static void applyStyleSheet(GtkWidget* window, const PlatformDialogTemplate& t) {
    if (!t.styleSheet || t.styleSheetSize == 0) return;
    // A provider added to a single widget's style context would not reach its children, so the
    // sheet is attached to the window's screen. The screen holds its own reference, which is why
    // ours can be dropped below.
    GtkCssProvider* css = gtk_css_provider_new();
    if (gtk_css_provider_load_from_data(css, t.styleSheet, gssize(t.styleSheetSize), nullptr))
        gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window), GTK_STYLE_PROVIDER(css),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

static int gtkRunDialog(PlatformDialog* dialog, const PlatformDialogTemplate& t, const char** reason) {
    if (!gtkReady(reason)) return DIALOG_NOT_SHOWN;
    GtkBuilder* builder = gtk_builder_new();
    GError* error = nullptr;
    if (!t.description || !gtk_builder_add_from_string(builder, t.description, gsize(t.descriptionSize), &error)) {
        static char text[256];
        std::snprintf(text, sizeof text, "broken dialog description: %s", error ? error->message : "none");
        if (error) g_error_free(error);
        if (reason) *reason = text;
        g_object_unref(builder);
        return DIALOG_NOT_SHOWN;
    }
    GObject* windowObject = t.windowId ? gtk_builder_get_object(builder, t.windowId) : nullptr;
    if (!windowObject || !GTK_IS_WINDOW(windowObject)) {
        if (reason) *reason = "the dialog description has no window";
        g_object_unref(builder);
        return DIALOG_NOT_SHOWN;
    }
    GtkWidget* window = GTK_WIDGET(windowObject);

    GtkDialogWindow record;
    record.builder = builder;
    dialog->window = &record;

    GSList* objects = gtk_builder_get_objects(builder);
    for (GSList* node = objects; node; node = node->next) {
        GObject* object = G_OBJECT(node->data);
        if (GTK_IS_BUTTON(object) && numericId(object) >= 0)
            g_signal_connect(object, "clicked", G_CALLBACK(onClicked), dialog);
    }
    g_slist_free(objects);
    if (t.pictureAreaId) {
        GObject* area = gtk_builder_get_object(builder, t.pictureAreaId);
        if (area && GTK_IS_WIDGET(area)) g_signal_connect(area, "draw", G_CALLBACK(onDraw), dialog);
    }
    KeyContext keys{dialog, nullptr};
    if (t.defaultId) {
        GObject* button = gtk_builder_get_object(builder, t.defaultId);
        if (button && GTK_IS_WIDGET(button)) keys.defaultButton = GTK_WIDGET(button);
    }
    g_signal_connect(window, "key-press-event", G_CALLBACK(onKeyPress), &keys);
    g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), dialog);
    gulong destroyHandler = g_signal_connect(window, "destroy", G_CALLBACK(onDestroy), dialog);

    // Modal above everything, without a close box and out of the task bar.
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
    gtk_window_set_deletable(GTK_WINDOW(window), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    applyStyleSheet(window, t);

    send(dialog, DIALOG_INIT, 0);
    if (!dialog->ended) {
        gtk_widget_show_all(window);
        if (keys.defaultButton) gtk_widget_grab_default(keys.defaultButton);
        gtk_window_present(GTK_WINDOW(window));
        while (!dialog->ended) gtk_main_iteration_do(TRUE);
    }
    // The result is taken before the window goes, so the destroy event
    // cannot overwrite it.
    int result = dialog->result;
    if (!record.windowGone) {
        g_signal_handler_disconnect(window, destroyHandler);
        gtk_widget_destroy(window);
    }
    g_object_unref(builder);
    // Let the window really leave the screen before anything else opens.
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    gdk_display_sync(gdk_display_get_default());
    dialog->window = nullptr;
    return result;
}

// ---- controls: each is the widget of its id in the description

static void* gtkFindControl(PlatformDialog* dialog, int id) {
    GtkDialogWindow* window = gtkWindowOf(dialog);
    if (!window) return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "%d", id);
    GObject* object = gtk_builder_get_object(window->builder, name);
    return object && GTK_IS_WIDGET(object) ? object : nullptr;
}

static GtkToggleButton* toggle(void* control) {
    return GTK_IS_TOGGLE_BUTTON(control) ? GTK_TOGGLE_BUTTON(control) : nullptr;
}

static bool gtkSetChecked(void* control, bool checked) {
    GtkToggleButton* button = toggle(control);
    if (!button) return false;
    gtk_toggle_button_set_active(button, checked);
    return true;
}

static bool gtkIsChecked(void* control) {
    GtkToggleButton* button = toggle(control);
    return button && gtk_toggle_button_get_active(button);
}

// A list is a tree view over a list store whose first two columns are the
// text and the data.
static GtkListStore* listStore(void* control) {
    if (!GTK_IS_TREE_VIEW(control)) return nullptr;
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(control));
    if (!model || !GTK_IS_LIST_STORE(model) || gtk_tree_model_get_n_columns(model) < 2) return nullptr;
    if (gtk_tree_model_get_column_type(model, LIST_TEXT_COLUMN) != G_TYPE_STRING ||
        gtk_tree_model_get_column_type(model, LIST_DATA_COLUMN) != G_TYPE_INT64)
        return nullptr;
    return GTK_LIST_STORE(model);
}

// Finds a top-level row by number. An index past the end makes GTK return false, but a negative
// one has to be refused beforehand. The iterator may be used only after true.
static bool listLine(GtkListStore* store, int index, GtkTreeIter* iter) {
    return index >= 0 && gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(store), iter, nullptr, index);
}

static int gtkListAdd(void* control, const char* text) {
    GtkListStore* store = listStore(control);
    if (!store) return -1;
    GtkTreeIter iter;
    gtk_list_store_insert_with_values(store, &iter, -1, LIST_TEXT_COLUMN, text, LIST_DATA_COLUMN, gint64(0), -1);
    return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store), nullptr) - 1;
}

static bool gtkListSetData(void* control, int index, std::intptr_t data) {
    GtkListStore* store = listStore(control);
    GtkTreeIter iter;
    if (!store || !listLine(store, index, &iter)) return false;
    gtk_list_store_set(store, &iter, LIST_DATA_COLUMN, gint64(data), -1);
    return true;
}

static bool gtkListSelect(void* control, int index) {
    GtkListStore* store = listStore(control);
    GtkTreeIter iter;
    if (!store || !listLine(store, index, &iter)) return false;
    // The cursor follows the selection, so the arrow keys start from it.
    GtkTreePath* path = gtk_tree_path_new_from_indices(index, -1);
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(control), path, nullptr, FALSE);
    // And the line is scrolled into view, also when the list is not shown yet.
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(control), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
    return true;
}

static int gtkListSelection(void* control) {
    if (!listStore(control)) return -1;
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(control));
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(selection, &model, &iter)) return -1;
    GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
    int index = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    return index;
}

static bool gtkListData(void* control, int index, std::intptr_t* data) {
    GtkListStore* store = listStore(control);
    GtkTreeIter iter;
    if (!store || !listLine(store, index, &iter)) return false;
    gint64 value = 0;
    gtk_tree_model_get(GTK_TREE_MODEL(store), &iter, LIST_DATA_COLUMN, &value, -1);
    *data = std::intptr_t(value);
    return true;
}

// ---- pictures

static bool gtkLoadPicture(const unsigned char* bytes, std::size_t size, PlatformPicture* picture) {
    if (!bytes || size == 0) return false;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("bmp", nullptr);
    if (!loader) return false;
    bool written = gdk_pixbuf_loader_write(loader, bytes, size, nullptr);
    bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (pixbuf) g_object_ref(pixbuf);
    g_object_unref(loader);
    if (!pixbuf) return false;
    picture->image = pixbuf;
    picture->width = gdk_pixbuf_get_width(pixbuf);
    picture->height = gdk_pixbuf_get_height(pixbuf);
    return true;
}

static bool gtkDrawPicture(PlatformDialog* dialog, PlatformPicture* picture, int x, int y) {
    GtkDialogWindow* window = gtkWindowOf(dialog);
    if (!window || !window->painting || !window->painter || !picture->image) return false;
    cairo_t* cr = window->painter;
    cairo_save(cr);
    gdk_cairo_set_source_pixbuf(cr, static_cast<GdkPixbuf*>(picture->image), x, y);
    cairo_rectangle(cr, x, y, picture->width, picture->height);
    cairo_fill(cr);
    cairo_restore(cr);
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

static void gtkFreeImage(void* image) { g_object_unref(static_cast<GdkPixbuf*>(image)); }

const PlatformDialogBackend kSystemDialog = {
    gtkRunDialog, gtkFindControl, gtkSetChecked,  gtkIsChecked,   gtkListAdd,     gtkListSetData,
    gtkListSelect, gtkListSelection, gtkListData, gtkLoadPicture, gtkDrawPicture, gtkFreeImage,
};
