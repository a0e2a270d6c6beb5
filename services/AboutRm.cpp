#include "services/AboutRm.h"

bool AboutRm::apCallbackURL(const std::string&) { return false; }

bool AboutRm::UPPayCallbackURL(const std::string&) { return false; }
