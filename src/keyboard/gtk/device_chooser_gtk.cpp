#include "keyboard/gtk/device_chooser_gtk.h"

#include <gtk/gtk.h>

namespace quorvel {

void showDeviceChoice(GtkWindow* parent, const DeviceChoice& choice,
                      std::function<void(std::optional<std::size_t>)> done) {
  GtkWidget* dialog = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", choice.title.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), choice.title.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", choice.text.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), "Cancel", GTK_RESPONSE_CANCEL);
  // Device buttons answer with their index + 1; GTK's own responses are negative.
  for (std::size_t i = 0; i < choice.buttons.size(); ++i)
    gtk_dialog_add_button(GTK_DIALOG(dialog), choice.buttons[i].c_str(), static_cast<gint>(i + 1));
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);

  auto* pending = new std::function<void(std::optional<std::size_t>)>(std::move(done));
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* shown, gint response, gpointer data) {
                     auto* finish = static_cast<std::function<void(std::optional<std::size_t>)>*>(data);
                     std::optional<std::size_t> chosen;
                     if (response > 0) chosen = static_cast<std::size_t>(response - 1);
                     g_signal_handlers_disconnect_by_data(shown, data);
                     gtk_widget_destroy(GTK_WIDGET(shown));
                     (*finish)(chosen);
                     delete finish;
                   }),
                   pending);
  // Destroyed without a response (its parent went away): the page still gets its one answer.
  g_signal_connect(dialog, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* finish = static_cast<std::function<void(std::optional<std::size_t>)>*>(data);
                     (*finish)(std::nullopt);
                     delete finish;
                   }),
                   pending);
  gtk_widget_show(dialog);
}

}  // namespace quorvel
