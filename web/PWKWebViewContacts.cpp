// The address book for the page: pick one contact (the picker on the host),
// read all of them, or add one. Answers come from the address book tool.
#include "services/AddressBookTool.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"

void PWKWebView::getContactCallBack(const std::string& callback) {
  std::weak_ptr<PWKWebView> weak = self();
  AddressBookTool::shareAddressBookTool().getPhoneNumberOnViewController(
      delegateController(), [weak, callback](const std::string& json) {
        auto c = weak.lock();
        if (!c) return;
        std::string text = json;
        std::erase(text, '\n');
        JSSDKManager::callBackWebView(c->myWebView(), callback, text);
      });
}

void PWKWebView::getAllContact(const std::string& callback) {
  std::weak_ptr<PWKWebView> weak = self();
  AddressBookTool::shareAddressBookTool().getAllContacts([weak, callback](const std::string& json) {
    if (auto c = weak.lock()) JSSDKManager::callBackWebView(c->myWebView(), callback, json);
  });
}

void PWKWebView::addContact(const APeople& people, const std::string& callback) {
  std::weak_ptr<PWKWebView> weak = self();
  AddressBookTool::shareAddressBookTool().creatContact(people, [weak, callback](const std::string& saved) {
    if (auto c = weak.lock()) JSSDKManager::callBackWebView(c->myWebView(), callback, saved);
  });
}
