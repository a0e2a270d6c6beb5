/*
 * Contacts are picked, listed and added in a vCard file that serves as the address book. Each of
 * the three requests first stores its completion in the one handler slot, then passes the
 * authorization check, and only then touches the file. Cards are turned into a plain people record
 * and from there into JSON for the caller. A refused or failed permission, or an unreadable file
 * while reading, ends a request without calling the completion; adding a contact reports a failed
 * save as "0".
 */
#include "services/AddressBookTool.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ContactPickerViewController.h"

namespace {

// Accepts integers as well as strings, so a phone number sent as the number 10086 becomes "10086";
// other kinds give nothing.
std::optional<std::string> textOf(const plat::Value& v) {
  if (v.isString()) return v.asString();
  if (v.isInteger()) return std::to_string(v.asInteger());
  return std::nullopt;
}

// Elements that are not text are skipped, not kept as blanks: ["a", 5, null] gives "a" and "5".
std::vector<std::string> textsOf(const plat::Value& v) {
  std::vector<std::string> out;
  if (!v.isArray()) return out;
  for (const plat::Value& e : v.asArray())
    if (auto t = textOf(e)) out.push_back(*t);
  return out;
}

std::string pretty(const plat::Value& v) {
  // Parsing with exceptions off yields a discarded value on bad input, and the compact text is
  // then returned unchanged.
  nlohmann::json json = nlohmann::json::parse(v.toJson(), nullptr, false);
  return json.is_discarded() ? v.toJson() : json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string joined(const std::vector<std::string>& parts, const char* sep) {
  std::string out;
  // The separator waits until some text exists, so a missing family name leaves no leading space:
  // "" and "Ann" give "Ann".
  for (const std::string& p : parts) out += (out.empty() ? "" : sep) + p;
  return out;
}

}  // namespace

std::optional<APeople> APeople::fromValue(const plat::Value& contact) {
  if (!contact.isDictionary()) return std::nullopt;
  APeople p;
  p.lastName = textOf(contact["lastName"]).value_or("");
  p.firstName = textOf(contact["firstName"]).value_or("");
  p.telNums = textsOf(contact["telNums"]);
  p.homeEmails = textsOf(contact["homeEmails"]);
  p.workEmails = textsOf(contact["workEmails"]);
  // A contact without any usable text is refused here, so callers get either nothing or a record
  // worth saving.
  if (p.isBlank()) return std::nullopt;
  return p;
}

bool APeople::isBlank() const {
  // An empty list and a list of empty strings both count as blank, since all_of is true for no
  // elements.
  auto empty = [](const std::vector<std::string>& texts) {
    return std::all_of(texts.begin(), texts.end(), [](const std::string& t) { return t.empty(); });
  };
  return lastName.empty() && firstName.empty() && empty(telNums) && empty(homeEmails) && empty(workEmails);
}

AddressBookTool& AddressBookTool::shareAddressBookTool() {
  static AddressBookTool* shared = new AddressBookTool();  // lives as long as the process
  return *shared;
}

std::string AddressBookTool::addressBookPath() {
  std::string path = plat::BuildSettings::get("address_book_file");
  // An absolute path is used as it stands, and an empty setting stays empty, which later makes
  // saving fail. A relative one goes under XDG_DATA_HOME if that is absolute, else under the home
  // folder: "book.vcf" with HOME=/home/u gives /home/u/.local/share/book.vcf.
  if (path.empty() || path.front() == '/') return path;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return std::string(data) + "/" + path;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/" + path;
}

// A missing file is an empty address book, while a file that exists but cannot be read gives
// nullopt, so callers can tell "no contacts" from a failure.
std::optional<std::vector<VCard>> AddressBookTool::readCards() const {
  const std::string path = addressBookPath();
  if (!plat::fileExists(path)) return std::vector<VCard>{};
  auto text = plat::readFile(path);
  if (!text) {
    plat::logf("address book: cannot read %s", path.c_str());
    return std::nullopt;
  }
  return VCardFile::parse(*text);
}

// The callback runs inside this call when access is already authorized, and later on the main
// thread when the prompt has an answer, which may be false. With no answer, or in the remaining
// states, only a log line is written and the callback never runs.
void AddressBookTool::CheckAddressBookAuthorization(std::function<void(bool)> callback) {
  switch (authorization_) {
    case Authorization::Authorized:
      callback(true);
      return;
    case Authorization::NotDetermined: {
      // Copied before leaving this thread, so the background task does not read the member.
      const std::optional<bool> answer = promptAnswer_;
      plat::dispatchBackground([answer, callback] {
        if (!answer) {
          plat::log("Error: the contacts request failed");
          return;
        }
        plat::dispatchMain([callback, granted = *answer] { callback(granted); });
      });
      return;
    }
    default:
      plat::log("请到设置>隐私>通讯录打开本应用的权限设置");
  }
}

MPeople AddressBookTool::contactToPeople(const VCard& contact) {
  MPeople p;
  p.firstName = contact.givenName;
  p.lastName = contact.familyName;
  for (const VCardValue& t : contact.telephones)
    if (!t.value.empty()) p.telNums.push_back(t.value);
  for (const VCardValue& e : contact.emails) p.emails.push_back(e.value);
  return p;
}

// Empty names are left out, but both lists are always present: a card with no data gives only two
// empty arrays.
plat::Value AddressBookTool::ContactJson(const MPeople& people) {
  plat::Value v = plat::Value::dictionary();
  if (people.lastName && !people.lastName->empty()) v["lastName"] = *people.lastName;
  if (people.firstName && !people.firstName->empty()) v["firstName"] = *people.firstName;
  plat::Value tels = plat::Value::array(), emails = plat::Value::array();
  for (const std::string& t : people.telNums) tels.push_back(t);
  for (const std::string& e : people.emails) emails.push_back(e);
  v["telNums"] = tels;
  v["emails"] = emails;
  return v;
}

void AddressBookTool::getPhoneNumberOnViewController(plat::ViewController* controller, Complection complection) {
  handler_ = std::move(complection);
  CheckAddressBookAuthorization([this, controller](bool granted) {
    if (!granted || !controller) return;
    auto cards = readCards();
    if (!cards) return;
    std::vector<plat::ContactPickerRow> rows;
    // Rows are built in card order with none skipped, because the picker's row index is used
    // directly as the card index.
    for (const VCard& c : *cards) {
      MPeople p = contactToPeople(c);
      std::string name = joined({c.familyName, c.givenName}, " ");
      std::vector<std::string> details = p.telNums;
      details.insert(details.end(), p.emails.begin(), p.emails.end());
      rows.push_back({name, joined(details, "  ")});
    }
    auto picker = std::make_shared<plat::ContactPickerViewController>(std::move(rows));
    // The closure owns a copy of the cards, so the index still fits if the file changes while the
    // picker is open.
    picker->didSelectContact = [this, cards = *cards](std::size_t index) {
      if (index >= cards.size() || !handler_) return;
      handler_(pretty(ContactJson(contactToPeople(cards[index]))));
    };
    // Presenting starts from the topmost controller, as one that already presents another cannot
    // present the picker itself.
    plat::ViewController* presenter = controller;
    while (presenter->presentedViewController()) presenter = presenter->presentedViewController();
    presenter->presentViewController(picker, true);
  });
}

void AddressBookTool::getAllContacts(Complection complection) {
  handler_ = std::move(complection);
  CheckAddressBookAuthorization([this](bool granted) {
    if (!granted) return;
    auto cards = readCards();
    if (!cards) return;
    plat::Value all = plat::Value::array();
    for (const VCard& c : *cards) all.push_back(ContactJson(contactToPeople(c)));
    if (handler_) handler_(all.toJson());
  });
}

void AddressBookTool::creatContact(const APeople& people, Complection complection) {
  handler_ = std::move(complection);
  CheckAddressBookAuthorization([this, people](bool granted) {
    if (!granted) return;
    VCard card;
    card.givenName = people.firstName;
    card.familyName = people.lastName;
    for (const std::string& e : people.homeEmails) card.emails.push_back({e, {"home"}});
    for (const std::string& e : people.workEmails) card.emails.push_back({e, {"work"}});
    for (const std::string& t : people.telNums) card.telephones.push_back({t, {"cell"}});
    const std::string path = addressBookPath();
    bool saved = false;
    // No file yet counts as empty text, but an unreadable one gives nullopt and blocks the save,
    // so existing contacts are not overwritten by the new card alone.
    std::optional<std::string> old = plat::fileExists(path) ? plat::readFile(path) : std::optional<std::string>("");
    if (!path.empty() && old) {
      plat::makeDirectories(std::filesystem::path(path).parent_path().string());
      std::string error;
      // The whole book is rewritten with the card added. The atomic write leaves the old file in
      // place if it fails, and mode 0600 keeps the contacts readable by their owner only.
      saved = plat::writeFileAtomically(path, VCardFile::append(*old, card), 0600, &error);
      if (!saved) plat::logf("address book: %s", error.c_str());
    }
    if (handler_) handler_(saved ? "1" : "0");
  });
}
