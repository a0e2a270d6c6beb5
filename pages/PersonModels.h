// The models of the member page's JSON: the header (from the whole "all_data"
// object) with its top buttons, tags and strip items, and one member row. Read
// by hand from `Value`s with the block models' rules: a text field takes a text
// or a number, a number field a number or a numeric text, anything else leaves
// the field empty.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

// One image button at the header's top right.
struct PersonTopbtnsModel {
  std::string img, url;
  float width = 0, height = 0;  // points; 0 or less: the default
  static PersonTopbtnsModel from(const plat::Value& json);
};

// One tag button below the name.
struct PersonTopUsignModel {
  std::string txt, color, url;
  float size = 0;
  static PersonTopUsignModel from(const plat::Value& json);
};

// One item of the header's button strip.
struct PersonBtnsModel {
  std::string img, txt, color, txt1, color1, url;
  float width = 0, height = 0, size = 0, size1 = 0;
  // The badge text; "0" or none shows no badge (the empty text shows an empty one).
  std::optional<std::string> badge;
  static PersonBtnsModel from(const plat::Value& json);
};

// The header.
struct PersonTopModel {
  std::string bg_color, img, name, text_color, type, bg_img, show_qd, show_jf;
  std::vector<PersonBtnsModel> btnsModelArray;          // "btns"
  std::vector<PersonTopUsignModel> topUsignModelArray;  // "usign"
  std::vector<PersonTopbtnsModel> topbtnsModelArray;    // "topbtns"
  static PersonTopModel from(const plat::Value& json);
};

// One member row.
struct PersonViewModel {
  std::string title, link, imgurl, imgleft, imgright;
  int num = 0;  // the page's column count
  double imgleftheight = 0, imgleftwidth = 0, imgrightheight = 0, imgrightwidth = 0;
  static PersonViewModel from(const plat::Value& json);
};
