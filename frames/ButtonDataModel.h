// The record of one bottom tab, read from one item of the configuration list
// `Tabbar` together with the tab-wide configuration keys (title colours and
// font). Whether the tab is a web page, a native page or a function button
// follows from its address, its function and the native URL patterns.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frames/PrimitiveTool.h"
#include "platform/foundation/Value.h"

struct ButtonDataModel {
  // The function text that marks a web page tab: two double quotes.
  static constexpr const char* kPageTabMark = "\"\"";

  std::string btn_txt;                      // title; empty for item_style "2"
  std::optional<std::string> btn_url;       // one final "/" removed; none when empty
  std::string btn_default_pic;              // empty for item_style "3"
  std::string btn_selected_pic;             // empty for item_style "3"
  std::string btn_text_defaultcolor;        // tabbar_text_defaultcolor
  std::string btn_text_selectedcolor;       // tabbar_text_selectedcolor
  std::string btn_nav_title;                // title of the tab's page
  std::optional<std::string> btn_function;  // a function code, or the page-tab mark
  int btn_font = 0;                         // tabbar_font; 0 means 11
  std::string item_style;                   // "2" image only, "3" title only
  std::string refreshMode = "0";            // sent with TabBarClick
  bool isWeb = true;                        // no registered native pattern matches the address
  std::optional<NativePageKind> content;    // the native page the configuration names

  // One record from a `Tabbar` item, against the given registered patterns.
  static ButtonDataModel fromItem(const plat::Value& item, const std::vector<std::string>& patterns);

  // A web page tab: a web address and the page-tab mark.
  bool isWebPageTab() const;
  // A button that runs its function instead of showing a page.
  bool isFunctionButton() const { return isWeb && !isWebPageTab(); }
  bool isNativePageTab() const { return !isWeb && content.has_value(); }
  // Anything else (a registered pattern that no configured key names) makes no tab.
  bool makesTab() const { return isWeb || content.has_value(); }
};
