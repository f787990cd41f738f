#pragma once

#include <functional>
#include <string>

#include "bridge/page_message.h"
#include "bridge/page_reply.h"
#include "bridge/page_target.h"
#include "core/glib_ptr.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace quorvel {

// One web view and the WebKit rules its page bridge relies on: a reply-capable handler that only an
// isolated script world can reach, a stamping script in every frame of that world, a shim in the page's
// world that keeps `window.webkit.messageHandlers.<name>.postMessage(body)` working, replies built in
// the incoming value's context, fire-and-forget scripts and a navigation allow-list. Main thread only.
class PageViewHost : public PageTarget {
 public:
  using MessageHandler = std::function<void(const PageMessage&, PageReply)>;
  // True for an address the view may load (its own frames included).
  using NavigationPolicy = std::function<bool(const std::string& address)>;

  // An empty handler name registers no handler. The view is created here and owned by the host; given
  // another host of the same context, it runs in that host's web process instead of a new one.
  PageViewHost(WebKitWebContext* context, std::string handlerName, MessageHandler handler,
               NavigationPolicy mayLoad, const PageViewHost* sharesProcessWith = nullptr);
  ~PageViewHost() override;
  PageViewHost(const PageViewHost&) = delete;
  PageViewHost& operator=(const PageViewHost&) = delete;

  GtkWidget* widget() const;
  // The identity the bridge compares with `PageMessage::view`.
  const void* view() const override { return view_.get(); }

  // A script of the page's own world, run at document start in the main frame of every later load.
  void addDocumentStartScript(const std::string& source);
  // Runs after each load of the main frame has finished.
  void setLoadFinished(std::function<void()> finished) { loadFinished_ = std::move(finished); }

  // Loads markup with no base address: the document's address is "about:blank".
  void loadHtml(const std::string& html);
  // Loads a page by its address (a file page keeps its own address).
  void loadAddress(const std::string& address);
  // Runs a script in the page's world without waiting for it.
  void runScript(const std::string& script) override;

 private:
  static int onMessage(void* manager, void* value, void* reply, void* self);
  static int onDecidePolicy(WebKitWebView* view, void* decision, int type, void* self);
  static void onLoadChanged(WebKitWebView* view, int event, void* self);

  std::string handlerName_;
  MessageHandler handler_;
  NavigationPolicy mayLoad_;
  std::function<void()> loadFinished_;
  GObjectPtr<WebKitWebView> view_;
};

}  // namespace quorvel
