#include "pages/PersonModels.h"

#include "pages/BlockModels.h"

using blocks::listOf;
using blocks::number;
using blocks::real32;
using blocks::text;
using plat::Value;


PersonTopbtnsModel PersonTopbtnsModel::from(const Value& j) {
  return {text(j["img"]), text(j["url"]), real32(j["width"]), real32(j["height"])};
}

PersonTopUsignModel PersonTopUsignModel::from(const Value& j) {
  return {text(j["txt"]), text(j["color"]), text(j["url"]), real32(j["size"])};
}

PersonBtnsModel PersonBtnsModel::from(const Value& j) {
  PersonBtnsModel m;
  m.img = text(j["img"]);
  m.txt = text(j["txt"]);
  m.color = text(j["color"]);
  m.txt1 = text(j["txt1"]);
  m.color1 = text(j["color1"]);
  m.url = text(j["url"]);
  m.width = real32(j["width"]);
  m.height = real32(j["height"]);
  m.size = real32(j["size"]);
  m.size1 = real32(j["size1"]);
  const Value& badge = j["badge"];
  if (badge.isString() || badge.isNumber()) m.badge = text(badge);
  return m;
}

PersonTopModel PersonTopModel::from(const Value& j) {
  PersonTopModel m;
  m.bg_color = text(j["bg_color"]);
  m.img = text(j["img"]);
  m.name = text(j["name"]);
  m.text_color = text(j["text_color"]);
  m.type = text(j["type"]);
  m.bg_img = text(j["bg_img"]);
  m.show_qd = text(j["show_qd"]);
  m.show_jf = text(j["show_jf"]);
  m.btnsModelArray = listOf<PersonBtnsModel>(j["btns"]);
  m.topUsignModelArray = listOf<PersonTopUsignModel>(j["usign"]);
  m.topbtnsModelArray = listOf<PersonTopbtnsModel>(j["topbtns"]);
  return m;
}

PersonViewModel PersonViewModel::from(const Value& j) {
  PersonViewModel m;
  m.title = text(j["title"]);
  m.link = text(j["link"]);
  m.imgurl = text(j["imgurl"]);
  m.imgleft = text(j["imgleft"]);
  m.imgright = text(j["imgright"]);
  m.num = 0;
  m.imgleftheight = number(j["imgleftheight"]);
  m.imgleftwidth = number(j["imgleftwidth"]);
  m.imgrightheight = number(j["imgrightheight"]);
  m.imgrightwidth = number(j["imgrightwidth"]);
  return m;
}
