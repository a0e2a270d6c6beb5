#include "platform/gtk/GtkWebView.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StartupLog.h"
#include "platform/gtk/GLibOwned.h"
#include "platform/gtk/GtkWebBackend.h"
#include "platform/gtk/extension/BridgeEntry.h"
#include "platform/gtk/extension/ResourceRoutingState.h"

namespace plat::gtk {

template <>
struct GFreeOf<WebKitUserScript> {
  void operator()(WebKitUserScript* p) const { webkit_user_script_unref(p); }
};
template <>
struct GFreeOf<WebKitScriptDialog> {
  void operator()(WebKitScriptDialog* p) const { webkit_script_dialog_unref(p); }
};

namespace {

// The one real message handler; it lives only in the private world.
constexpr const char* kChannel = "appshellBridge";
constexpr const char* kEvent = "appshell-message";
// Messages up to this many UTF-16 units of "NAME:JSON" cross as one text.
constexpr int kShortMessage = 2048;

// The handler names as a script's array literal.
std::string namesJson(const std::vector<std::string>& names) {
  Value list = Value::array();
  for (const auto& n : names) list.push_back(n);
  return list.toJson();
}

// Page world, every frame, document start: window.webkit.messageHandlers.NAME
// .postMessage(m) encodes m once as JSON text, with the page's JSON rules, and
// hands the text to the web process extension's native entry of this frame
// (BridgeEntry.h), which sends it to the UI process with the frame's true top
// flag, origin and address. The script takes the entry and removes it from the
// window before any of the page's scripts run. A long text goes to the entry
// as bytes, in a Uint8Array over a buffer that only this script holds and
// keeps for the next long text (up to kKeptBytes, grown as needed): a text
// with no character past U+00FF as its Latin-1 bytes (base64 there and back,
// which the engine does far faster than any UTF-8 encoding of its own), any
// other as UTF-8 from the engine's TextEncoder (three bytes a UTF-16 unit at
// most). The entry copies the bytes once into the message, where turning the
// text into UTF-8 in the entry would copy the whole text and allocate three
// bytes a unit afresh each time. Everything the script uses once the page's
// scripts run is taken beforehand (no getter or species of the page's can
// reach the buffer). Where the bytes cannot be had (no encoder, no memory for
// the buffer), the text goes as it is. Where a frame has no entry
// (no extension in the web process), the text goes to the private world
// instead, through an event of its own type per name ("appshell-message:NAME")
// on the frame's own document, and the text stays as JSON.stringify made it (a
// name joined to it would make the private world copy all of it once more).
// The objects are frozen so a page cannot replace them.
std::string pageShim(const std::vector<std::string>& names) {
  return std::string("(function(){var names=") + namesJson(names) +
         ";var doc=document,dispatch=EventTarget.prototype.dispatchEvent,CE=CustomEvent,str=JSON.stringify;"
         "var entry=window." +
         kEntryProperty + ";if(typeof entry==='function')delete window." + kEntryProperty +
         ";else entry=null;"
         "var U8=Uint8Array,AB=ArrayBuffer,into=null,b64=null,fromB64=null,kept=null,keptAll=null,keptSize=0;"
         "if(entry&&typeof TextEncoder==='function'){var te=new TextEncoder();"
         "if(typeof te.encodeInto==='function')into=te.encodeInto.bind(te);}"
         "if(into&&typeof btoa==='function'&&typeof U8.prototype.setFromBase64==='function'){b64=btoa.bind(window);"
         "fromB64=Function.prototype.call.bind(U8.prototype.setFromBase64);}"
         "var ab=null,all=null;function buffer(size){if(kept&&keptSize>=size){ab=kept;all=keptAll;return;}"
         "if(size<2*keptSize&&2*keptSize<=" +
         std::to_string(kKeptBytes) +
         ")size=2*keptSize;ab=new AB(size);all=new U8(ab);if(size<=" + std::to_string(kKeptBytes) +
         "){kept=ab;keptAll=all;keptSize=size;}}"
         "function long(n,b){var t=null;if(b64)try{t=b64(b);}catch(e){}buffer(t===null?b.length*3:b.length);"
         "if(t!==null)entry(n,new U8(ab,0,fromB64(all,t).written),true);else entry(n,new "
         "U8(ab,0,into(b,all).written));}"
         "function send(n,b){if(into&&b.length>" +
         std::to_string(kLongText) +
         "){var sent=false;try{long(n,b);sent=true;}catch(e){}ab=all=null;if(sent)return;}"
         "entry(n,b);}"
         "var handlers=Object.create(null);names.forEach(function(n){var h={},type='" +
         kEvent +
         ":'+n;Object.defineProperty(h,'postMessage',{value:function(m){var b=str(m);if(b===undefined)b='null';"
         "if(entry)send(n,b);else dispatch.call(doc,new CE(type,{detail:b}));}});handlers[n]=Object.freeze(h);});"
         "try{Object.defineProperty(window,'webkit',{value:Object.freeze({messageHandlers:Object.freeze(handlers)}),"
         "writable:false,configurable:false});}catch(e){}})();";
}

// Private world, every frame, document start: forwards each message (an event
// of a handler's name) with the frame's true top flag, origin and address. A
// short message goes as one text "T" ORIGIN "\n" URL "\n" NAME ":" JSON (T is
// "1" in the top frame, else "0"; neither a serialized origin nor an address
// holds a line break): the engine carries one string to the UI process far
// more cheaply than an object with nested properties, and the UI process reads
// the short JSON faster than the engine hands over decoded values. A long one
// is decoded here (plain data: what JSON holds) and goes as {n, b, origin, top,
// url}, since for long texts the engine's decoder outruns ours. The script
// also reports the top frame's scrolling and its document's height. Both are
// coalesced to one message per frame; the height goes out only when it changed
// (a resize observer on the root and the body sees the document grow or shrink,
// the window's resize sees reflows).
std::string worldScript(const std::vector<std::string>& names) {
  return std::string("(function(){var post=window.webkit.messageHandlers.") + kChannel +
         ";var names=" + namesJson(names) + ";names.forEach(function(n){document.addEventListener('" + kEvent +
         ":'+n,function(e){var d=e.detail;if(typeof d!=='string')return;"
         "var top=window===window.top;if(n.length+1+d.length<=" +
         std::to_string(kShortMessage) +
         "){"
         "post.postMessage((top?'1':'0')+location.origin+'\\n'+location.href+'\\n'+n+':'+d);return;}"
         "var b;try{b=JSON.parse(d);}catch(x){return;}"
         "post.postMessage({n:n,b:b,origin:location.origin,top:top,url:location.href});"
         "},true);});"
         "if(window!==window.top)return;var due=false;window.addEventListener('scroll',function(){if(due)return;"
         "due=true;requestAnimationFrame(function(){due=false;post.postMessage({scroll:[window.scrollX,window.scrollY]}"
         ");"
         "});},{passive:true});"
         "var lastH=-1,hDue=false;function measure(){hDue=false;var r=document.documentElement;if(!r)return;"
         "var h=r.scrollHeight;if(h===lastH)return;lastH=h;post.postMessage({height:h});}"
         "function soon(){if(hDue)return;hDue=true;requestAnimationFrame(measure);}"
         "var ro=typeof ResizeObserver==='function'?new ResizeObserver(soon):null;"
         "function watch(){if(!ro)return;if(document.documentElement)ro.observe(document.documentElement);"
         "if(document.body)ro.observe(document.body);}watch();"
         "document.addEventListener('DOMContentLoaded',function(){watch();soon();});"
         "window.addEventListener('load',soon);window.addEventListener('resize',soon,{passive:true});"
         "window.addEventListener('pageshow',function(){lastH=-1;soon();});})();";
}

// The same measure, run in the private world after a load commits and finishes.
constexpr const char* kMeasureHeight = "document.documentElement?document.documentElement.scrollHeight:0";

NavigationType navigationType(WebKitNavigationType t) {
  switch (t) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return NavigationType::LinkActivated;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
      return NavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
      return NavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return NavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return NavigationType::FormResubmitted;
    default:
      return NavigationType::Other;
  }
}

HTTPHeaders headersFrom(SoupMessageHeaders* h) {
  HTTPHeaders out;
  if (!h) return out;
  SoupMessageHeadersIter it;
  soup_message_headers_iter_init(&it, h);
  const char *name, *value;
  while (soup_message_headers_iter_next(&it, &name, &value)) out.emplace_back(name, value);
  return out;
}

BackForwardItem itemFrom(WebKitBackForwardListItem* i) {
  BackForwardItem item;
  item.url = webkit_back_forward_list_item_get_uri(i) ? webkit_back_forward_list_item_get_uri(i) : "";
  item.initialUrl =
      webkit_back_forward_list_item_get_original_uri(i) ? webkit_back_forward_list_item_get_original_uri(i) : "";
  item.title = webkit_back_forward_list_item_get_title(i) ? webkit_back_forward_list_item_get_title(i) : "";
  item.handle = retain(i);
  return item;
}

std::string formDecode(std::string_view in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '+') {
      out += ' ';
    } else if (in[i] == '%' && i + 2 < in.size() && std::isxdigit(static_cast<unsigned char>(in[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(in[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(in.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += in[i];
    }
  }
  return out;
}

// A property of a message object from the private world: read straight from
// the engine's value, with no JSON in between.
struct Property {
  GOwned<JSCValue> value;
  Property(JSCValue* object, const char* name) : value(adopt(jsc_value_object_get_property(object, name))) {}
  JSCValue* get() const { return value.get(); }
  bool isText() const { return value && jsc_value_is_string(get()); }
  bool isArray() const { return value && jsc_value_is_array(get()); }
  double number() const { return value && jsc_value_is_number(get()) ? jsc_value_to_double(get()) : 0; }
  bool boolean() const { return value && jsc_value_is_boolean(get()) && jsc_value_to_boolean(get()); }
};

// Number of UTF-16 units that the UTF-8 text `s` stands for.
std::size_t utf16Units(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (const std::size_t ascii = asciiPrefix(s.substr(i))) {
      n += ascii;
      i += ascii;
      if (i == s.size()) break;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) ++n;  // a lead byte starts a code point
    if (c >= 0xF0) ++n;           // four-byte code points take a surrogate pair
  }
  return n;
}

// UTF-8 text of a JavaScript string, whole: the engine's plain conversion
// stops at a NUL and at a lone surrogate, which UTF-8 cannot hold. The bytes
// read keep a NUL; a string the conversion cut short is made well-formed
// first, so each lone surrogate becomes U+FFFD and the text after it stays.
std::string utf8Of(JSCValue* v) {
  auto read = [](JSCValue* s) {
    GOwned<GBytes> bytes = adopt(jsc_value_to_string_as_bytes(s));
    gsize size = 0;
    const auto* data = bytes ? static_cast<const char*>(g_bytes_get_data(bytes.get(), &size)) : nullptr;
    return std::string(data ? data : "", data ? size : 0);
  };
  std::string text = read(v);
  const double units = Property(v, "length").number();
  if (static_cast<double>(utf16Units(text)) >= units) return text;
  GOwned<JSCValue> whole = adopt(jsc_value_object_invoke_method(v, "toWellFormed", G_TYPE_NONE));
  if (whole && jsc_value_is_string(whole.get())) text = read(whole.get());
  return text;
}

// UTF-8 text of a JavaScript string property ("" when it is none).
struct Text {
  std::string chars;
  explicit Text(const Property& p) : chars(p.isText() ? utf8Of(p.get()) : std::string()) {}
  std::string_view view() const { return chars; }
};

// A message body as the engine hands it over (plain data decoded from JSON in
// the private world) into a Value, read straight from the engine's values.
// Whole numbers are integers, as JSON text reads them. False when it nests
// deeper than a JSON text may.
bool valueFrom(JSCValue* v, Value& out, int depth = 0) {
  if (depth > Value::kMaxNesting) return false;
  if (jsc_value_is_string(v)) {
    out = Value(utf8Of(v));
  } else if (jsc_value_is_number(v)) {
    const double d = jsc_value_to_double(v);
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
      out = Value(static_cast<std::int64_t>(d));
    else
      out = Value(d);
  } else if (jsc_value_is_boolean(v)) {
    out = Value(static_cast<bool>(jsc_value_to_boolean(v)));
  } else if (jsc_value_is_array(v)) {
    Property length(v, "length");
    const auto n = static_cast<unsigned>(std::max(0.0, length.number()));
    Value::Array items(n);
    for (unsigned i = 0; i < n; ++i) {
      GOwned<JSCValue> item = adopt(jsc_value_object_get_property_at_index(v, i));
      if (!valueFrom(item.get(), items[i], depth + 1)) return false;
    }
    out = Value(std::move(items));
  } else if (jsc_value_is_object(v)) {
    // Collected in the engine's order and sorted once.
    Value::Dictionary::container_type entries;
    GOwned<gchar*> names = adopt(jsc_value_object_enumerate_properties(v));
    for (gchar** name = names.get(); name && *name; ++name) {
      Property p(v, *name);
      Value item;
      if (!p.value || !valueFrom(p.get(), item, depth + 1)) return false;
      entries.emplace_back(*name, std::move(item));
    }
    out = Value(Value::Dictionary::fromUnsorted(std::move(entries)));
  } else {
    out = Value();  // null
  }
  return true;
}

// Latin-1 bytes as UTF-8.
std::string utf8OfLatin1(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// A message's JSON text (as the page's JSON.stringify wrote it, or as a page
// dispatched it itself) into `out`, read as the engine's JSON.parse reads it:
// each escaped lone surrogate (JSON.stringify writes them) becomes U+FFFD, as
// in every text the app reads out of the engine. False, and the message is
// dropped, when the text is no JSON or nests deeper than a JSON text may (logged).
bool bridgeBody(const std::string& name, std::string_view json, Value& out) {
  std::string error;
  if (auto v = Value::fromJson(json, &error, JsonSurrogates::Replace)) {
    out = std::move(*v);
    return true;
  }
  if (error == "JSON nested too deeply") logf("script message to %s dropped: nested too deeply", name.c_str());
  return false;
}

// What a script run gave (null when it failed; its error goes to `error` if asked for).
GOwned<JSCValue> scriptResult(GObject* view, GAsyncResult* result, GOwned<GError>* error = nullptr) {
  GError* failure = nullptr;
  GOwned<JSCValue> value = adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &failure));
  GOwned<GError> owned = adopt(failure);
  if (error) *error = std::move(owned);
  return value;
}

}  // namespace

void webTracef(const void* view, WebKitWebView* web, const char* format, ...) {
  static const bool on = g_getenv("APPSHELL_WEB_LOG") != nullptr;
  if (!on) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fprintf(stderr, "web-trace %.3f view %p page %llu: %s\n", static_cast<double>(g_get_monotonic_time()) / 1e6,
               view, web ? static_cast<unsigned long long>(webkit_web_view_get_page_id(web)) : 0ULL, text);
}

GtkWebView::GtkWebView(Rect frame, const WebViewConfiguration& configuration, GtkWebBackend& backend)
    : WebView(frame, configuration), backend_(backend) {
  content_ = adopt(webkit_user_content_manager_new());
  GOwned<WebKitSettings> settings = adopt(webkit_settings_new());
  // Media that needs no user action may also start with sound: the engine's
  // autoplay policy allows it. Where only audio waits, the engine's default
  // (silent media may start) holds; where all media waits, every start needs
  // a gesture.
  const MediaTypes waiting = configuration.mediaTypesRequiringUserActionForPlayback;
  const bool autoplay = waiting == MediaTypeNone;
  if (waiting & MediaTypeVideo) webkit_settings_set_media_playback_requires_user_gesture(settings.get(), TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings.get(), FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), TRUE);
  GOwned<WebKitWebsitePolicies> policies =
      adopt(autoplay ? webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr)
                     : webkit_website_policies_new());
  // The widget's floating reference becomes this view's own.
  web_ = adopt(WEBKIT_WEB_VIEW(
      g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", backend.context(), "network-session",
                                     backend.session(), "user-content-manager", content_.get(), "settings",
                                     settings.get(), "website-policies", policies.get(), nullptr))));
  gtk_widget_set_size_request(widget(), std::max(1, static_cast<int>(frame.width())),
                              std::max(1, static_cast<int>(frame.height())));
  backend_.registerView(web_.get(), this);
  gestures_ = std::make_unique<GtkWebGestures>(widget());
  webkit_user_content_manager_register_script_message_handler(content_.get(), kChannel, kWorld);
  installUserContent();
  webTracef(this, web_.get(), "made");
  startupMark("web view made");
}

std::shared_ptr<GtkWebView> GtkWebView::make(Rect frame, const WebViewConfiguration& configuration,
                                             GtkWebBackend& backend) {
  auto v = std::make_shared<GtkWebView>(frame, configuration, backend);
  v->connectSignals();
  return v;
}

GtkWebView::~GtkWebView() {
  webTracef(this, web_.get(), "gone");
  configuration().userContentController->removeObserver(contentObserver_);
  if (scrollIdle_) g_source_remove(scrollIdle_);
  cancelWatch();
  gestures_.reset();
  g_signal_handlers_disconnect_by_data(web_.get(), this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(web_.get()), this);
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  webkit_web_view_stop_loading(web_.get());
  backend_.unregisterView(web_.get());
  if (GtkWidget* parent = gtk_widget_get_parent(widget())) {
    if (GTK_IS_FIXED(parent))
      gtk_fixed_remove(GTK_FIXED(parent), widget());
    else
      gtk_widget_unparent(widget());
  }
}

std::weak_ptr<GtkWebView> GtkWebView::weakSelf() { return std::static_pointer_cast<GtkWebView>(shared_from_this()); }

void GtkWebView::connectSignals() {
  g_signal_connect(web_.get(), "decide-policy", G_CALLBACK(&GtkWebView::onDecidePolicy), this);
  g_signal_connect(web_.get(), "load-changed", G_CALLBACK(&GtkWebView::onLoadChanged), this);
  g_signal_connect(web_.get(), "load-failed", G_CALLBACK(&GtkWebView::onLoadFailed), this);
  g_signal_connect(web_.get(), "create", G_CALLBACK(&GtkWebView::onCreate), this);
  g_signal_connect(web_.get(), "script-dialog", G_CALLBACK(&GtkWebView::onScriptDialog), this);
  g_signal_connect(web_.get(), "context-menu", G_CALLBACK(&GtkWebView::onContextMenu), this);
  g_signal_connect(web_.get(), "user-message-received", G_CALLBACK(&GtkWebView::onUserMessage), this);
  g_signal_connect(web_.get(), "web-process-terminated", G_CALLBACK(&GtkWebView::onWebProcessTerminated), this);
  for (const char* p : {"notify::uri", "notify::title", "notify::estimated-load-progress", "notify::is-loading"})
    g_signal_connect(web_.get(), p, G_CALLBACK(&GtkWebView::onNotify), this);
  g_signal_connect(webkit_web_view_get_back_forward_list(web_.get()), "changed",
                   G_CALLBACK(&GtkWebView::onHistoryChanged), this);
  std::string signal = std::string("script-message-received::") + kChannel;
  g_signal_connect(content_.get(), signal.c_str(), G_CALLBACK(&GtkWebView::onBridgeMessage), this);
  std::weak_ptr<GtkWebView> weak = weakSelf();
  contentObserver_ = configuration().userContentController->addObserver([weak] {
    if (auto self = weak.lock()) self->installUserContent();
  });
}

void GtkWebView::installUserContent() {
  webkit_user_content_manager_remove_all_scripts(content_.get());
  auto add = [&](const std::string& source, WebKitUserContentInjectedFrames frames, WebKitUserScriptInjectionTime time,
                 const char* world) {
    GOwned<WebKitUserScript> s =
        adopt(world ? webkit_user_script_new_for_world(source.c_str(), frames, time, world, nullptr, nullptr)
                    : webkit_user_script_new(source.c_str(), frames, time, nullptr, nullptr));
    webkit_user_content_manager_add_script(content_.get(), s.get());
  };
  // The bridge first, so that the app's own document-start scripts can post.
  const std::vector<std::string> names = configuration().userContentController->handlerNames();
  add(worldScript(names), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld);
  add(pageShim(names), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr);
  for (const auto& s : configuration().userContentController->userScripts())
    add(s.source, s.forMainFrameOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        s.injectionTime == UserScriptInjectionTime::AtDocumentStart ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START
                                                                    : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
        nullptr);
}

// ---- loading ----

void GtkWebView::load(const URLRequest& request) {
  // The very request still on its way (asked for, with no answer, failure or
  // stop yet) is not made again: it brings the same page. Asked for twice
  // while the view's first web process is still starting, the engine can move
  // the page to a new process and leave the load behind: the page stays blank
  // and its request never reaches the server.
  if (pending_ && pending_->url == request.url && pending_->method == request.method &&
      pending_->headers == request.headers && pending_->body == request.body) {
    webTracef(this, web_.get(), "load %s %s: already on its way", request.method.c_str(), request.url.c_str());
    return;
  }
  webTracef(this, web_.get(), "load %s %s", request.method.c_str(), request.url.c_str());
  pending_ = request;
  GOwned<WebKitURIRequest> r = adopt(webkit_uri_request_new(request.url.c_str()));
  SoupMessageHeaders* h = webkit_uri_request_get_http_headers(r.get());
  for (const auto& [name, value] : request.headers)
    if (h) soup_message_headers_replace(h, name.c_str(), value.c_str());
  if (request.method != "GET" && request.method != "HEAD") {
    // The engine's load takes no method or body: a form-encoded body goes out
    // through a page at the target address that posts itself as a form.
    Value pairs = Value::array();
    std::string_view body = request.body;
    while (!body.empty()) {
      std::size_t amp = body.find('&');
      std::string_view part = body.substr(0, amp);
      std::size_t eq = part.find('=');
      Value pair = Value::array();
      pair.push_back(formDecode(part.substr(0, eq)));
      pair.push_back(eq == std::string_view::npos ? std::string() : formDecode(part.substr(eq + 1)));
      if (!part.empty()) pairs.push_back(std::move(pair));
      body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
    }
    std::string html = "<!DOCTYPE html><body><form id=f></form><script>var f=document.getElementById('f');f.method=" +
                       Value(request.method).toJson() + ";f.action=" + Value(request.url).toJson() + ";" +
                       pairs.toJson() +
                       ".forEach(function(p){var i=document.createElement('input');i.type='hidden';i.name=p[0];"
                       "i.value=p[1];f.appendChild(i);});f.submit();</script>";
    webkit_web_view_load_html(web_.get(), html.c_str(), request.url.c_str());
  } else {
    webkit_web_view_load_request(web_.get(), r.get());
  }
  startupMark("load requested");
  std::weak_ptr<GtkWebView> weak = weakSelf();
  watchLoadStart([weak, request] {
    if (auto self = weak.lock()) self->load(request);
  });
}

void GtkWebView::loadHTMLString(const std::string& html, const std::string& baseUrl) {
  webTracef(this, web_.get(), "load html, base %s", baseUrl.c_str());
  pending_.reset();
  webkit_web_view_load_html(web_.get(), html.c_str(), baseUrl.empty() ? nullptr : baseUrl.c_str());
  std::weak_ptr<GtkWebView> weak = weakSelf();
  watchLoadStart([weak, html, baseUrl] {
    if (auto self = weak.lock()) self->loadHTMLString(html, baseUrl);
  });
}

void GtkWebView::reload() {
  webTracef(this, web_.get(), "reload %s", url().c_str());
  pending_.reset();
  // Nothing has come yet: the first load again when one was asked for (it
  // never started), otherwise there is nothing to reload.
  if (url().empty()) {
    if (auto again = again_) again();
    return;
  }
  reloadPage();
}

// The watch makes this again rather than reload(), which could hand it back to
// itself while the address is still empty.
void GtkWebView::reloadPage() {
  webkit_web_view_reload(web_.get());
  std::weak_ptr<GtkWebView> weak = weakSelf();
  watchLoadStart([weak] {
    if (auto self = weak.lock()) self->reloadPage();
  });
}

void GtkWebView::stopLoading() {
  webTracef(this, web_.get(), "stop");
  endLoadWatch();
  webkit_web_view_stop_loading(web_.get());
}

// ---- the web process ----

void GtkWebView::armWatch(double seconds, void (GtkWebView::*fire)()) {
  if (startWatch_) g_source_remove(startWatch_);
  watchFires_ = fire;
  startWatch_ = g_timeout_add(
      static_cast<guint>(seconds * 1000),
      [](gpointer data) -> gboolean {
        auto* self = static_cast<GtkWebView*>(data);
        self->startWatch_ = 0;
        auto keep = self->shared_from_this();
        (self->*self->watchFires_)();
        return G_SOURCE_REMOVE;
      },
      this);
}

void GtkWebView::watchLoadStart(std::function<void()> again) {
  again_ = std::move(again);
  cancelWatch();
  armWatch(kLoadStartSeconds, &GtkWebView::loadStartTimedOut);
}

void GtkWebView::loadStartTimedOut() { loadDidNotStart("a load did not start in time"); }

void GtkWebView::watchStartedLoad() {
  // Only a load that the app asked for is watched (it knows how to make it again).
  if (!startWatch_ || ask_) return;
  armWatch(kLoadStartSeconds, &GtkWebView::askWebProcess);
}

void GtkWebView::askWebProcess() {
  webTracef(this, web_.get(), "the load has no answer: where is it?");
  ask_ = adopt(g_cancellable_new());
  webkit_web_view_send_message_to_page(
      web_.get(), webkit_user_message_new(kLoadQueryMessage, nullptr), ask_.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        GOwned<GCancellable> ask = adopt(static_cast<GCancellable*>(data));
        GError* error = nullptr;
        GOwned<WebKitUserMessage> reply =
            adopt(webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), result, &error));
        GOwned<GError> failure = adopt(error);
        if (g_cancellable_is_cancelled(ask.get())) return;  // the watch ended, or gave up waiting
        GtkWebBackend* backend = GtkWebBackend::current();
        GtkWebView* self = backend ? backend->viewFor(WEBKIT_WEB_VIEW(source)) : nullptr;
        if (!self || self->ask_.get() != ask.get()) return;
        auto keep = self->shared_from_this();
        GVariant* where = reply ? webkit_user_message_get_parameters(reply.get()) : nullptr;
        const char* at = where && g_variant_is_of_type(where, G_VARIANT_TYPE_STRING)
                             ? g_variant_get_string(where, nullptr)
                             : nullptr;
        if (at && (!*at || g_strcmp0(at, "about:blank") == 0)) {
          // The page's process has no load: the engine moved the page to a new
          // process and left the load behind.
          self->loadDidNotStart("a started load was lost with its web process");
        } else if (reply ||
                   g_error_matches(failure.get(), WEBKIT_USER_MESSAGE_ERROR, WEBKIT_USER_MESSAGE_UNHANDLED_MESSAGE)) {
          // There and loading, only slow (or with no extension to tell): the
          // engine's own time-out ends the load if it must.
          webTracef(self, self->web_.get(), "its web process has it at %s", at ? at : "(no extension)");
          self->endLoadWatch();
        } else {
          self->loadDidNotStart("a started load lost its web process");
        }
      },
      g_object_ref(ask_.get()));
  armWatch(kAnswerSeconds, &GtkWebView::askTimedOut);
}

void GtkWebView::askTimedOut() { loadDidNotStart("a started load got no answer, nor did its web process"); }

void GtkWebView::cancelWatch() {
  if (startWatch_) g_source_remove(startWatch_);
  startWatch_ = 0;
  if (ask_) g_cancellable_cancel(ask_.get());
  ask_.reset();
}

void GtkWebView::endLoadWatch() {
  cancelWatch();
  terminating_ = false;
  pending_.reset();
}

void GtkWebView::loadDidNotStart(const char* why) {
  webTracef(this, web_.get(), "%s", why);
  if (restarts_ >= kRestarts) {
    failWithoutProcess(why);
    return;
  }
  ++restarts_;
  logf("web: %s: a new web process makes it again (%d of %d)", why, restarts_, kRestarts);
  auto again = again_;
  endLoadWatch();
  // The engine starts a new process for the next load.
  terminating_ = true;
  webkit_web_view_terminate_web_process(web_.get());
  if (again) again();
}

void GtkWebView::webProcessEnded(const char* why) {
  webTracef(this, web_.get(), "web process ended (%s)%s", why, terminating_ ? ", ended by this view" : "");
  if (terminating_) {
    terminating_ = false;
    return;
  }
  if (url().empty() && !again_) return;  // nothing was shown or asked for
  if (restarts_ >= kRestarts) {
    failWithoutProcess(why);
    return;
  }
  ++restarts_;
  logf("web: the web process ended (%s): the page loads again (%d of %d)", why, restarts_, kRestarts);
  reload();
}

void GtkWebView::failWithoutProcess(const char* why) {
  endLoadWatch();
  logf("web: %s, and again with a new web process: the load fails", why);
  restarts_ = 0;
  failed_ = true;
  auto keep = shared_from_this();
  const std::string failing = again_ ? url() : std::string();
  if (auto d = navigationDelegate())
    d->didFailProvisionalNavigation(
        *this, WebError::make(WebError::kURLDomain, WebError::TimedOut, "the web process did not answer", failing));
}

void GtkWebView::onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* self = static_cast<GtkWebView*>(data);
  auto keep = self->shared_from_this();
  self->webProcessEnded(reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit"
                        : reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API   ? "ended"
                                                                           : "crashed");
}
bool GtkWebView::canGoBack() const { return webkit_web_view_can_go_back(web_.get()); }
bool GtkWebView::canGoForward() const { return webkit_web_view_can_go_forward(web_.get()); }
void GtkWebView::goBack() { webkit_web_view_go_back(web_.get()); }
void GtkWebView::goForward() { webkit_web_view_go_forward(web_.get()); }

BackForwardList GtkWebView::backForwardList() const {
  BackForwardList list;
  WebKitBackForwardList* l = webkit_web_view_get_back_forward_list(web_.get());
  if (WebKitBackForwardListItem* c = webkit_back_forward_list_get_current_item(l)) list.currentItem = itemFrom(c);
  // The engine numbers items relative to the current one: -1 is the previous.
  // The list is ours to free; its items stay the engine's.
  GList* earlier = webkit_back_forward_list_get_back_list(l);
  const guint back = g_list_length(earlier);
  g_list_free(earlier);
  for (int i = -static_cast<int>(back); i < 0; ++i)
    if (auto* item = webkit_back_forward_list_get_nth_item(l, i)) list.backList.push_back(itemFrom(item));
  for (int i = 1;; ++i) {
    auto* item = webkit_back_forward_list_get_nth_item(l, i);
    if (!item) break;
    list.forwardList.push_back(itemFrom(item));
  }
  return list;
}

void GtkWebView::goToBackForwardItem(const BackForwardItem& item) {
  if (!item.handle) return;
  webkit_web_view_go_to_back_forward_list_item(web_.get(), static_cast<WebKitBackForwardListItem*>(item.handle.get()));
}

std::string GtkWebView::url() const {
  const char* u = webkit_web_view_get_uri(web_.get());
  return u ? u : "";
}

std::string GtkWebView::title() const {
  const char* t = webkit_web_view_get_title(web_.get());
  return t && *t ? t : documentTitle_;
}

double GtkWebView::estimatedProgress() const { return webkit_web_view_get_estimated_load_progress(web_.get()); }
bool GtkWebView::isLoading() const { return webkit_web_view_is_loading(web_.get()); }

void GtkWebView::setCustomUserAgent(const std::string& userAgent) {
  customUserAgent_ = userAgent;
  WebKitSettings* s = webkit_web_view_get_settings(web_.get());
  webkit_settings_set_user_agent(s, userAgent.empty() ? nullptr : userAgent.c_str());
}

std::string GtkWebView::defaultUserAgent() const { return backend_.defaultUserAgent(); }

void GtkWebView::setAllowsBackForwardNavigationGestures(bool allows) {
  WebView::setAllowsBackForwardNavigationGestures(allows);
  webkit_settings_set_enable_back_forward_navigation_gestures(webkit_web_view_get_settings(web_.get()), allows);
}

// ---- scripts ----

void GtkWebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
  if (!completion) {
    // Nobody waits for the result (a bridge answer): nothing to keep or convert.
    webkit_web_view_evaluate_javascript(web_.get(), script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
    return;
  }
  callAsync(
      [&](GAsyncReadyCallback done, gpointer data) {
        webkit_web_view_evaluate_javascript(web_.get(), script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                            nullptr, nullptr, done, data);
      },
      [view = weakSelf(), completion = std::move(completion)](GObject* src, GAsyncResult* res) {
        GOwned<GError> error;
        GOwned<JSCValue> v = scriptResult(src, res, &error);
        if (!completion || view.expired()) return;
        if (error) {
          std::string msg = error->message ? error->message : "";
          int code = msg.find("Unsupported result type") != std::string::npos
                         ? WebError::JavaScriptResultTypeIsUnsupported
                         : WebError::JavaScriptExceptionOccurred;
          completion(Value(), WebError::make(WebError::kWebViewDomain, code, msg));
          return;
        }
        Value result;
        if (v && !jsc_value_is_undefined(v.get()) && !jsc_value_is_null(v.get())) {
          if (GOwned<gchar> json = adopt(jsc_value_to_json(v.get(), 0)))
            if (auto parsed = Value::fromJson(json.get())) result = std::move(*parsed);
        }
        completion(std::move(result), std::nullopt);
      });
}

void GtkWebView::onBridgeMessage(WebKitUserContentManager*, JSCValue* value, gpointer self) {
  static_cast<GtkWebView*>(self)->receiveBridgeMessage(value);
}

void GtkWebView::receiveBridgeMessage(JSCValue* value) {
  ScriptMessage message;
  if (jsc_value_is_string(value)) {
    // A short script message: "T" ORIGIN "\n" URL "\n" NAME ":" JSON.
    const std::string text = utf8Of(value);
    const std::size_t originEnd = text.find('\n', 1);
    const std::size_t urlEnd = originEnd == std::string::npos ? originEnd : text.find('\n', originEnd + 1);
    const std::size_t nameEnd = urlEnd == std::string::npos ? urlEnd : text.find(':', urlEnd + 1);
    if (text.empty() || nameEnd == std::string::npos) return;
    const std::string_view all(text);
    message.name = all.substr(urlEnd + 1, nameEnd - urlEnd - 1);
    if (!bridgeBody(message.name, all.substr(nameEnd + 1), message.body)) return;
    message.frame.mainFrame = text[0] == '1';
    message.frame.origin = all.substr(1, originEnd - 1);
    message.frame.request = URLRequest(std::string(all.substr(originEnd + 1, urlEnd - originEnd - 1)));
  } else {
    // {n: NAME, b: body, origin, top, url}, {scroll: [x, y]} or {height: h}.
    if (!jsc_value_is_object(value)) return;
    Property n(value, "n");
    if (!n.isText()) {
      Property scroll(value, "scroll");
      if (scroll.isArray()) {
        GOwned<JSCValue> x = adopt(jsc_value_object_get_property_at_index(scroll.get(), 0));
        GOwned<JSCValue> y = adopt(jsc_value_object_get_property_at_index(scroll.get(), 1));
        scrolled({jsc_value_to_double(x.get()), jsc_value_to_double(y.get())});
        return;
      }
      Property height(value, "height");
      if (height.value && jsc_value_is_number(height.get())) measured(height.number());
      return;
    }
    message.name = Text(n).view();
    Property body(value, "b");
    if (!body.value || !valueFrom(body.get(), message.body)) {
      logf("script message to %s dropped: nested too deeply", message.name.c_str());
      return;
    }
    message.frame.mainFrame = Property(value, "top").boolean();
    message.frame.origin = Text(Property(value, "origin")).view();
    message.frame.request = URLRequest(std::string(Text(Property(value, "url")).view()));
  }
  auto keep = shared_from_this();  // a handler may drop this view
  deliverScriptMessage(std::move(message));
}

gboolean GtkWebView::onUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
  if (g_strcmp0(webkit_user_message_get_name(message), kBridgeMessage) != 0) return FALSE;
  static_cast<GtkWebView*>(self)->receiveEntryMessage(webkit_user_message_get_parameters(message));
  return TRUE;
}

void GtkWebView::receiveEntryMessage(GVariant* parameters) {
  // (top, origin, address, NAME, JSON), from a frame's native entry.
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(kBridgeType))) return;
  gboolean top = FALSE;
  const char *origin = nullptr, *url = nullptr, *name = nullptr;
  GVariant* bytes = nullptr;
  gboolean latin1 = FALSE;
  g_variant_get(parameters, "(b&s&s&s@ayb)", &top, &origin, &url, &name, &bytes, &latin1);
  const GOwned<GVariant> json = adopt(bytes);
  gsize size = 0;
  const auto* text = static_cast<const char*>(g_variant_get_fixed_array(json.get(), &size, 1));
  std::string_view body(text ? text : "", text ? size : 0);
  std::string utf8;
  if (latin1 && asciiPrefix(body) != body.size()) body = utf8 = utf8OfLatin1(body);
  ScriptMessage message;
  message.name = name;
  if (!bridgeBody(message.name, body, message.body)) return;
  message.frame.mainFrame = top;
  message.frame.origin = origin;
  message.frame.request = URLRequest(std::string(url));
  auto keep = shared_from_this();  // a handler may drop this view
  deliverScriptMessage(std::move(message));
}

// ---- scrolling ----

void GtkWebView::scrolled(Point offset) {
  offset_ = offset;
  auto d = scrollDelegate();
  // Scrolling that no input of the user set going (the page's own) is no drag.
  if (!dragging_ && !gestures_->userIsScrolling()) {
    if (d) d->scrollViewDidScroll(*this);
    return;
  }
  // A burst of the user's scrolling counts as one drag: it begins with the
  // first event and ends 150 ms after the last.
  if (!dragging_) {
    dragging_ = true;
    if (d) d->scrollViewWillBeginDragging(*this);
  }
  if (d) d->scrollViewDidScroll(*this);
  if (scrollIdle_) g_source_remove(scrollIdle_);
  scrollIdle_ = g_timeout_add(
      150,
      [](gpointer data) -> gboolean {
        auto* self = static_cast<GtkWebView*>(data);
        // While the user's input is recent the drag goes on (a busy page reports late).
        if (self->gestures_->userIsScrolling()) return G_SOURCE_CONTINUE;
        self->scrollIdle_ = 0;
        self->dragging_ = false;
        auto keep = self->shared_from_this();
        if (auto d = self->scrollDelegate()) {
          d->scrollViewDidEndDragging(*self, false);
        }
        return G_SOURCE_REMOVE;
      },
      this);
}

// ---- content height ----

void GtkWebView::measured(double height) {
  if (height >= 0) setContentHeight(height);
}

void GtkWebView::measureContentHeight() {
  // A measure started for an earlier document must not overwrite a later one.
  callAsync(
      [&](GAsyncReadyCallback done, gpointer data) {
        webkit_web_view_evaluate_javascript(web_.get(), kMeasureHeight, -1, kWorld, nullptr, nullptr, done, data);
      },
      [view = weakSelf(), document = document_](GObject* src, GAsyncResult* res) {
        GOwned<JSCValue> v = scriptResult(src, res);
        auto self = view.lock();
        if (v && self && self->document_ == document && jsc_value_is_number(v.get()))
          self->measured(jsc_value_to_double(v.get()));
      });
}

void GtkWebView::finishWithTitle() {
  callAsync(
      [&](GAsyncReadyCallback done, gpointer data) {
        webkit_web_view_evaluate_javascript(web_.get(), "document.title", -1, kWorld, nullptr, nullptr, done, data);
      },
      [view = weakSelf(), document = document_, load = load_](GObject* src, GAsyncResult* res) {
        GOwned<JSCValue> v = scriptResult(src, res);
        auto self = view.lock();
        if (self && self->document_ == document && v && jsc_value_is_string(v.get())) {
          self->documentTitle_ = utf8Of(v.get());
        }
        // A newer load has started meanwhile: this one's end is not reported.
        if (!self || self->load_ != load || self->failed_) return;
        if (auto d = self->navigationDelegate()) d->didFinishNavigation(*self);
      });
}

void GtkWebView::setPageOffset(Point offset) {
  offset_ = offset;
  char script[96];
  std::snprintf(script, sizeof script, "window.scrollTo(%.1f,%.1f)", offset.x, offset.y);
  webkit_web_view_evaluate_javascript(web_.get(), script, -1, kWorld, nullptr, nullptr, nullptr, nullptr);
}

// ---- snapshot ----

void GtkWebView::takeSnapshot(std::function<void(std::optional<Bytes>, std::optional<WebError>)> completion) {
  callAsync(
      [&](GAsyncReadyCallback done, gpointer data) {
        webkit_web_view_get_snapshot(web_.get(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                     done, data);
      },
      [completion = std::move(completion)](GObject* src, GAsyncResult* res) {
        GError* error = nullptr;
        GOwned<GdkTexture> texture = adopt(webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(src), res, &error));
        GOwned<GError> failure = adopt(error);
        if (!texture) {
          WebError e = WebError::make(WebError::kWebViewDomain, WebError::Failed,
                                      failure && failure->message ? failure->message : "no snapshot");
          if (completion) completion(std::nullopt, e);
          return;
        }
        GOwned<GBytes> png = adopt(gdk_texture_save_to_png_bytes(texture.get()));
        gsize size = 0;
        auto* p = static_cast<const std::uint8_t*>(g_bytes_get_data(png.get(), &size));
        Bytes out(p, p + size);
        if (completion) completion(std::move(out), std::nullopt);
      });
}

// ---- engine signals ----

FrameInfo GtkWebView::mainFrameInfo() const {
  FrameInfo f;
  f.mainFrame = true;
  f.request = URLRequest(url());
  f.origin = urlOrigin(f.request.url);
  return f;
}

NavigationAction GtkWebView::actionFrom(WebKitNavigationAction* na, bool newWindow) const {
  NavigationAction a;
  WebKitURIRequest* r = webkit_navigation_action_get_request(na);
  a.request.url = webkit_uri_request_get_uri(r) ? webkit_uri_request_get_uri(r) : "";
  if (const char* m = webkit_uri_request_get_http_method(r)) a.request.method = m;
  a.request.headers = headersFrom(webkit_uri_request_get_http_headers(r));
  if (!a.request.header("User-Agent"))
    a.request.setHeader("User-Agent", customUserAgent_.empty() ? defaultUserAgent() : customUserAgent_);
  a.type = navigationType(webkit_navigation_action_get_navigation_type(na));
  a.sourceFrame = mainFrameInfo();
  if (!newWindow) a.targetFrame = FrameInfo{true, a.request, urlOrigin(a.request.url)};
  return a;
}

gboolean GtkWebView::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer data) {
  auto* self = static_cast<GtkWebView*>(data);
  auto keep = self->shared_from_this();
  // Held until the app decides (the handler's copies share it).
  std::shared_ptr<WebKitPolicyDecision> held = retain(decision);
  std::weak_ptr<GtkWebView> weak = self->weakSelf();
  const bool mainNavigation = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION;
  webTracef(self, self->web_.get(), "decide policy %d", static_cast<int>(type));
  auto decide = onceDecision([held, weak, mainNavigation](PolicyDecision d) {
    if (auto self = weak.lock())
      webTracef(self.get(), self->web_.get(), "decided %s", d == PolicyDecision::Allow ? "allow" : "cancel");
    if (d == PolicyDecision::Allow) {
      webkit_policy_decision_use(held.get());
    } else {
      webkit_policy_decision_ignore(held.get());
      // A load the app cancelled never starts: nothing to watch for.
      if (auto self = weak.lock(); self && mainNavigation) self->endLoadWatch();
    }
  });
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* rd = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // The answer came through the web process: both are there.
    if (webkit_response_policy_decision_is_main_frame_main_resource(rd)) self->endLoadWatch();
    WebKitURIResponse* r = webkit_response_policy_decision_get_response(rd);
    NavigationResponse resp;
    resp.url = webkit_uri_response_get_uri(r) ? webkit_uri_response_get_uri(r) : "";
    resp.statusCode = static_cast<int>(webkit_uri_response_get_status_code(r));
    resp.mimeType = webkit_uri_response_get_mime_type(r) ? webkit_uri_response_get_mime_type(r) : "";
    resp.headers = headersFrom(webkit_uri_response_get_http_headers(r));
    resp.forMainFrame = webkit_response_policy_decision_is_main_frame_main_resource(rd);
    resp.canShowMIMEType = webkit_response_policy_decision_is_mime_type_supported(rd);
    self->decideResponse(resp, std::move(decide));
    return TRUE;
  }
  auto* nd = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  self->decideAction(self->actionFrom(webkit_navigation_policy_decision_get_navigation_action(nd), newWindow),
                     std::move(decide));
  return TRUE;
}

void GtkWebView::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<GtkWebView*>(data);
  auto keep = self->shared_from_this();
  auto d = self->navigationDelegate();
  webTracef(self, self->web_.get(), "load event %d %s", static_cast<int>(event), self->url().c_str());
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      startupMark("load started");
      self->watchStartedLoad();
      ++self->load_;
      self->failed_ = false;
      self->offset_ = {};
      if (d) d->didStartProvisionalNavigation(*self);
      break;
    case WEBKIT_LOAD_COMMITTED:
      startupMark("load committed");
      self->endLoadWatch();
      // A new document: the old height no longer holds until it is measured.
      ++self->document_;
      self->documentTitle_.clear();
      self->setContentHeight(0);
      self->measureContentHeight();
      if (d) d->didCommitNavigation(*self);
      break;
    case WEBKIT_LOAD_FINISHED:
      startupMark("load finished");
      if (!self->failed_) self->restarts_ = 0;
      self->measureContentHeight();
      // The engine also ends a failed load with "finished": that one was reported.
      if (!self->failed_) self->finishWithTitle();
      break;
    default:
      break;
  }
}

gboolean GtkWebView::onLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error, gpointer data) {
  auto* self = static_cast<GtkWebView*>(data);
  auto keep = self->shared_from_this();
  webTracef(self, self->web_.get(), "load failed at %d: %s", static_cast<int>(event), error ? error->message : "");
  self->endLoadWatch();
  self->failed_ = true;
  WebError e = webErrorFromGError(error, uri ? uri : "");
  if (auto d = self->navigationDelegate()) {
    if (event == WEBKIT_LOAD_COMMITTED)
      d->didFailNavigation(*self, e);
    else
      d->didFailProvisionalNavigation(*self, e);
  }
  return TRUE;  // no engine error page: the app shows its own
}

GtkWidget* GtkWebView::onCreate(WebKitWebView*, WebKitNavigationAction* na, gpointer data) {
  auto* self = static_cast<GtkWebView*>(data);
  auto keep = self->shared_from_this();
  auto d = self->uiDelegate();
  if (!d) return nullptr;
  NavigationAction action = self->actionFrom(na, true);
  auto made = d->createWebView(*self, self->configuration(), action);
  // The new view loads the request itself; the engine keeps no opener link.
  if (made) made->load(action.request);
  return nullptr;
}

gboolean GtkWebView::onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto* self = static_cast<GtkWebView*>(data);
  auto keep = self->shared_from_this();
  WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) return FALSE;
  auto d = self->uiDelegate();
  // An answer given inside this signal needs no close; a later one closes the
  // dialog, which resumes the page. A dialog dropped unanswered is closed too.
  struct DialogState {
    GOwned<WebKitScriptDialog> dialog;
    bool inSignal = true;
    bool answered = false;
    explicit DialogState(WebKitScriptDialog* d) : dialog(adopt(webkit_script_dialog_ref(d))) {}
    void finish() {
      if (answered) return;
      answered = true;
      if (!inSignal) webkit_script_dialog_close(dialog.get());
    }
    ~DialogState() { finish(); }
  };
  auto done = std::make_shared<DialogState>(dialog);
  std::string message = webkit_script_dialog_get_message(dialog) ? webkit_script_dialog_get_message(dialog) : "";
  FrameInfo frame = self->mainFrameInfo();
  switch (type) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      if (d) d->runJavaScriptAlertPanel(*self, message, frame, [done] { done->finish(); });
      break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: {
      auto answer = [done](bool yes) {
        if (done->answered) return;
        webkit_script_dialog_confirm_set_confirmed(done->dialog.get(), yes);
        done->finish();
      };
      if (d)
        d->runJavaScriptConfirmPanel(*self, message, frame, answer);
      else
        answer(false);
      break;
    }
    case WEBKIT_SCRIPT_DIALOG_PROMPT: {
      std::string def = webkit_script_dialog_prompt_get_default_text(dialog)
                            ? webkit_script_dialog_prompt_get_default_text(dialog)
                            : "";
      // Without a text the prompt answers null, as a cancelled one does.
      auto answer = [done](std::optional<std::string> text) {
        if (done->answered) return;
        if (text) webkit_script_dialog_prompt_set_text(done->dialog.get(), text->c_str());
        done->finish();
      };
      if (d) d->runJavaScriptTextInputPanel(*self, message, def, frame, answer);
      break;
    }
    default:
      break;
  }
  done->inSignal = false;
  return TRUE;
}

gboolean GtkWebView::onContextMenu(WebKitWebView*, WebKitContextMenu*, WebKitHitTestResult*, gpointer data) {
  return !static_cast<GtkWebView*>(data)->isContextMenuEnabled();
}

void GtkWebView::onNotify(GObject*, GParamSpec* spec, gpointer data) {
  auto* self = static_cast<GtkWebView*>(data);
  auto keep = self->shared_from_this();
  std::string name = g_param_spec_get_name(spec);
  if (name == "uri")
    self->notify(WebViewProperty::URL);
  else if (name == "title")
    self->notify(WebViewProperty::Title);
  else if (name == "estimated-load-progress")
    self->notify(WebViewProperty::EstimatedProgress);
  else if (name == "is-loading")
    self->notify(WebViewProperty::Loading);
}

void GtkWebView::onHistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer data) {
  auto* self = static_cast<GtkWebView*>(data);
  auto keep = self->shared_from_this();
  bool back = self->canGoBack(), forward = self->canGoForward();
  if (back != self->couldGoBack_) {
    self->couldGoBack_ = back;
    self->notify(WebViewProperty::CanGoBack);
  }
  if (forward != self->couldGoForward_) {
    self->couldGoForward_ = forward;
    self->notify(WebViewProperty::CanGoForward);
  }
}

}  // namespace plat::gtk
