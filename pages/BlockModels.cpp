#include "pages/BlockModels.h"

#include <cmath>

#include "pages/NativeLayout.h"
#include "shell/ConfigValue.h"

using plat::Value;

namespace blocks {

std::string text(const Value& v) {
  switch (v.type()) {
    case Value::Type::String:
    case Value::Type::Integer:
    case Value::Type::Real:
    case Value::Type::Boolean:
      return ConfigValue::enumText(v);
    default:
      return {};
  }
}

double number(const Value& v) { return ConfigValue::real(v); }

}  // namespace blocks

namespace {

using blocks::number;
using blocks::text;

float real32(const Value& v) { return static_cast<float>(number(v)); }
int int32(const Value& v) { return static_cast<int>(ConfigValue::integer(v)); }

template <typename T>
std::vector<T> listOf(const Value& list) {
  std::vector<T> out;
  if (!list.isArray()) return out;
  out.reserve(list.size());
  for (const Value& e : list.asArray())
    if (e.isDictionary()) out.push_back(T::from(e));
  return out;
}

}  // namespace

PageItemModel PageItemModel::from(const Value& j) { return {text(j["imgurl"]), text(j["link"])}; }

PageScrollModel PageScrollModel::from(const Value& j) {
  PageScrollModel m;
  m.height = real32(j["height"]);
  m.itmeModelArray = listOf<PageItemModel>(j["list"]);
  // One address per slide, so slide indexes and the items stay in step; a
  // slide without "imgurl" gets the empty address.
  for (const PageItemModel& item : m.itmeModelArray) m.imageArray.push_back(item.imgurl);
  return m;
}

NavigationModel NavigationModel::from(const Value& j) {
  NavigationModel m;
  m.imgurl = text(j["imgurl"]);
  m.title = text(j["title"]);
  m.link = text(j["link"]);
  m.cornerRadius = text(j["cornerRadius"]);
  m.titlesize = text(j["titlesize"]);
  m.titlecolor = text(j["titlecolor"]);
  m.column = int32(j["column"]);
  m.width = number(j["width"]);
  m.height = number(j["height"]);
  m.itemWidth = number(j["itemWidth"]);
  m.itemHeight = number(j["itemHeight"]);
  return m;
}

GoodsViewModel GoodsViewModel::from(const Value& j) {
  GoodsViewModel m;
  m.title = text(j["title"]);
  m.subtitle = text(j["subtitle"]);
  m.subtitles = text(j["subtitles"]);
  m.imgurl = text(j["imgurl"]);
  m.link = text(j["link"]);
  m.param = text(j["param"]);
  m.layout = text(j["layout"]);
  m.add_type = text(j["add_type"]);
  m.add_num = text(j["add_num"]);
  m.add_sort = text(j["add_sort"]);
  m.font_size = int32(j["font_size"]);
  m.style_type = int32(j["style_type"]);
  return m;
}

MapItemModel MapItemModel::from(const Value& j) {
  return {text(j["imgurl"]), text(j["link"]), text(j["title"]), text(j["titlecolor"]), real32(j["titlesize"])};
}

MapModel MapModel::from(const Value& j) { return {text(j["type"]), listOf<MapItemModel>(j["list"])}; }

ListImgItemModel ListImgItemModel::from(const Value& j) {
  ListImgItemModel m;
  m.imgleft = blocks::text(j["imgleft"]);
  m.text = blocks::text(j["text"]);
  m.textcolor = blocks::text(j["textcolor"]);
  m.imgright = blocks::text(j["imgright"]);
  m.imgleftwidth = real32(j["imgleftwidth"]);
  m.imgleftheight = real32(j["imgleftheight"]);
  m.textsize = real32(j["textsize"]);
  m.imgrightwidth = real32(j["imgrightwidth"]);
  m.imgrightheight = real32(j["imgrightheight"]);
  return m;
}

ListImgModel ListImgModel::from(const Value& j) {
  return {text(j["imgurl"]), text(j["link"]), text(j["type"]), listOf<ListImgItemModel>(j["titles"])};
}

TitleImgItemModel TitleImgItemModel::from(const Value& j) { return {text(j["imgurl"]), text(j["link"])}; }

TitleImgModel TitleImgModel::from(const Value& j) {
  TitleImgModel m;
  m.title = text(j["title"]);
  m.titlecolor = text(j["titlecolor"]);
  m.subtitle = text(j["subtitle"]);
  m.subtitlecolor = text(j["subtitlecolor"]);
  m.imgleft = text(j["imgleft"]);
  m.imgright = text(j["imgright"]);
  m.type = text(j["type"]);
  m.titlesize = real32(j["titlesize"]);
  m.subtitlesize = real32(j["subtitlesize"]);
  m.itemModelArray = listOf<TitleImgItemModel>(j["list"]);
  return m;
}

GoodsListImgModel GoodsListImgModel::from(const Value& j) {
  return {text(j["imgurl"]), text(j["link"]), text(j["type"]), listOf<GoodsListImgItemModel>(j["titles"])};
}

ImgRowItemsModel ImgRowItemsModel::from(const Value& j) { return {text(j["img"]), text(j["link"])}; }

ImgRowModel ImgRowModel::from(const Value& j) {
  ImgRowModel m;
  m.type = text(j["type"]);
  m.radius = text(j["radius"]);
  m.img = text(j["img"]);
  m.link = text(j["link"]);
  m.height = real32(j["height"]);
  m.width = real32(j["width"]);
  m.itemModelArray = listOf<ImgRowItemsModel>(j["list"]);
  return m;
}

TwoTextItemModel TwoTextItemModel::from(const Value& j) {
  TwoTextItemModel m;
  m.left_imgleft = text(j["left_imgleft"]);
  m.left_text = text(j["left_text"]);
  m.left_textcolor = text(j["left_textcolor"]);
  m.left_imgright = text(j["left_imgright"]);
  m.right_imgleft = text(j["right_imgleft"]);
  m.right_text = text(j["right_text"]);
  m.right_textcolor = text(j["right_textcolor"]);
  m.right_imgright = text(j["right_imgright"]);
  m.left_imgleftwidth = real32(j["left_imgleftwidth"]);
  m.left_imgleftheight = real32(j["left_imgleftheight"]);
  m.left_textsize = real32(j["left_textsize"]);
  m.left_imgrightwidth = real32(j["left_imgrightwidth"]);
  m.left_imgrightheight = real32(j["left_imgrightheight"]);
  m.right_imgleftwidth = real32(j["right_imgleftwidth"]);
  m.right_imgleftheight = real32(j["right_imgleftheight"]);
  m.right_textsize = real32(j["right_textsize"]);
  m.right_imgrightwidth = real32(j["right_imgrightwidth"]);
  m.right_imgrightheight = real32(j["right_imgrightheight"]);
  return m;
}

TwoTextModel TwoTextModel::from(const Value& j) {
  TwoTextModel m;
  m.itemModelArray = listOf<TwoTextItemModel>(j["titles"]);
  m.link = text(j["link"]);
  m.lineH = real32(j["lineH"]);
  return m;
}

// Builders.

namespace {

using NativeLayout::aH;
using NativeLayout::aW;

BlockEntry entry(std::string type, BlockModel model) { return BlockEntry{std::move(type), std::move(model), {}}; }

// The objects of a block's "list".
std::vector<const Value*> items(const Value& block) {
  std::vector<const Value*> out;
  const Value& list = block["list"];
  if (!list.isArray()) return out;
  for (const Value& e : list.asArray())
    if (e.isDictionary()) out.push_back(&e);
  return out;
}

void gongge(const Value& block, std::vector<BlockEntry>& out) {
  // A "num" below 1 (absent, 0, no number) reads 1: one icon per row.
  const int column = std::max(1, static_cast<int>(ConfigValue::integer(Value(text(block["num"])))));
  const double W = NativeLayout::screenWidth();
  std::vector<BlockEntry> arr;
  for (const Value* item : items(block)) {
    NavigationModel m = NavigationModel::from(*item);
    m.cornerRadius = std::string(1, '5');  // the builder always rounds icons by 5
    m.column = column;
    m.itemWidth = std::floor(W / column);
    m.itemHeight = aH(m.height + 40);
    arr.push_back(entry("NavigationModel", std::move(m)));
  }
  BlockEntry e = entry("NavigationModel", {});
  e.arr = std::move(arr);
  out.push_back(std::move(e));
}

void goodsListUp(const Value& block, const std::string& type, std::vector<BlockEntry>& out) {
  std::vector<BlockEntry> arr;
  for (const Value* item : items(block)) {
    GoodsListImgModel m = GoodsListImgModel::from(*item);
    m.type = type;
    arr.push_back(entry("GoodsListImgModel2", std::move(m)));
  }
  BlockEntry e = entry("GoodsListImgModel2", {});
  e.arr = std::move(arr);
  out.push_back(std::move(e));
}

void imgRow(const Value& block, std::vector<BlockEntry>& out) {
  ImgRowModel m = ImgRowModel::from(block);
  const double n = static_cast<double>(m.itemModelArray.size());
  double width = n > 0 ? NativeLayout::screenWidth() / n : 0;
  if (m.radius == "1") width -= aW(10);
  m.width = static_cast<float>(width);
  out.push_back(entry("ImgRowModel", std::move(m)));
}

}  // namespace

void BlockBuilders::dealBlock(const Value& block, std::vector<BlockEntry>& out) {
  if (!block.isDictionary()) return;
  const Value& typeValue = block["type"];
  if (!typeValue.isString()) return;
  const std::string& type = typeValue.asString();
  if (type == "banner") {
    out.push_back(entry("PageScrollModel", PageScrollModel::from(block)));
  } else if (type == "gongge") {
    gongge(block, out);
  } else if (type == "piclist") {
    for (const Value* item : items(block)) {
      GoodsViewModel m = GoodsViewModel::from(*item);
      m.style_type = 9;
      out.push_back(entry("GoodsViewModel", std::move(m)));
    }
  } else if (type == "img4") {
    out.push_back(entry("FourMapModel", MapModel::from(block)));
  } else if (type == "img3left" || type == "img3right") {
    out.push_back(entry("ThreeMapModel", MapModel::from(block)));
  } else if (type == "piclistimgleft_subright" || type == "piclistimgright_subright" ||
             type == "piclistimgleft_subleft" || type == "piclistimgright_subleft") {
    for (const Value* item : items(block)) {
      ListImgModel m = ListImgModel::from(*item);
      m.type = type;
      out.push_back(entry("ListImgModel", std::move(m)));
    }
  } else if (type == "titleimg1" || type == "titleimg2" || type == "titleimg3") {
    TitleImgModel m = TitleImgModel::from(block);
    const std::string kind = m.type == "titleimg1"   ? "TitleImgModel1"
                             : m.type == "titleimg2" ? "TitleImgModel2"
                             : m.type == "titleimg3" ? "TitleImgModel3"
                                                     : "";
    if (!kind.empty()) out.push_back(entry(kind, std::move(m)));
  } else if (type == "goodslistimgleft_subleft" || type == "goodslistimgleft_subright") {
    for (const Value* item : items(block)) {
      GoodsListImgModel m = GoodsListImgModel::from(*item);
      m.type = type;
      out.push_back(entry("GoodsListImgModel1", std::move(m)));
    }
  } else if (type == "goodslistimgup_subleft" || type == "goodslistimgup_subright") {
    goodsListUp(block, type, out);
  } else if (type == "imgrow") {
    imgRow(block, out);
  } else if (type == "twotext") {
    for (const Value* item : items(block)) out.push_back(entry("TwoTextModel", twoTextRow(*item)));
  }
}

TwoTextModel BlockBuilders::twoTextRow(const Value& item) {
  TwoTextModel m = TwoTextModel::from(item);
  double h = 0;
  for (const TwoTextItemModel& line : m.itemModelArray) h += aH(line.left_textsize) + aH(15);
  m.lineH = static_cast<float>(h);
  return m;
}

void BlockBuilders::dealDataWithArray(const Value& blocks, std::vector<BlockEntry>& out) {
  if (!blocks.isArray()) return;
  for (const Value& block : blocks.asArray()) dealBlock(block, out);
}
