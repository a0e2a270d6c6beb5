/*
 * Builds the share panel's items in display order, with a target app's entries added only when its
 * flag is set; the items carry no ids, only title and icon.
 */
#include "accounts/YItem.h"

std::vector<YItem> sharePanelItems(const SharePanelOptions& o) {
  std::vector<YItem> items;
  if (o.weChat) {
    items.push_back(YItem::initWithTitle("朋友圈", "moment"));
    items.push_back(YItem::initWithTitle("微信好友", "weixin"));
  }
  if (o.qq) {
    items.push_back(YItem::initWithTitle("QQ空间", "qqZone"));
    items.push_back(YItem::initWithTitle("QQ好友", "qq"));
  }
  if (o.weibo) items.push_back(YItem::initWithTitle("微博", "sina"));
  // Unconditional, so the list holds one item at least and eight at most, which fits the grid's
  // two rows of four.
  items.push_back(YItem::initWithTitle("系统分享", "systemShare"));
  if (o.link && o.browser) items.push_back(YItem::initWithTitle("浏览器打开", "browser"));
  if (o.link) items.push_back(YItem::initWithTitle("复制链接", "copyLink"));
  return items;
}
