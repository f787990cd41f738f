#pragma once

#include "clipboard/clipboard_watch.h"
#include "core/background_work.h"

typedef struct _GtkClipboard GtkClipboard;

namespace quorvel {

// The CLIPBOARD of the default display through GTK: "owner-change" (XFixes on X11) starts a read of
// the offered targets and, alongside, of the text; then of the password manager's hint when offered,
// or of the PNG image when no text is. A private offer is reported without its text. Main loop only.
class GtkClipboardWatch : public ClipboardWatch {
 public:
  GtkClipboardWatch();
  ~GtkClipboardWatch() override;
  GtkClipboardWatch(const GtkClipboardWatch&) = delete;
  GtkClipboardWatch& operator=(const GtkClipboardWatch&) = delete;

  void start(Arrived arrived) override;

  // The PNG target image copies are offered and read as.
  static constexpr char pngTarget[] = "image/png";
  static constexpr char passwordManagerHintTarget[] = "x-kde-passwordManagerHint";

 private:
  static void ownerChanged(GtkClipboard* clipboard, void* event, void* data);
  void readOffer();

  GtkClipboard* clipboard_;
  unsigned long handler_ = 0;
  Arrived arrived_;
  LifetimeGuard guard_;
};

}  // namespace quorvel
