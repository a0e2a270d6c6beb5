#include "base/RegularExpression.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

// PCRE2's own match limit counts backtracking per start position only, and a
// greedy or possessive run over the subject costs nothing in it; an unanchored
// search of a long link can so take time quadratic in its length. Automatic
// callouts let the search count every matcher step plus the distance the
// current position travels, against one budget for the whole search.
struct StepCounter {
  unsigned long steps = 0;
  std::size_t lastPosition = 0;
};

int countStep(pcre2_callout_block* block, void* data) {
  auto* counter = static_cast<StepCounter*>(data);
  std::size_t pos = block->current_position;
  counter->steps += 1 + (pos > counter->lastPosition ? pos - counter->lastPosition : counter->lastPosition - pos);
  counter->lastPosition = pos;
  return counter->steps > RegularExpression::kStepBudget ? PCRE2_ERROR_CALLOUT : 0;
}

}  // namespace

struct RegularExpression::Code {
  pcre2_code* re = nullptr;
  ~Code() { pcre2_code_free(re); }
};

RegularExpression::RegularExpression(std::string_view pattern, Case letterCase) {
  pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
  // Line terminators as the phone's engine knows them: "." stops at any of them.
  pcre2_set_newline(cc, PCRE2_NEWLINE_ANY);
  uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_AUTO_CALLOUT;
  if (letterCase == Case::Insensitive) flags |= PCRE2_CASELESS;
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* re =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &error, &errorOffset, cc);
  pcre2_compile_context_free(cc);
  if (re) {
    code_ = std::make_unique<Code>();
    code_->re = re;
  }
}

RegularExpression::~RegularExpression() = default;
RegularExpression::RegularExpression(RegularExpression&&) noexcept = default;
RegularExpression& RegularExpression::operator=(RegularExpression&&) noexcept = default;

std::optional<RegularExpression::Match> RegularExpression::firstMatch(std::string_view subject,
                                                                      Outcome* outcome) const {
  return run(subject, false, outcome);
}

bool RegularExpression::matchesWhole(std::string_view subject) const { return run(subject, true, nullptr).has_value(); }

std::optional<RegularExpression::Match> RegularExpression::run(std::string_view subject, bool anchoredWhole,
                                                               Outcome* outcome) const {
  auto report = [&](Outcome o) {
    if (outcome) *outcome = o;
  };
  if (!code_) {
    report(Outcome::InvalidPattern);
    return std::nullopt;
  }
  StepCounter counter;
  pcre2_match_context* mc = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(mc, kMatchLimit);
  pcre2_set_depth_limit(mc, kDepthLimit);
  pcre2_set_heap_limit(mc, kHeapLimitKiB);
  pcre2_set_callout(mc, countStep, &counter);
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(code_->re, nullptr);
  uint32_t flags = anchoredWhole ? (PCRE2_ANCHORED | PCRE2_ENDANCHORED) : 0;
  int rc = pcre2_match(code_->re, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, flags, md, mc);
  std::optional<Match> found;
  if (rc >= 0) {
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    found = Match{ov[0], ov[1]};
    report(Outcome::Matched);
  } else if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL) {
    report(Outcome::NoMatch);
  } else if (rc == PCRE2_ERROR_CALLOUT || rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
             rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_NOMEMORY) {
    report(Outcome::LimitReached);
  } else {
    report(Outcome::BadSubject);  // not UTF-8, and the like
  }
  pcre2_match_data_free(md);
  pcre2_match_context_free(mc);
  return found;
}
