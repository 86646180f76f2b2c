// Message boxes on the real X server, looked at from inside the program:
// each report shows a GTK box captioned as asked, with its text and the icon
// of its kind, modal, and it is gone once OK is pressed; the text reaches
// standard error as well. The test server has none of the X core fonts that
// SDL's own box needs, so a box that is not GTK's never shows here.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/display.h"
#include "platform/message_box.h"
#include "platform/message_box_backend.h"
#include "platform/window.h"

namespace {

struct SeenBox {
    bool seen = false;
    bool modal = false;
    bool mapped = false;
    std::string title;
    std::string text;
    std::string iconName;
    bool iconInTheme = false;
    bool pressedOk = false;
    int polls = 0;
};

void collect(GtkWidget* widget, SeenBox* box, bool inButton) {
    if (GTK_IS_IMAGE(widget) && !inButton) {
        const char* name = nullptr;
        gtk_image_get_icon_name(GTK_IMAGE(widget), &name, nullptr);
        if (name) {
            box->iconName = name;
            GtkIconInfo* info = gtk_icon_theme_lookup_icon(gtk_icon_theme_get_default(), name, 48,
                                                           GTK_ICON_LOOKUP_GENERIC_FALLBACK);
            box->iconInTheme = info != nullptr;
            if (info) g_object_unref(info);
        }
    }
    if (GTK_IS_LABEL(widget) && !inButton) box->text += gtk_label_get_text(GTK_LABEL(widget));
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* node = children; node; node = node->next)
            collect(GTK_WIDGET(node->data), box, inButton || GTK_IS_BUTTON(widget));
        g_list_free(children);
    }
}

GtkButton* findButton(GtkWidget* widget, const char* label) {
    if (GTK_IS_BUTTON(widget)) {
        const char* text = gtk_button_get_label(GTK_BUTTON(widget));
        if (text && std::string(text) == label) return GTK_BUTTON(widget);
    }
    GtkButton* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* node = children; node && !found; node = node->next)
            found = findButton(GTK_WIDGET(node->data), label);
        g_list_free(children);
    }
    return found;
}

GtkWindow* shownBox(const char* title) {
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node; node = node->next) {
        GtkWindow* window = GTK_WINDOW(node->data);
        const char* caption = gtk_window_get_title(window);
        if (caption && std::string(caption) == title && gtk_widget_get_mapped(GTK_WIDGET(window))) found = window;
    }
    g_list_free(windows);
    return found;
}

// Runs inside the box's own loop: once the box is on the screen, note what
// it shows and press its OK button. Gives up after two minutes.
gboolean lookAtTheBox(gpointer data) {
    auto* box = static_cast<SeenBox*>(data);
    GtkWindow* window = shownBox("TARN");
    if (!window) return ++box->polls < 2400 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    box->seen = true;
    box->title = gtk_window_get_title(window);
    box->modal = gtk_window_get_modal(window);
    box->mapped = gtk_widget_get_mapped(GTK_WIDGET(window));
    collect(GTK_WIDGET(window), box, false);
    if (GtkButton* ok = findButton(GTK_WIDGET(window), "_OK")) {
        box->pressedOk = true;
        gtk_button_clicked(ok);
    }
    return G_SOURCE_REMOVE;
}

}  // namespace

TEST(MessageBox, EachKindShowsAGtkBoxWithItsIconAndTextUntilOk) {
    platformUseMessageBoxBackend(nullptr);
    PlatformDisplayMode current;
    ASSERT_TRUE(platformGetDisplayMode(-1, &current)) << "the window system starts";
    ASSERT_STREQ(platformVideoDriver(), "x11");
    struct Case {
        PlatformIcon icon;
        const char* text;
        const char* iconName;
        const char* stderrLine;
    } cases[] = {
        {ICON_ERROR, "error opening file: data/stars4.jpg", "dialog-error",
         "TARN error: error opening file: data/stars4.jpg\n"},
        {ICON_WARNING, "Error restoring display mode: DISP_CHANGE_BADMODE", "dialog-warning",
         "TARN warning: Error restoring display mode: DISP_CHANGE_BADMODE\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SeenBox box;
        guint source = g_timeout_add(50, lookAtTheBox, &box);
        testing::internal::CaptureStderr();
        platformMessageBox(c.text, "TARN", c.icon);
        std::string said = testing::internal::GetCapturedStderr();
        if (!box.seen && box.polls < 2400) g_source_remove(source);
        EXPECT_EQ(said, c.stderrLine);
        ASSERT_TRUE(box.seen) << "no box window showed";
        EXPECT_EQ(box.title, "TARN");
        EXPECT_TRUE(box.modal);
        EXPECT_TRUE(box.mapped);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.iconName, c.iconName);
        EXPECT_TRUE(box.iconInTheme) << "the icon theme has no " << c.iconName;
        EXPECT_TRUE(box.pressedOk) << "the box has no OK button";
        EXPECT_EQ(shownBox("TARN"), nullptr) << "the box is gone after OK";
    }
}
