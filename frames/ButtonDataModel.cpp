/*
 * Turns one tab item into a record: it copies the texts, trims the address, classifies the address
 * and then blanks what the style does not show. The passed patterns decide isWeb and the
 * configured keys decide content, independently of each other; the header's predicates combine the
 * two.
 */
#include "frames/ButtonDataModel.h"

#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "base/StringExtras.h"

namespace {

std::string text(const plat::Value& item, const char* key) { return ConfigValue::enumText(item[key]); }

// Keeps a missing key distinct from an empty text.
std::optional<std::string> optionalText(const plat::Value& item, const char* key) {
  if (item[key].isNull()) return std::nullopt;
  return ConfigValue::enumText(item[key]);
}

constexpr NativePageKind kKinds[] = {NativePageKind::Main, NativePageKind::List, NativePageKind::Member,
                                     NativePageKind::Linkage};

}  // namespace

ButtonDataModel ButtonDataModel::fromItem(const plat::Value& item, const std::vector<std::string>& patterns) {
  ButtonDataModel m;
  m.btn_txt = text(item, "btn_txt");
  m.btn_url = PrimitiveTool::stringInterceptLink(text(item, "btn_url"));
  m.btn_default_pic = text(item, "btn_default_pic");
  m.btn_selected_pic = text(item, "btn_selected_pic");
  m.btn_text_defaultcolor = GetPlist::enumText("tabbar_text_defaultcolor");
  m.btn_text_selectedcolor = GetPlist::enumText("tabbar_text_selectedcolor");
  m.item_style = text(item, "item_style");
  if (!item["refreshMode"].isNull()) m.refreshMode = text(item, "refreshMode");

  // Without an address isWeb stays true and content stays empty, which makes the tab a function
  // button.
  if (m.btn_url) {
    for (const std::string& pattern : patterns) {
      if (StringExtras::getRegExpressResult(*m.btn_url, pattern)) {
        m.isWeb = false;
        break;
      }
    }
    // Every configured key that names the address overwrites the kind: the last wins.
    for (NativePageKind kind : kKinds) {
      const std::optional<std::string> value =
          PrimitiveTool::stringInterceptLink(GetPlist::enumText(PrimitiveTool::patternKey(kind)));
      if (!value) continue;
      // The plain comparison is needed because an address need not match itself as a pattern: in
      // "page?id=1" the question mark makes the "e" optional instead of standing for itself.
      if (StringExtras::getRegExpressResult(*m.btn_url, *value) || *m.btn_url == *value) m.content = kind;
    }
  }

  if (m.item_style == "2") {
    m.btn_txt.clear();
  } else if (m.item_style == "3") {
    m.btn_default_pic.clear();
    m.btn_selected_pic.clear();
  }
  m.btn_nav_title = text(item, "btn_nav_title");
  m.btn_function = optionalText(item, "btn_function");
  m.btn_font = static_cast<int>(GetPlist::integerValue("tabbar_font"));
  return m;
}

// The prefix also admits https. A missing function never equals the mark.
bool ButtonDataModel::isWebPageTab() const {
  return isWeb && btn_url && btn_url->starts_with("http") && btn_function == std::optional<std::string>(kPageTabMark);
}
