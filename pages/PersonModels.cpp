/*
 * Turns parsed JSON into the records of the person page through static `from` functions.
 * PersonTopModel nests lists of the three smaller records, while PersonViewModel stands alone.
 * Scalars go through the shared helpers of `blocks`, either directly or by a table that pairs keys
 * with members.
 */
#include "pages/PersonModels.h"

#include "pages/BlockModels.h"

using blocks::listOf;
using blocks::number;
using blocks::readFields;
using blocks::real32;
using blocks::text;
using plat::Value;

PersonTopbtnsModel PersonTopbtnsModel::from(const Value& j) {
  // The braces fill the struct by position, so their order has to follow its fields.
  return {text(j["img"]), text(j["url"]), real32(j["width"]), real32(j["height"])};
}

PersonTopUsignModel PersonTopUsignModel::from(const Value& j) {
  return {text(j["txt"]), text(j["color"]), text(j["url"]), real32(j["size"])};
}

PersonBtnsModel PersonBtnsModel::from(const Value& j) {
  using M = PersonBtnsModel;
  M m;
  readFields(m, j,
             {{"img", &M::img},
              {"txt", &M::txt},
              {"color", &M::color},
              {"txt1", &M::txt1},
              {"color1", &M::color1},
              {"url", &M::url}},
             {{"width", &M::width}, {"height", &M::height}, {"size", &M::size}, {"size1", &M::size1}});
  const Value& badge = j["badge"];
  // A badge is taken when it is a string or a number, so 5 and "5" both count. For null, an object
  // or another kind the field keeps its default.
  if (badge.isString() || badge.isNumber()) m.badge = text(badge);
  return m;
}

PersonTopModel PersonTopModel::from(const Value& j) {
  using M = PersonTopModel;
  M m;
  readFields(m, j,
             {{"bg_color", &M::bg_color},
              {"img", &M::img},
              {"name", &M::name},
              {"text_color", &M::text_color},
              {"type", &M::type},
              {"bg_img", &M::bg_img},
              {"show_qd", &M::show_qd},
              {"show_jf", &M::show_jf}});
  // Here the JSON keys differ from the member names: "btns", "usign" and "topbtns" feed the three
  // arrays.
  m.btnsModelArray = listOf<PersonBtnsModel>(j["btns"]);
  m.topUsignModelArray = listOf<PersonTopUsignModel>(j["usign"]);
  m.topbtnsModelArray = listOf<PersonTopbtnsModel>(j["topbtns"]);
  return m;
}

PersonViewModel PersonViewModel::from(const Value& j) {
  using M = PersonViewModel;
  M m;
  readFields(m, j,
             {{"title", &M::title},
              {"link", &M::link},
              {"imgurl", &M::imgurl},
              {"imgleft", &M::imgleft},
              {"imgright", &M::imgright}});
  // Not read from the JSON: each record starts at 0, even if the data has a "num".
  m.num = 0;
  m.imgleftheight = number(j["imgleftheight"]);
  m.imgleftwidth = number(j["imgleftwidth"]);
  m.imgrightheight = number(j["imgrightheight"]);
  m.imgrightwidth = number(j["imgrightwidth"]);
  return m;
}
