#include "bridge/gtk/page_view_host.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/glib_ptr.h"
#include "core/log.h"

namespace quorvel {
namespace {

// Script messages carry no frame information. The handler lives in this world only; the world's
// script in each frame stamps what it forwards with facts the page cannot forge for another frame.
constexpr char bridgeWorld[] = "quorvel-bridge";
// The two worlds of one frame talk through synchronous window events carrying JSON text (text crosses
// worlds unchanged), so a reply reaches the page in the same task as it reaches the frame: events the
// native side runs afterwards cannot overtake it.
constexpr std::string_view requestEvent = "quorvel-bridge-request";
constexpr std::string_view replyEvent = "quorvel-bridge-reply";

std::string jsString(std::string_view text) { return nlohmann::json(text).dump(); }

std::string stampingScript(const std::string& handler) {
  return R"JS((() => {
  const handler = window.webkit.messageHandlers[)JS" + jsString(handler) + R"JS(];
  const answer = (id, fields) => window.dispatchEvent(new CustomEvent()JS" + jsString(replyEvent) + R"JS(,
    {detail: JSON.stringify(Object.assign({id}, fields))}));
  window.addEventListener()JS" + jsString(requestEvent) + R"JS(, (event) => {
    if (typeof event.detail !== 'string') return;
    const request = JSON.parse(event.detail);
    handler.postMessage({body: request.body, mainFrame: window === window.top, address: String(location.href)})
      .then((result) => answer(request.id, {result}),
            (error) => answer(request.id, {error: String(error && error.message !== undefined ? error.message : error)}));
  });
})();)JS";
}

std::string pageShim(const std::string& handler) {
  return R"JS((() => {
  const waiting = new Map();
  let next = 0;
  window.addEventListener()JS" + jsString(replyEvent) + R"JS(, (event) => {
    if (typeof event.detail !== 'string') return;
    const reply = JSON.parse(event.detail);
    const request = waiting.get(reply.id);
    if (!request) return;
    waiting.delete(reply.id);
    if ('error' in reply) request.reject(new Error(reply.error)); else request.resolve(reply.result);
  });
  const webkit = window.webkit || (window.webkit = {});
  const handlers = webkit.messageHandlers || (webkit.messageHandlers = {});
  handlers[)JS" + jsString(handler) + R"JS(] = Object.freeze({
    postMessage(body) {
      return new Promise((resolve, reject) => {
        const id = ++next;
        const detail = JSON.stringify({id, body: body === undefined ? null : body});
        waiting.set(id, {resolve, reject});
        window.dispatchEvent(new CustomEvent()JS" + jsString(requestEvent) + R"JS(, {detail}));
      });
    },
  });
})();)JS";
}

// A reply settles the page's promise in microtasks that only run after the script evaluated next, so
// scripts run in tasks of their own, in order, through one message port: a reply sent before a script
// reaches the page first. The script arrives as a function compiled by the view, not as text for eval,
// which a page's content-security policy may forbid.
constexpr char laterRunner[] = "__quorvelRunLater";

std::string laterRunnerScript() {
  return std::string(R"JS((() => {
  const channel = new MessageChannel();
  const scripts = [];
  channel.port1.onmessage = () => scripts.shift()();
  Object.defineProperty(window, ')JS") + laterRunner + R"JS(', {value: (script) => {
    scripts.push(script);
    channel.port2.postMessage(null);
  }});
})();)JS";
}

void addScript(WebKitUserContentManager* manager, const std::string& source, const char* world,
               WebKitUserContentInjectedFrames frames = WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES) {
  g_autoptr(WebKitUserScript) script =
      world ? webkit_user_script_new_for_world(source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                               world, nullptr, nullptr)
            : webkit_user_script_new(source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                     nullptr);
  webkit_user_content_manager_add_script(manager, script);
}

// The stamped envelope as the bridge sees it; absent when it is not one (the message is then refused).
std::optional<PageMessage> readStamped(JSCValue* value, const void* view) {
  g_autofree gchar* text = jsc_value_to_json(value, 0);
  if (!text) return std::nullopt;
  return readStampedMessage(text, view);
}

// Sends one answer in the context the request's value came from: a fresh context per reply can crash.
PageReply::Sink replySink(JSCValue* value, WebKitScriptMessageReply* reply) {
  std::shared_ptr<JSCContext> context = sharedReference(jsc_value_get_context(value));
  std::shared_ptr<WebKitScriptMessageReply> held(webkit_script_message_reply_ref(reply),
                                                 GlibRelease<webkit_script_message_reply_unref>{});
  return [context, held](PageAnswer answer) {
    if (!answer.result) {
      webkit_script_message_reply_return_error_message(held.get(), answer.error.value_or("").c_str());
      return;
    }
    const std::string json = answer.result->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    g_autoptr(JSCValue) result = jsc_value_new_from_json(context.get(), json.c_str());
    webkit_script_message_reply_return_value(held.get(), result);
  };
}

}  // namespace

PageViewHost::PageViewHost(WebKitWebContext* context, std::string handlerName, MessageHandler handler,
                           NavigationPolicy mayLoad, const PageViewHost* sharesProcessWith)
    : handlerName_(std::move(handlerName)), handler_(std::move(handler)), mayLoad_(std::move(mayLoad)) {
  g_autoptr(WebKitUserContentManager) manager = webkit_user_content_manager_new();
  addScript(manager, laterRunnerScript(), nullptr);
  if (!handlerName_.empty()) {
    addScript(manager, stampingScript(handlerName_), bridgeWorld);
    addScript(manager, pageShim(handlerName_), nullptr);
    const std::string signal = "script-message-with-reply-received::" + handlerName_;
    g_signal_connect(manager, signal.c_str(), G_CALLBACK(onMessage), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, handlerName_.c_str(),
                                                                           bridgeWorld);
  }
  view_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, "related-view",
                   sharesProcessWith ? sharesProcessWith->view_.get() : nullptr, nullptr))));
  g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(onDecidePolicy), this);
  g_signal_connect(view_.get(), "load-changed", G_CALLBACK(onLoadChanged), this);
}

PageViewHost::~PageViewHost() {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view_.get());
  g_signal_handlers_disconnect_by_data(manager, this);
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  if (!handlerName_.empty())
    webkit_user_content_manager_unregister_script_message_handler_in_world(manager, handlerName_.c_str(),
                                                                           bridgeWorld);
  gtk_widget_destroy(GTK_WIDGET(view_.get()));
}

GtkWidget* PageViewHost::widget() const { return GTK_WIDGET(view_.get()); }

void PageViewHost::addDocumentStartScript(const std::string& source) {
  addScript(webkit_web_view_get_user_content_manager(view_.get()), source, nullptr,
            WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
}

void PageViewHost::loadHtml(const std::string& html) { webkit_web_view_load_html(view_.get(), html.c_str(), nullptr); }

void PageViewHost::loadAddress(const std::string& address) { webkit_web_view_load_uri(view_.get(), address.c_str()); }

void PageViewHost::runScript(const std::string& script) {
  const std::string deferred = std::string("window.") + laterRunner + "(() => {\n" + script + "\n})";
  webkit_web_view_evaluate_javascript(view_.get(), deferred.c_str(), static_cast<gssize>(deferred.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

int PageViewHost::onMessage(void*, void* value, void* reply, void* data) {
  auto* self = static_cast<PageViewHost*>(data);
  auto* jsValue = static_cast<JSCValue*>(value);
  PageReply answer(replySink(jsValue, static_cast<WebKitScriptMessageReply*>(reply)));
  const auto message = readStamped(jsValue, self->view_.get());
  if (!message) {
    answer.refuse();
    return TRUE;
  }
  if (self->handler_) self->handler_(*message, answer);
  return TRUE;
}

void PageViewHost::onLoadChanged(WebKitWebView*, int event, void* data) {
  auto* self = static_cast<PageViewHost*>(data);
  if (event == WEBKIT_LOAD_FINISHED && self->loadFinished_) self->loadFinished_();
}

int PageViewHost::onDecidePolicy(WebKitWebView*, void* decision, int type, void* data) {
  auto* self = static_cast<PageViewHost*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  const std::string address = uri ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !self->mayLoad_ || !self->mayLoad_(address)) {
    logLine("web view refused to load " + address);
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
    return TRUE;
  }
  return FALSE;
}

}  // namespace quorvel
