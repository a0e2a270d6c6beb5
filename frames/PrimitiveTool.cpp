/*
 * Holds two things that do not depend on each other. The registered patterns are a list behind a
 * mutex, kept for whoever asks shareInstance. The routing functions are static and read their
 * patterns from the configuration, so changing or resetting the list does not change where a link
 * goes. Links are trimmed by stringInterceptLink before they are matched or compared.
 */
#include "frames/PrimitiveTool.h"

#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "base/StringExtras.h"

namespace {
// The order in which routeOfLink tries the pages: a link that fits both the list and the member
// pattern opens the list.
constexpr NativePageKind kOrder[] = {NativePageKind::Main, NativePageKind::List, NativePageKind::Member,
                                     NativePageKind::Linkage};
}

PrimitiveTool& PrimitiveTool::shareInstance() {
  // Never deleted, so it can still be used while static objects are being destroyed at exit.
  static PrimitiveTool* tool = new PrimitiveTool;  // kept for the run
  return *tool;
}

std::vector<std::string> PrimitiveTool::primitiveMuArray() const {
  std::lock_guard lock(m_);
  return patterns_;
}

void PrimitiveTool::setPrimitiveMuArray(std::vector<std::string> list) {
  std::lock_guard lock(m_);
  patterns_ = std::move(list);
}

void PrimitiveTool::registerPattern(std::string_view patternText) {
  std::lock_guard lock(m_);
  // An empty text is stored as an empty entry, so the patterns registered after it keep their
  // positions.
  patterns_.push_back(stringInterceptLink(patternText).value_or(""));
}

// The setter takes the lock, so it must not be held here: the mutex is not recursive.
void PrimitiveTool::reset() { setPrimitiveMuArray({}); }

std::optional<std::string> PrimitiveTool::stringInterceptLink(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Just one slash goes: "/a//" becomes "/a/". A lone "/" becomes an empty text, not none.
  if (text.back() == '/') text.remove_suffix(1);
  return std::string(text);
}

const char* PrimitiveTool::patternKey(NativePageKind kind) {
  switch (kind) {
    case NativePageKind::Main:
      return "nativeMainMatchUrl";
    case NativePageKind::List:
      return "nativeListMatchUrl";
    case NativePageKind::Member:
      return "nativeMemberMatchUrl";
    case NativePageKind::Linkage:
      return "nativeLinkageMatchUrl";
  }
  return "";
}

std::optional<NativeRoute> PrimitiveTool::routeOfLink(std::string_view link) {
  auto l = stringInterceptLink(link);
  if (!l) return std::nullopt;
  for (NativePageKind kind : kOrder) {
    const plat::Value& v = GetPlist::getObjectFormKey(patternKey(kind));
    if (v.isNull()) continue;  // an absent pattern never matches
    const std::string pattern = ConfigValue::enumText(v);
    auto p = stringInterceptLink(pattern);
    // A pattern of "/" is trimmed to an empty text, hence the second test; such a page is passed
    // over.
    if (!p || p->empty()) continue;
    if (!StringExtras::getRegExpressResult(*l, *p)) continue;
    return NativeRoute{kind, pattern, StringExtras::jiequRegExpressResult(*l, pattern)};
  }
  return std::nullopt;
}

std::optional<NativePageKind> PrimitiveTool::classOfPrimitiveWithLink(std::string_view link) {
  if (auto r = routeOfLink(link)) return r->kind;
  return std::nullopt;
}

// The tab addresses are compared as given, with only the link trimmed. For the tabs "/home" and
// "/list", the link "/list/" gives 1; a tab stored as "/list/" would not match it.
int PrimitiveTool::numOfPrimitiveWithLink(std::string_view link, const std::vector<std::string>* tabUrls) {
  auto l = stringInterceptLink(link);
  if (!l || !tabUrls) return kNoTab;
  for (std::size_t i = 0; i < tabUrls->size(); ++i)
    if ((*tabUrls)[i] == *l) return static_cast<int>(i);
  return kNoTab;
}
