// The items of the share panel: a shown title (what a choice is dispatched on)
// and the bundle image name of its button.
#pragma once

#include <string>
#include <vector>

struct YItem {
  std::string title;
  std::string icon;
  // A group (YGroup) opens a second page with its own items.
  bool isGroup = false;
  std::vector<YItem> items;
  static YItem initWithTitle(std::string title, std::string icon) {
    YItem item;
    item.title = std::move(title);
    item.icon = std::move(icon);
    return item;
  }
  bool operator==(const YItem&) const = default;
};

// A group item: tapping it shows `items` on the grid's second page.
struct YGroup {
  static YItem initWithTitle(std::string title, std::string icon, std::vector<YItem> items) {
    YItem group = YItem::initWithTitle(std::move(title), std::move(icon));
    group.isGroup = true;
    group.items = std::move(items);
    return group;
  }
};

// What decides which items a panel shows.
struct SharePanelOptions {
  bool weChat = false;   // a WeChat app id and WeChat installed
  bool qq = false;       // a QQ app id and QQ installed
  bool weibo = false;    // a Weibo app key and Weibo installed
  bool browser = false;  // the configuration switch JSControlOpenUrl
  bool link = true;      // a link share (the browser and copy-link items only there)
};

// In order: "朋友圈", "微信好友", "QQ空间", "QQ好友", "微博", "系统分享", "浏览器打开", "复制链接".
std::vector<YItem> sharePanelItems(const SharePanelOptions& options);
