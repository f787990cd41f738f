#pragma once

#include <memory>

#include "clipboard/clipboard_watch.h"
#include "clipboard/gtk/clipboard_reader_x11.h"
#include "core/background_work.h"
#include "core/scheduler.h"

typedef struct _GtkClipboard GtkClipboard;

namespace quorvel {

// The CLIPBOARD of the default display. On X11 the reader on its own connection reads each owner's
// targets, hint and UTF-8 text, and GTK only the other contents (the PNG image, older text types).
// Elsewhere GTK's "owner-change" starts a read of the offered targets and, alongside, of the text; then of
// the password manager's hint when offered, or of the PNG image when no text is. A private offer is
// reported without its text. Main loop only.
class GtkClipboardWatch : public ClipboardWatch {
 public:
  explicit GtkClipboardWatch(Scheduler& scheduler);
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
  // An offer from the X11 reader: complete, or still to have its contents read.
  void offerRead(ClipboardOffer offer, bool complete);

  Scheduler& scheduler_;
  GtkClipboard* clipboard_;
  std::unique_ptr<X11ClipboardReader> reader_;
  unsigned long handler_ = 0;
  Arrived arrived_;
  LifetimeGuard guard_;
};

}  // namespace quorvel
