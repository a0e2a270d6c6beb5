/*
 * Turns block JSON into typed models and then into the entries a page shows. Control runs from
 * dealDataWithArray through dealBlock, which picks a branch by the block's "type", builds the
 * models with their from methods and appends the result to out. Depending on the type, a block
 * gives one entry, one entry per list object, or one entry whose arr holds the records. Sizes that
 * depend on the screen are worked out after from has run and replace what the JSON gave for those
 * fields. No state is kept between calls.
 */
#include "pages/BlockModels.h"

#include <cmath>

#include "base/ConfigValue.h"
#include "pages/NativeLayout.h"

using plat::Value;

namespace blocks {

// Lists, dictionaries and null fall to the default and give the empty text, so a lookup of an
// absent key needs no check by the caller.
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

// Assigning a string straight to out lets it keep its capacity, which matters because readFields
// comes through here for each text field. Other kinds take the detour through text, so a
// dictionary or null clears out instead of leaving the old value.
void assignText(std::string& out, const Value& v) {
  if (v.isString())
    out = v.asString();
  else
    out = text(v);
}

double number(const Value& v) { return ConfigValue::real(v); }

}  // namespace blocks

namespace {

using blocks::number;
using blocks::text;

using blocks::listOf;
using blocks::readFields;
using blocks::real32;

int int32(const Value& v) { return static_cast<int>(ConfigValue::integer(v)); }

}  // namespace

// The values are matched to the members by position, so their order must follow the declaration in
// the header. Both are strings: swapping them would still compile.
PageItemModel PageItemModel::from(const Value& j) { return {text(j["imgurl"]), text(j["link"])}; }

PageScrollModel PageScrollModel::from(const Value& j) {
  PageScrollModel m;
  m.height = real32(j["height"]);
  m.itmeModelArray = listOf<PageItemModel>(j["list"]);
  // One address per slide, so slide indexes and the items stay in step; a
  // slide without "imgurl" gets the empty address.
  m.imageArray.reserve(m.itmeModelArray.size());
  for (const PageItemModel& item : m.itmeModelArray) m.imageArray.push_back(item.imgurl);
  return m;
}

// The sizes are doubles and column is an int, so they are read one by one; the numeric list of
// readFields takes float members only. For a grid, gongge later replaces cornerRadius, column,
// itemWidth and itemHeight, but still needs the height read here.
NavigationModel NavigationModel::from(const Value& j) {
  using M = NavigationModel;
  M m;
  readFields(m, j,
             {{"imgurl", &M::imgurl},
              {"title", &M::title},
              {"link", &M::link},
              {"cornerRadius", &M::cornerRadius},
              {"titlesize", &M::titlesize},
              {"titlecolor", &M::titlecolor}});
  m.column = int32(j["column"]);
  m.width = number(j["width"]);
  m.height = number(j["height"]);
  m.itemWidth = number(j["itemWidth"]);
  m.itemHeight = number(j["itemHeight"]);
  return m;
}

// The add_ fields stay texts even when the JSON holds numbers: an "add_num" of 3 is kept as "3".
GoodsViewModel GoodsViewModel::from(const Value& j) {
  using M = GoodsViewModel;
  M m;
  readFields(m, j,
             {{"title", &M::title},
              {"subtitle", &M::subtitle},
              {"subtitles", &M::subtitles},
              {"imgurl", &M::imgurl},
              {"link", &M::link},
              {"param", &M::param},
              {"layout", &M::layout},
              {"add_type", &M::add_type},
              {"add_num", &M::add_num},
              {"add_sort", &M::add_sort}});
  m.font_size = int32(j["font_size"]);
  m.style_type = int32(j["style_type"]);
  return m;
}

// Filled by position: four strings in the order of the header, then the size. A new member in
// MapItemModel must be added at the same place here.
MapItemModel MapItemModel::from(const Value& j) {
  return {text(j["imgurl"]), text(j["link"]), text(j["title"]), text(j["titlecolor"]), real32(j["titlesize"])};
}

MapModel MapModel::from(const Value& j) { return {text(j["type"]), listOf<MapItemModel>(j["list"])}; }

ListImgItemModel ListImgItemModel::from(const Value& j) {
  using M = ListImgItemModel;
  M m;
  readFields(m, j,
             {{"imgleft", &M::imgleft}, {"text", &M::text}, {"textcolor", &M::textcolor}, {"imgright", &M::imgright}},
             {{"imgleftwidth", &M::imgleftwidth},
              {"imgleftheight", &M::imgleftheight},
              {"textsize", &M::textsize},
              {"imgrightwidth", &M::imgrightwidth},
              {"imgrightheight", &M::imgrightheight}});
  return m;
}

// The lines come from "titles", not from "list" as in most of the other models. The type read here
// is that of the list item, and dealBlock replaces it with the block's.
ListImgModel ListImgModel::from(const Value& j) {
  return {text(j["imgurl"]), text(j["link"]), text(j["type"]), listOf<ListImgItemModel>(j["titles"])};
}

TitleImgItemModel TitleImgItemModel::from(const Value& j) { return {text(j["imgurl"]), text(j["link"])}; }

// Reads the block itself, so type is the same text that dealBlock has just matched; dealBlock uses
// this copy to choose the entry's kind.
TitleImgModel TitleImgModel::from(const Value& j) {
  using M = TitleImgModel;
  M m;
  readFields(m, j,
             {{"title", &M::title},
              {"titlecolor", &M::titlecolor},
              {"subtitle", &M::subtitle},
              {"subtitlecolor", &M::subtitlecolor},
              {"imgleft", &M::imgleft},
              {"imgright", &M::imgright},
              {"type", &M::type}},
             {{"titlesize", &M::titlesize}, {"subtitlesize", &M::subtitlesize}});
  m.itemModelArray = listOf<TitleImgItemModel>(j["list"]);
  return m;
}

GoodsListImgModel GoodsListImgModel::from(const Value& j) {
  return {text(j["imgurl"]), text(j["link"]), text(j["type"]), listOf<GoodsListImgItemModel>(j["titles"])};
}

ImgRowItemsModel ImgRowItemsModel::from(const Value& j) { return {text(j["img"]), text(j["link"])}; }

// Here radius is a text, so both the number 1 and the text "1" in the JSON satisfy the comparison
// in imgRow. The width read here does not last, as imgRow computes its own.
ImgRowModel ImgRowModel::from(const Value& j) {
  using M = ImgRowModel;
  M m;
  readFields(m, j, {{"type", &M::type}, {"radius", &M::radius}, {"img", &M::img}, {"link", &M::link}},
             {{"height", &M::height}, {"width", &M::width}});
  m.itemModelArray = listOf<ImgRowItemsModel>(j["list"]);
  return m;
}

// Both halves lie flat in one object and are told apart by the prefixes "left_" and "right_". Of
// all these sizes, only left_textsize counts towards the row height in twoTextRow.
TwoTextItemModel TwoTextItemModel::from(const Value& j) {
  using M = TwoTextItemModel;
  M m;
  readFields(m, j,
             {{"left_imgleft", &M::left_imgleft},
              {"left_text", &M::left_text},
              {"left_textcolor", &M::left_textcolor},
              {"left_imgright", &M::left_imgright},
              {"right_imgleft", &M::right_imgleft},
              {"right_text", &M::right_text},
              {"right_textcolor", &M::right_textcolor},
              {"right_imgright", &M::right_imgright}},
             {{"left_imgleftwidth", &M::left_imgleftwidth},
              {"left_imgleftheight", &M::left_imgleftheight},
              {"left_textsize", &M::left_textsize},
              {"left_imgrightwidth", &M::left_imgrightwidth},
              {"left_imgrightheight", &M::left_imgrightheight},
              {"right_imgleftwidth", &M::right_imgleftwidth},
              {"right_imgleftheight", &M::right_imgleftheight},
              {"right_textsize", &M::right_textsize},
              {"right_imgrightwidth", &M::right_imgrightwidth},
              {"right_imgrightheight", &M::right_imgrightheight}});
  return m;
}

// A lineH from the JSON stands only when this is called directly; twoTextRow overwrites it with
// the computed height.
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

using blocks::forEachObject;

// Appends an entry of `type` holding `model`, which moves once, into its place.
template <typename M>
void add(std::vector<BlockEntry>& out, const char* type, M&& model) {
  // Forwarding keeps an rvalue an rvalue, so callers pass a temporary or use std::move; a named
  // model passed without it would be copied with all its strings and lists.
  out.emplace_back(type, std::forward<M>(model));
}

// An entry of `type` with a list of records, made by `record` from each object
// of the block's "list" and kept under `type` too.
template <typename F>
void addList(const Value& block, const char* type, std::vector<BlockEntry>& out, F&& record) {
  const Value& list = block["list"];
  std::vector<BlockEntry> arr;
  // The size of the list is an upper bound, since elements that are no objects add nothing.
  arr.reserve(list.size());
  forEachObject(list, [&](const Value& item) { add(arr, type, record(item)); });
  // The entry is appended even if no record was made, and then has an engaged but empty arr and no
  // model. The reference e is good only until out grows again, so arr is moved in right away.
  BlockEntry& e = out.emplace_back(type);
  e.arr = std::move(arr);
}

void gongge(const Value& block, std::vector<BlockEntry>& out) {
  // A "num" below 1 (absent, 0, no number) reads 1: one icon per row.
  const int column = std::max(1, static_cast<int>(ConfigValue::integer(Value(text(block["num"])))));
  const double W = NativeLayout::screenWidth();
  addList(block, "NavigationModel", out, [&](const Value& item) {
    NavigationModel m = NavigationModel::from(item);
    m.cornerRadius = std::string(1, '5');  // the builder always rounds icons by 5
    m.column = column;
    // Rounding down keeps a full row within the screen: at a width of 375 and 4 columns an icon
    // gets 93, and the four take 372.
    m.itemWidth = std::floor(W / column);
    // The 40 is added before scaling, so it grows with the layout scale just as the icon's own
    // height does.
    m.itemHeight = aH(m.height + 40);
    return m;
  });
}

void goodsListUp(const Value& block, const std::string& type, std::vector<BlockEntry>& out) {
  // Each record takes the type of the block, because the cell reads the alignment of its lines
  // from the model and not from the entry.
  addList(block, "GoodsListImgModel2", out, [&](const Value& item) {
    GoodsListImgModel m = GoodsListImgModel::from(item);
    m.type = type;
    return m;
  });
}

void imgRow(const Value& block, std::vector<BlockEntry>& out) {
  ImgRowModel m = ImgRowModel::from(block);
  const double n = static_cast<double>(m.itemModelArray.size());
  // The images share the screen width equally, so three on a width of 375 get 125 each; the test
  // of n avoids a division by zero. With radius "1" each image then gives up aW(10).
  double width = n > 0 ? NativeLayout::screenWidth() / n : 0;
  if (m.radius == "1") width -= aW(10);
  m.width = static_cast<float>(width);
  add(out, "ImgRowModel", std::move(m));
}

}  // namespace

void BlockBuilders::dealBlock(const Value& block, std::vector<BlockEntry>& out) {
  if (!block.isDictionary()) return;
  const Value& typeValue = block["type"];
  if (!typeValue.isString()) return;
  // Compared as a view: most comparisons end at the length.
  const std::string_view type = typeValue.asString();
  if (type == "banner") {
    add(out, "PageScrollModel", PageScrollModel::from(block));
  } else if (type == "gongge") {
    gongge(block, out);
  } else if (type == "piclist") {
    forEachObject(block["list"], [&out](const Value& item) {
      GoodsViewModel m = GoodsViewModel::from(item);
      // Replaces any "style_type" of the item, so all pictures of this block share one style.
      m.style_type = 9;
      add(out, "GoodsViewModel", std::move(m));
    });
  } else if (type == "img4") {
    add(out, "FourMapModel", MapModel::from(block));
  } else if (type == "img3left" || type == "img3right") {
    // Both variants give the same kind of entry; the side can still be told from the type inside
    // the model.
    add(out, "ThreeMapModel", MapModel::from(block));
  } else if (type == "piclistimgleft_subright" || type == "piclistimgright_subright" ||
             type == "piclistimgleft_subleft" || type == "piclistimgright_subleft") {
    forEachObject(block["list"], [&out, type](const Value& item) {
      ListImgModel m = ListImgModel::from(item);
      // The block's type has to reach the item, since the cell takes from it both the picture's
      // side and the alignment: "piclistimgleft_subright" means picture left, lines right.
      m.type = type;
      add(out, "ListImgModel", std::move(m));
    });
  } else if (type == "titleimg1" || type == "titleimg2" || type == "titleimg3") {
    TitleImgModel m = TitleImgModel::from(block);
    // The kind points to a literal, so it stays valid when m, whose type is compared here, is
    // moved into the entry.
    const char* const kind = m.type == "titleimg1"   ? "TitleImgModel1"
                             : m.type == "titleimg2" ? "TitleImgModel2"
                             : m.type == "titleimg3" ? "TitleImgModel3"
                                                     : nullptr;
    if (kind) add(out, kind, std::move(m));
  } else if (type == "goodslistimgleft_subleft" || type == "goodslistimgleft_subright") {
    forEachObject(block["list"], [&out, type](const Value& item) {
      GoodsListImgModel m = GoodsListImgModel::from(item);
      m.type = type;
      add(out, "GoodsListImgModel1", std::move(m));
    });
  } else if (type == "goodslistimgup_subleft" || type == "goodslistimgup_subright") {
    goodsListUp(block, typeValue.asString(), out);
  } else if (type == "imgrow") {
    imgRow(block, out);
  } else if (type == "twotext") {
    forEachObject(block["list"], [&out](const Value& item) { add(out, "TwoTextModel", twoTextRow(item)); });
  }
}

TwoTextModel BlockBuilders::twoTextRow(const Value& item) {
  TwoTextModel m = TwoTextModel::from(item);
  double h = 0;
  // Two lines with left sizes 14 and 12 give aH(14) + aH(15) + aH(12) + aH(15); a row without
  // lines gets height 0.
  for (const TwoTextItemModel& line : m.itemModelArray) h += aH(line.left_textsize) + aH(15);
  m.lineH = static_cast<float>(h);
  return m;
}

void BlockBuilders::dealDataWithArray(const Value& blocks, std::vector<BlockEntry>& out) {
  // Anything but a list leaves out as it was. Entries already in out are kept, so a caller that
  // reloads has to clear it first.
  if (!blocks.isArray()) return;
  out.reserve(out.size() + blocks.size());  // at least one entry a block, mostly
  for (const Value& block : blocks.asArray()) dealBlock(block, out);
}
