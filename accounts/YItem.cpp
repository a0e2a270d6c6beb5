#include "accounts/YItem.h"

std::vector<YItem> sharePanelItems(const SharePanelOptions& o) {
  std::vector<YItem> items;
  if (o.weChat) {
    items.push_back({"朋友圈", "moment"});
    items.push_back({"微信好友", "weixin"});
  }
  if (o.qq) {
    items.push_back({"QQ空间", "qqZone"});
    items.push_back({"QQ好友", "qq"});
  }
  if (o.weibo) items.push_back({"微博", "sina"});
  items.push_back({"系统分享", "systemShare"});
  if (o.link && o.browser) items.push_back({"浏览器打开", "browser"});
  if (o.link) items.push_back({"复制链接", "copyLink"});
  return items;
}
