// The models of the site's native block JSON, read by hand from `Value`s: a
// field takes the key of its own name unless noted; a text field takes a text or
// a number (as its decimal text), a number field a number or a text that starts
// with one; anything else, absent or null leaves the field empty (the empty
// text, 0, an empty list). Lists hold one model per object of the JSON list;
// elements that are no objects are skipped.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/Value.h"

namespace blocks {
std::string text(const plat::Value& v);
// The same into `out`, whose storage is reused.
void assignText(std::string& out, const plat::Value& v);
double number(const plat::Value& v);
inline float real32(const plat::Value& v) { return static_cast<float>(number(v)); }

// Reads each listed field of `m` from the key of its own name: texts, then
// numbers (as float).
template <typename M>
void readFields(M& m, const plat::Value& j, std::initializer_list<std::pair<std::string_view, std::string M::*>> texts,
                std::initializer_list<std::pair<std::string_view, float M::*>> reals = {}) {
  for (const auto& [key, field] : texts) assignText(m.*field, j[key]);
  for (const auto& [key, field] : reals) m.*field = real32(j[key]);
}

// Calls `f` with each object of a JSON list; other elements are skipped.
template <typename F>
void forEachObject(const plat::Value& list, F&& f) {
  for (const plat::Value& e : list.asArray())
    if (e.isDictionary()) f(e);
}

// One model per object of a JSON list (T::from); other elements are skipped.
template <typename T>
std::vector<T> listOf(const plat::Value& list) {
  std::vector<T> out;
  if (!list.isArray()) return out;
  out.reserve(list.size());
  forEachObject(list, [&out](const plat::Value& e) { out.push_back(T::from(e)); });
  return out;
}
}  // namespace blocks

struct PageItemModel {
  std::string imgurl, link;
  static PageItemModel from(const plat::Value& json);
};

// A banner.
struct PageScrollModel {
  float height = 0;
  std::vector<PageItemModel> itmeModelArray;  // "list"
  std::vector<std::string> imageArray;        // the "imgurl" of every slide, in order
  static PageScrollModel from(const plat::Value& json);
};

// One icon of a grid.
struct NavigationModel {
  std::string imgurl, title, link, cornerRadius, titlesize, titlecolor;
  int column = 0;
  double width = 0, height = 0;
  double itemWidth = 0, itemHeight = 0;  // set by the builder
  static NavigationModel from(const plat::Value& json);
};

// One goods picture.
struct GoodsViewModel {
  std::string title, subtitle, subtitles, imgurl, link, param, layout, add_type, add_num, add_sort;
  int font_size = 0;
  int style_type = 0;
  static GoodsViewModel from(const plat::Value& json);
};

struct MapItemModel {
  std::string imgurl, link, title, titlecolor;
  float titlesize = 0;
  static MapItemModel from(const plat::Value& json);
};

// A four- or three-picture mosaic.
struct MapModel {
  std::string type;
  std::vector<MapItemModel> itemModelArray;  // "list"
  static MapModel from(const plat::Value& json);
};

// One text line with optional small images before and after it (picture and
// goods lists share the shape).
struct ListImgItemModel {
  std::string imgleft, text, textcolor, imgright;
  float imgleftwidth = 0, imgleftheight = 0, textsize = 0, imgrightwidth = 0, imgrightheight = 0;
  static ListImgItemModel from(const plat::Value& json);
};
using GoodsListImgItemModel = ListImgItemModel;

// One picture with text lines (a picture list's item).
struct ListImgModel {
  std::string imgurl, link, type;
  std::vector<ListImgItemModel> itemModelArray;  // "titles"
  static ListImgModel from(const plat::Value& json);
};

struct TitleImgItemModel {
  std::string imgurl, link;
  static TitleImgItemModel from(const plat::Value& json);
};

// A titled picture group.
struct TitleImgModel {
  std::string title, titlecolor, subtitle, subtitlecolor, imgleft, imgright, type;
  float titlesize = 0, subtitlesize = 0;
  std::vector<TitleImgItemModel> itemModelArray;  // "list"
  static TitleImgModel from(const plat::Value& json);
};

// One goods item with text lines.
struct GoodsListImgModel {
  std::string imgurl, link, type;
  std::vector<GoodsListImgItemModel> itemModelArray;  // "titles"
  static GoodsListImgModel from(const plat::Value& json);
};

struct ImgRowItemsModel {
  std::string img, link;
  static ImgRowItemsModel from(const plat::Value& json);
};

// A row of images.
struct ImgRowModel {
  std::string type, radius, img, link;
  float height = 0;
  float width = 0;                               // set by the builder
  std::vector<ImgRowItemsModel> itemModelArray;  // "list"
  static ImgRowModel from(const plat::Value& json);
};

// One line of a two-text row: a left and a right half.
struct TwoTextItemModel {
  std::string left_imgleft, left_text, left_textcolor, left_imgright;
  std::string right_imgleft, right_text, right_textcolor, right_imgright;
  float left_imgleftwidth = 0, left_imgleftheight = 0, left_textsize = 0, left_imgrightwidth = 0,
        left_imgrightheight = 0;
  float right_imgleftwidth = 0, right_imgleftheight = 0, right_textsize = 0, right_imgrightwidth = 0,
        right_imgrightheight = 0;
  static TwoTextItemModel from(const plat::Value& json);
};

struct TwoTextModel {
  std::vector<TwoTextItemModel> itemModelArray;  // "titles"
  std::string link;
  float lineH = 0;  // set by the builder
  static TwoTextModel from(const plat::Value& json);
};

using BlockModel = std::variant<std::monostate, PageScrollModel, NavigationModel, GoodsViewModel, MapModel,
                                ListImgModel, TitleImgModel, GoodsListImgModel, ImgRowModel, TwoTextModel>;

// One section of a native page's collection view: its kind and either one
// model or a list of records of the same kind (one cell per record).
struct BlockEntry {
  // Constructors of its own, so that an entry is made in place by emplace_back
  // (clang 14 has no aggregate initialisation with parentheses).
  BlockEntry() = default;
  explicit BlockEntry(std::string t) : type(std::move(t)) {}
  template <typename M>
  BlockEntry(std::string t, M&& m, std::optional<std::vector<BlockEntry>> a = std::nullopt)
      : type(std::move(t)), model(std::forward<M>(m)), arr(std::move(a)) {}

  std::string type;
  BlockModel model;
  std::optional<std::vector<BlockEntry>> arr;

  template <typename T>
  const T* as() const {
    return std::get_if<T>(&model);
  }
};

// The builders of the home page: each turns one block into entries appended to
// `out`. Screen width and the layout scale come from NativeLayout.
struct BlockBuilders {
  // Runs the builder of each block's "type" in order; blocks of no known type
  // and elements that are no objects are skipped.
  static void dealDataWithArray(const plat::Value& blocks, std::vector<BlockEntry>& out);
  static void dealBlock(const plat::Value& block, std::vector<BlockEntry>& out);
  // One two-text row with its height: per line the left text's size and 15,
  // both on the height scale.
  static TwoTextModel twoTextRow(const plat::Value& item);
};
