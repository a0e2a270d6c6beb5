/*
 * Supplies the page script that reports taps on marked pictures, and opens the photo browser when
 * such a report passes the frame check and carries a list of addresses.
 */
#include "web/WebImgBrowse.h"

#include "base/ConfigValue.h"
#include "platform/web/WebView.h"
#include "services/DZMPhotoBrowser.h"
#include "web/BridgeDispatch.h"

const char* WebImgBrowse::script() {
  // `j` counts only IMG elements, so each index matches its place in imgUrl: for a div followed by
  // two pictures, the pictures get 0 and 1. The click handlers share the one list.
  return "function registerImageClickAction(){var imgs=document.getElementsByClassName('zrqImgClick');var "
         "length=imgs.length;var j=0;var imgUrl=[];for(var i=0;i<length;i++){img=imgs[i]; if(img.tagName == "
         "'IMG'){imgUrl[j]=img.src;img.index = j;img.onclick=function(){ var message = "
         "{'url':imgUrl,'index':this.index};window.webkit.messageHandlers.browseImg.postMessage(message);};j++;}}};"
         "registerImageClickAction();";
}

void WebImgBrowse::registImgBrowse(plat::UserContentController& ucc) {
  ucc.addUserScript({script(), plat::UserScriptInjectionTime::AtDocumentEnd, false});
}

void WebImgBrowse::userContentController(const plat::ScriptMessage& message) {
  const std::string topOrigin = message.webView ? plat::urlOrigin(message.webView->url()) : std::string();
  if (!BridgeDispatch::acceptsFrame(message.frame, topOrigin)) return;
  const plat::Value& list = message.body["url"];
  // A missing, wrongly typed or empty list ends here, before a browser is made.
  if (!list.isArray() || list.size() == 0) return;
  auto browser = DZMPhotoBrowser::make();
  browser->setPhotos(DZMPhotoBrowser::photosFromList(list));
  browser->setInitSelectIndex(static_cast<long>(ConfigValue::integer(message.body["index"])));
  browser->show();
}
