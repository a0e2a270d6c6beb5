/*
 * Registration is an empty hook, while the text reader builds one string from up to two sources,
 * looking them up again on each call.
 */
#include "web/BlockAdv.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"

void BlockAdv::registAdvJS(plat::UserContentController&, const std::weak_ptr<plat::ScriptMessageHandler>&) {}

std::optional<std::string> BlockAdv::getEasyListText() {
  auto resource = [](const char* name) -> std::optional<std::string> {
    std::optional<std::string> path = plat::Bundle::main().pathForResource(name, "txt");
    return path ? plat::readFile(*path) : std::nullopt;
  };
  std::optional<std::string> list = plat::readFile(plat::AppFolders::documents() + kDownloadedList);
  if (!list) list = resource("ZRQADBlockList");
  std::optional<std::string> own = resource("MyJS");
  if (!list && !own) return std::nullopt;
  // Joined without a separator: unless the list ends in a line break, its last line runs into the
  // first of the second text.
  return list.value_or("") + own.value_or("");
}
