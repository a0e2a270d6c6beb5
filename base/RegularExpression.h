// A compiled PCRE2 expression whose every search is decided in bounded time.
// Patterns come from the configuration and subjects from pages, so neither is
// trusted: a pattern that does not compile matches nothing, and a search that
// runs out of its step budget (or hits PCRE2's match, depth or heap limit)
// counts as no match instead of running on.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class RegularExpression {
 public:
  enum class Case { Sensitive, Insensitive };
  // The part of the subject a search found, as byte offsets into it.
  struct Match {
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  // Why the last search found nothing.
  enum class Outcome { Matched, NoMatch, InvalidPattern, LimitReached, BadSubject };

  explicit RegularExpression(std::string_view pattern, Case letterCase = Case::Sensitive);
  ~RegularExpression();
  RegularExpression(RegularExpression&&) noexcept;
  RegularExpression& operator=(RegularExpression&&) noexcept;

  bool isValid() const { return code_ != nullptr; }

  // First match anywhere in the subject (UTF-8), or nothing.
  std::optional<Match> firstMatch(std::string_view subject, Outcome* outcome = nullptr) const;
  bool search(std::string_view subject) const { return firstMatch(subject).has_value(); }
  // The whole subject is one match of the expression.
  bool matchesWhole(std::string_view subject) const;

  // Steps (matcher moves plus characters travelled) one search may take; a 1 MB
  // link travelled over a few times fits, a catastrophic pattern is cut off.
  static constexpr unsigned long kStepBudget = 8'000'000;
  static constexpr unsigned kMatchLimit = 10'000'000;
  static constexpr unsigned kDepthLimit = 100'000;
  static constexpr unsigned kHeapLimitKiB = 64 * 1024;

 private:
  std::optional<Match> run(std::string_view subject, bool anchoredWhole, Outcome* outcome) const;
  struct Code;
  std::unique_ptr<Code> code_;
};
