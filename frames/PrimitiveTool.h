// The router between links and the four native pages (home, list, member,
// category). It keeps the native URL patterns registered at start-up (the tab
// bar reads them to decide which tabs are native pages) and answers, for a
// link, which native page it opens, with which parameter, and which tab of the
// tab bar already shows it.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The number the tab bar stores for a native tab.
enum class NativePageKind { Main = 0, List = 1, Member = 2, Linkage = 3 };

// Where a link goes when it opens a native page.
struct NativeRoute {
  NativePageKind kind = NativePageKind::Main;
  std::string pattern;  // the configured pattern of that page
  std::string param;    // the part of the link that the pattern's "*" stands for
};

class PrimitiveTool {
 public:
  // "No tab shows the link".
  static constexpr int kNoTab = 999;

  static PrimitiveTool& shareInstance();

  // The registered patterns, in the order home, list, member, category.
  std::vector<std::string> primitiveMuArray() const;
  void setPrimitiveMuArray(std::vector<std::string> list);
  // Appends the trimmed form of one pattern text (start-up).
  void registerPattern(std::string_view patternText);

  // One final "/" removed; none for an empty text.
  static std::optional<std::string> stringInterceptLink(std::string_view text);

  // The native page a link opens, or none for an ordinary web link. The
  // configuration is read on every call; the first page whose pattern matches
  // wins.
  static std::optional<NativePageKind> classOfPrimitiveWithLink(std::string_view link);
  // The same with the page's parameter.
  static std::optional<NativeRoute> routeOfLink(std::string_view link);
  // The configuration key of a page's pattern.
  static const char* patternKey(NativePageKind kind);

  // The position of the first tab whose address equals the trimmed link (letter
  // case included), or kNoTab. `tabUrls` are the tab records' addresses; none
  // when there is no tab bar.
  static int numOfPrimitiveWithLink(std::string_view link, const std::vector<std::string>* tabUrls);

  // Forgets the registered patterns (tests that start the app again in one process).
  void reset();

 private:
  PrimitiveTool() = default;
  mutable std::mutex m_;
  std::vector<std::string> patterns_;
};
