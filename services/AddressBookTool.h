// The address book: the vCard file of the build setting `address_book_file`
// (a relative path lies in the user's data folder, $XDG_DATA_HOME or
// ~/.local/share). Reads every card in the file's order, lets the user pick one
// in the contact picker, and adds a card (the file replaced atomically, every
// other card kept byte for byte). A desktop has no contacts permission: access
// counts as granted; the other states stay settable for tests. One object per
// process; the callback of the request in progress is replaced by each request.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"
#include "services/VCard.h"

// A contact read from the address book.
struct MPeople {
  std::optional<std::string> lastName;
  std::optional<std::string> firstName;
  std::vector<std::string> telNums;
  std::vector<std::string> emails;
};

// A contact a page wants to add.
struct APeople {
  std::string lastName;
  std::string firstName;
  std::vector<std::string> telNums;
  std::vector<std::string> homeEmails;
  std::vector<std::string> workEmails;

  // Reads only the five keys: names as texts (numbers as their text), lists
  // as arrays of texts (other elements skipped); anything else is ignored.
  // None when `contact` is no object or gives no name, number or address:
  // there is nothing to save then.
  static std::optional<APeople> fromValue(const plat::Value& contact);
  bool isBlank() const;
};

class AddressBookTool {
 public:
  enum class Authorization { NotDetermined, Restricted, Denied, Authorized };
  using Complection = std::function<void(const std::string&)>;

  static AddressBookTool& shareAddressBookTool();

  // The picker on `controller`; the picked contact's ContactJson, pretty-printed.
  void getPhoneNumberOnViewController(plat::ViewController* controller, Complection complection);
  // All contacts as one compact JSON array of ContactJson.
  void getAllContacts(Complection complection);
  // "1" when the card was saved, else "0".
  void creatContact(const APeople& people, Complection complection);
  // Runs the callback with true when contacts may be read; nothing when refused.
  void CheckAddressBookAuthorization(std::function<void(bool)> callback);

  static MPeople contactToPeople(const VCard& contact);
  // "lastName", "firstName" (left out when the contact lacks them), "telNums", "emails".
  static plat::Value ContactJson(const MPeople& people);

  static std::string addressBookPath();

  // Tests: the permission state, and the user's answer when not yet decided
  // (none: the request reports an error).
  void setAuthorization(Authorization a) { authorization_ = a; }
  void setPromptAnswer(std::optional<bool> answer) { promptAnswer_ = answer; }

 private:
  std::optional<std::vector<VCard>> readCards() const;
  Complection handler_;
  Authorization authorization_ = Authorization::Authorized;
  std::optional<bool> promptAnswer_ = true;
};
