// The native member page against a local server: its address, the login flag
// and what follows from it, the grid and list rows, both header layouts with
// their buttons, tags and strip, logout, the cache and the launch hand-off.
#include <gtest/gtest.h>

#include <filesystem>

#include "accounts/UserManager.h"
#include "base/DictionaryExtras.h"
#include "frames/ViewController.h"
#include "pages/PersonRowCells.h"
#include "pages/PersonTopCollectionViewCell.h"
#include "pages/PersonViewController.h"
#include "platform/foundation/AppFolders.h"
#include "platform/ui/AlertController.h"
#include "tests/pages/HomePageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using plat::Rect;
using plat::Value;

// Runs the member page against a local server. A test sets the reply of a path, starts the page
// with startMember, and after each reload or tap calls waitFor with the total of requests expected
// so far. Page and header are read through page_, so startMember must come before header().
class MemberPageTest : public HomePageTest {
 protected:
  void SetUp() override {
    HomePageTest::SetUp();
    // The user's state lives in one shared object that outlasts a test, so each test begins logged
    // out, with no name and no picture.
    UserManager& u = UserManager::shareInstance();
    u.setIsLogin(false);
    u.setName("");
    u.setHeadImageUrl("");
  }
  Value memberSettings(const std::string& api = "/m") const {
    Value s = settings();
    // The first tab's address fits the pattern in "nativeMemberMatchUrl", and the root then shows
    // the native member page.
    s["Tabbar"].mutableArray()[0]["btn_url"] = server_.url("/member/7");
    s["nativeMemberMatchUrl"] = server_.url("/member/*");
    // startMember waits for requests to "/m", so a test that passes another path here has to do
    // its own waiting.
    s["nativeMemberApiUrl"] = server_.url(api);
    // This value goes into the request as "complex=0" and selects the centred header. The side
    // layout uses "1".
    s["nativeMemberViewType"] = "0";
    s["isNativeMemberNav"] = "1";
    s["nativeUserQuitUrl"] = server_.url("/quit");
    return s;
  }
  // Starts the root and waits for the member page's first reply.
  PersonViewController* startMember(const Value& s, const std::function<void()>& installed = {}) {
    // The cast gives null when the root is some other page, and the wait is skipped then. The hook
    // lets a test put its own frames in place during the start.
    page_ = dynamic_cast<PersonViewController*>(startRoot(s, installed));
    if (page_) waitFor("/m", 1);
    return page_;
  }
  void waitFor(const std::string& path, std::size_t n) {
    // n counts all requests to the path since the test began, including those of an earlier root
    // in the same test.
    EXPECT_TRUE(loop_->runUntil([&] { return requestsTo(path).size() >= n; }, 30)) << path;
    // A request the server has seen is not yet a reply the page has handled. These steps let the
    // reply come in and the layout settle before the test looks.
    EXPECT_TRUE(loop_->drain(10));
    loop_->runUntilIdle();
    loop_->advance(1);
  }
  PersonTopCollectionViewCell* header() const {
    // The header is item 0. The cell is looked up anew on each call, because a reload can put
    // another cell in its place; a pointer kept from before may be out of date.
    return dynamic_cast<PersonTopCollectionViewCell*>(page_->collectionView()->cellForItemAt({0, 0}));
  }
  std::size_t stackSize() const { return homeStack()->viewControllers().size(); }
  PersonViewController* page_ = nullptr;
};

// Builds a logged-in reply. type and num are pasted in as bare JSON, so "4" becomes the number 4.
// extra must begin with a comma and follows the list. A test that needs special rows passes 0 rows
// and a second "list" in extra, and the page then shows the rows of that later one.
std::string loggedIn(const std::string& type, const std::string& num, int rows, const std::string& extra = "") {
  std::string list;
  for (int i = 0; i < rows; ++i)
    list += std::string(i ? "," : "") + R"({"title":"R)" + std::to_string(i) + R"(","link":""})";
  return R"({"all_data":{"islogin":1,"type":)" + type + R"(,"num":)" + num +
         R"(,"name":"Ann","img":"http://127.0.0.1:1/a.png","list":[)" + list + "]" + extra + "}}";
}

TEST(MemberPageAddress, JoinsTheViewTypeWithTheRightSeparator) {
  struct Case {
    const char* address;
    const char* query;
    const char* expected;
  } cases[] = {{"http://h/m", "complex=0", "http://h/m?complex=0"},
               {"http://h/m?u=1", "complex=0", "http://h/m?u=1&complex=0"},
               {"http://h/m?", "p=2", "http://h/m?p=2"},
               {"http://h/m?u=1&", "p=2", "http://h/m?u=1&p=2"}};
  // Needs no server or page: the function is static and joins plain text, with "&" when the
  // address already has a query and nothing when it ends in a separator.
  for (const Case& c : cases) EXPECT_EQ(NativePage::appendQuery(c.address, c.query), c.expected) << c.address;
}

TEST_F(MemberPageTest, ALoggedInGridReplyFillsUserManagerTheHeaderAndFourItemsALine) {
  setRoute("/m", loggedIn("1", "4", 5));
  PersonViewController* page = startMember(memberSettings());
  ASSERT_NE(page, nullptr);
  // Counts exactly one, since building the page and its first appearance must not both fetch.
  ASSERT_EQ(requestsTo("/m").size(), 1u) << "one request: the appearance's";
  EXPECT_EQ(requestsTo("/m")[0].query, "complex=0");
  EXPECT_TRUE(UserManager::shareInstance().isLogin());
  EXPECT_EQ(UserManager::shareInstance().name(), "Ann");
  EXPECT_EQ(UserManager::shareInstance().headImageUrl(), "http://127.0.0.1:1/a.png");
  // The header takes the first place, so five rows make six entries and row R0 is entry 1.
  ASSERT_EQ(page->dataArray().size(), 6u);
  EXPECT_EQ(page->dataArray()[0].type, "PersonTopModel");
  EXPECT_EQ(page->dataArray()[1].type, "PersonViewModel");
  EXPECT_EQ(std::get<PersonViewModel>(page->dataArray()[1].model).num, 4);

  plat::CollectionView& cv = *page->collectionView();
  EXPECT_EQ(cv.frame(), Rect(0, 64, 375, 667 - 64 - 49));
  EXPECT_EQ(cv.frameForItem({0, 0}), Rect(0, 0, 375, 180));
  // Four items share the width, 375 / 4 = 93.75. The height adds a 30 point title to a square of
  // that size, 123.75, so the second line starts at 180 + 123.75 = 303.75.
  EXPECT_EQ(cv.frameForItem({0, 1}), Rect(0, 180, 93.75, 123.75));
  EXPECT_EQ(cv.frameForItem({0, 4}), Rect(281.25, 180, 93.75, 123.75));
  EXPECT_EQ(cv.frameForItem({0, 5}), Rect(0, 303.75, 93.75, 123.75)) << "the fifth item starts a line";
  auto* grid = dynamic_cast<PersonTypeOneCollectionViewCell*>(cv.cellForItemAt({0, 1}));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->myLabel()->text(), "R0");
  EXPECT_EQ(grid->myLabel()->frame(), Rect(0, 93.75, 93.75, 30));

  ASSERT_NE(header(), nullptr);
  EXPECT_FALSE(header()->headImgView()->isHidden());
  EXPECT_EQ(header()->nameLabel()->text(), "Ann");
  EXPECT_TRUE(header()->loginBtn()->isHidden());
  EXPECT_FALSE(header()->quitBtn()->isHidden());
  auto cached = DictionaryExtras::readDicFromFile(PersonViewController::kCacheFile);
  ASSERT_TRUE(cached);
  EXPECT_EQ((*cached)["name"].asString(), "Ann") << "the \"all_data\" object is cached";

  // Each appearance fetches again, the rows emptied until the reply comes.
  page->viewWillAppear(false);
  // The rows go as soon as the page appears, before the request is answered, and the view must
  // agree with the emptied array at once.
  EXPECT_TRUE(page->dataArray().empty());
  EXPECT_EQ(cv.itemCount(0), 0);
  waitFor("/m", 2);
  EXPECT_EQ(page->dataArray().size(), 6u);

  // A list reply: full-width rows; a column count below 1 keeps the previous one.
  setRoute("/m", loggedIn("2", "0", 2));
  // The route changes before the reload, so the same page switches from grid to list without being
  // rebuilt.
  page->reload();
  waitFor("/m", 3);
  // The reply said 0, which would leave a grid with no columns to divide the width by. The 4 of
  // the earlier reply stays.
  EXPECT_EQ(page->num(), 4);
  EXPECT_EQ(cv.frameForItem({0, 1}), Rect(0, 180, 375, 50));
  EXPECT_EQ(cv.frameForItem({0, 2}), Rect(0, 230, 375, 50));
  EXPECT_NE(dynamic_cast<PersonTypeTwoCollectionViewCell*>(cv.cellForItemAt({0, 1})), nullptr);
}

TEST_F(MemberPageTest, TheLoginFlagReadsLikeASwitchAndALoggedOutReplyShowsTheHeaderAlone) {
  setRoute("/m", loggedIn("1", "3", 2));
  PersonViewController* page = startMember(memberSettings());
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->num(), 3);
  struct Case {
    // The text is pasted in unquoted, so the quoted cases test strings and the others a number or
    // a boolean. In " +007" the blank, the sign and the zeros are passed over and the 7 counts as
    // true.
    const char* islogin;  // JSON text, or nullptr for absent
    bool in;
  } cases[] = {{"0", false},        {"\"0\"", false},  {"1", true},      {"true", true},
               {"\" +007\"", true}, {"\"yes\"", true}, {nullptr, false}, {"\"no\"", false}};
  // The column count of the last logged-in reply. It stays 3 for the two logged-out cases at the
  // start and becomes 5 with the first logged-in one.
  int columns = 3;
  for (const Case& c : cases) {
    std::string json = R"({"type":"1","num":5,"name":"Bo","list":[{"title":"x"}])";
    // A null case adds no key at all, which must read as logged out.
    if (c.islogin) json += std::string(R"(,"islogin":)") + c.islogin;
    page->updateDataWithDic(Value::fromJson(json + "}").value());
    EXPECT_EQ(UserManager::shareInstance().isLogin(), c.in) << (c.islogin ? c.islogin : "absent");
    // Logged in, the header and one row; logged out, the header alone, though the reply holds a
    // row in both cases.
    EXPECT_EQ(page->dataArray().size(), c.in ? 2u : 1u) << (c.islogin ? c.islogin : "absent");
    if (c.in) columns = 5;
    EXPECT_EQ(page->num(), columns) << "a logged-out reply keeps the column count";
  }
  EXPECT_EQ(stackSize(), 1u) << "no login address: nothing opens";
  // Logged out: the login button shows, the avatar and name do not.
  page->updateDataWithDic(Value::fromJson(R"({"islogin":0})").value());
  // The replies are handed in directly instead of through a request, so the test reloads the view
  // itself before it reads the header's buttons.
  page->collectionView()->reloadData();
  ASSERT_NE(header(), nullptr);
  EXPECT_FALSE(header()->loginBtn()->isHidden());
  EXPECT_TRUE(header()->headImgView()->isHidden());
  EXPECT_TRUE(header()->nameLabel()->isHidden());
  EXPECT_TRUE(header()->quitBtn()->isHidden());
  // Its tap without a login address: the "登录错误" alert.
  input_->tapView(*header()->loginBtn());
  loop_->advance(1);
  // The alert is presented by the slider controller at the root, not by the member page, so it is
  // looked for there.
  auto* alert =
      dynamic_cast<plat::AlertController*>(SliderViewController::sharedSliderController()->presentedViewController());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "登录错误");
}

TEST_F(MemberPageTest, TheLoginPageOpensOnceNotAgainOnTheWayBackAndTheButtonStillOpensIt) {
  // The reply carries a name although it is logged out. It must not reach UserManager.
  setRoute("/m", R"({"all_data":{"islogin":"0","name":"Nobody"}})");
  Value s = memberSettings();
  // Set for this test alone: with the address present, a logged-out reply opens the login page by
  // itself.
  s["nativeUserLoginUrl"] = "https://site.example/login";
  PersonViewController* page = startMember(s);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(stackSize(), 2u) << "a logged-out reply opens the login address";
  auto* login = dynamic_cast<ViewController*>(homeStack()->topViewController());
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->beginUrl(), "https://site.example/login");
  EXPECT_EQ(UserManager::shareInstance().name(), "") << "a logged-out reply leaves the name";

  // Back without logging in: the page fetches again and stays.
  homeStack()->popViewController(false);
  loop_->advance(1);
  // Coming back makes the page appear again and so fetch again. The reply is still logged out, and
  // opening the login page for it would trap the user between the two pages.
  waitFor("/m", 2);
  EXPECT_EQ(stackSize(), 1u);
  EXPECT_EQ(page->dataArray().size(), 1u);
  // The "登录" button still opens it.
  ASSERT_NE(header(), nullptr);
  // The once-only rule holds for the opening that follows a reply. A tap on the button goes past
  // it.
  input_->tapView(*header()->loginBtn());
  loop_->advance(1);
  EXPECT_EQ(stackSize(), 2u);
  homeStack()->popViewController(false);
  loop_->advance(1);
  waitFor("/m", 3);

  // Logged in, then out again (a logout elsewhere): it opens once more.
  setRoute("/m", loggedIn("2", "4", 1));
  // A logged-in reply makes the automatic opening possible again, so the next logged-out one
  // counts as a new logout.
  page->reload();
  waitFor("/m", 4);
  EXPECT_EQ(stackSize(), 1u);
  setRoute("/m", R"({"all_data":{"islogin":0}})");
  page->reload();
  waitFor("/m", 5);
  // A plain reload is enough here; the page doesn't have to disappear and come back first.
  EXPECT_EQ(stackSize(), 2u);
}

TEST_F(MemberPageTest, HeaderLayoutsTopButtonsTagsAndTheStrip) {
  // The header's own colour is read with its "#", while the tags expect bare digits. The second
  // tag leaves out its size, and the six strip items cover a number, zero, an empty badge and a
  // missing one.
  const std::string extra = R"(,"bg_color":"#112233","topbtns":[{"img":""},{"img":""},{"img":""}],
    "usign":[{"txt":"VIP","size":12,"color":"#FF0000"},{"txt":"Gold","color":"FF0000"}],
    "btns":[{"txt":"a","badge":"3"},{"txt":"b","badge":"0"},{"txt":"c","badge":""},{"txt":"d"},{"txt":"e"},{"txt":"f"}])";
  setRoute("/m", loggedIn("2", "4", 2, extra));
  PersonViewController* page = startMember(memberSettings());
  ASSERT_NE(page, nullptr);
  PersonTopCollectionViewCell* top = header();
  ASSERT_NE(top, nullptr);
  // Centred layout: an 80 x 80 round avatar centred 60 from the top, the name below.
  EXPECT_EQ(top->headImgView()->frame(), Rect(147.5, 20, 80, 80));
  // Half of the 80 point side, which makes the square a circle.
  EXPECT_EQ(top->headImgView()->cornerRadius(), 40);
  // The avatar ends at 20 + 80 = 100 and the name starts 6 below it, across the full width so that
  // centring works for any length.
  EXPECT_EQ(top->nameLabel()->frame(), Rect(0, 106, 375, 30));
  EXPECT_EQ(top->nameLabel()->textAlignment(), plat::TextAlignment::Center);
  EXPECT_EQ(top->quitBtn()->frame(), Rect(315, 10, 40, 40));
  EXPECT_EQ(top->imgView()->backgroundColor(), plat::Color::rgb(0x112233)) << "the site's colour when it reads";
  // Top buttons, right-aligned.
  ASSERT_EQ(top->topButtons().size(), 3u);
  // Buttons are 30 wide with gaps of 5. The last ends at 340 + 30 = 370, 5 short of the edge, and
  // the others step back by 35.
  const double xs[] = {270, 305, 340};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(top->topButtons()[i]->frame(), Rect(xs[i], 5, 30, 30)) << i;
  // Tags: height from the size (12 + 10) or 25; "#" reads black, bare digits their colour.
  ASSERT_EQ(top->tagButtons().size(), 2u);
  EXPECT_EQ(top->tagButtons()[0]->frame().height(), 22);
  EXPECT_EQ(top->tagButtons()[1]->frame().height(), 25);
  // The name starts at 106 and is 30 high, 106 + 30 = 136.
  EXPECT_EQ(top->tagButtons()[0]->frame().y(), 136) << "below the name";
  // The avatar starts at 147.5 and is 80 wide, 147.5 + 80 = 227.5.
  EXPECT_EQ(top->tagButtons()[0]->frame().x(), 227.5) << "from the avatar's right edge";
  // The first tag's width depends on its text, so it is read from the button instead of being
  // written down. The sum is compared with a small tolerance for rounding.
  EXPECT_NEAR(top->tagButtons()[1]->frame().x(), 227.5 + top->tagButtons()[0]->frame().width() + 5, 1e-9);
  EXPECT_EQ(top->tagButtons()[0]->currentTitleColor(), plat::Color::black());
  EXPECT_EQ(top->tagButtons()[1]->currentTitleColor(), plat::Color::rgb(0xFF0000));
  // The strip: four items to the width, scrolling; the header item reaches its bottom.
  ASSERT_NE(top->strip(), nullptr);
  EXPECT_EQ(top->strip()->frame(), Rect(0, 105, 375, 100));
  plat::CollectionView& strip = *top->strip()->collectionView();
  EXPECT_EQ(strip.frameForItem({0, 3}), Rect(281.25, 0, 93.75, 100));
  // Six items of 93.75 make 562.5, wider than the 375 of the strip, so the last two are reached by
  // scrolling.
  EXPECT_GT(strip.contentSize().width, 375);
  // The strip ends at 105 + 100 = 205, lower than the usual 180. The header item grows to that, or
  // the strip would lie over the first row.
  EXPECT_EQ(page->collectionView()->frameForItem({0, 0}).height(), 205);
  EXPECT_EQ(page->collectionView()->frameForItem({0, 1}).y(), 205) << "the rows start below the strip";
  // Badges: "3" shows, "0" and absent show none, an empty badge shows empty.
  auto badge = [&](int i) {
    // The cast isn't checked for null, so this is meant for items 0 to 3, which are in view
    // without scrolling.
    return dynamic_cast<PersonTopBtnsCollectionViewCell*>(strip.cellForItemAt({0, i}))->badgeLabel();
  };
  EXPECT_FALSE(badge(0)->isHidden());
  EXPECT_EQ(badge(0)->text(), "3");
  EXPECT_TRUE(badge(1)->isHidden());
  EXPECT_FALSE(badge(2)->isHidden()) << "an empty badge shows, empty";
  EXPECT_TRUE(badge(3)->isHidden());
  // A reused cell that showed a badge shows none for an item without one.
  auto* first = dynamic_cast<PersonTopBtnsCollectionViewCell*>(strip.cellForItemAt({0, 0}));
  // A model straight from its constructor has no badge. Setting it on a cell that shows "3" does
  // what reuse does, and the cell must actively hide the label rather than leave it as it was.
  PersonBtnsModel plain;
  first->setModel(plain);
  EXPECT_TRUE(first->badgeLabel()->isHidden());

  // A reply without a colour: the page's own.
  setRoute("/m", loggedIn("2", "4", 1));
  page->reload();
  waitFor("/m", 2);
  ASSERT_NE(header(), nullptr);
  // The colour of the previous reply must not linger in the header once a reply names none.
  EXPECT_EQ(header()->imgView()->backgroundColor(), plat::Color::rgb(0x58c5c7));
  EXPECT_EQ(page->collectionView()->frameForItem({0, 0}).height(), 180) << "no strip items: the picture's height";
}

TEST_F(MemberPageTest, TheSideLayoutHasNoLogoutAndListRowsPlaceTheirTitle) {
  // The helper's rows have no icons, so it is asked for 0 rows and the real list comes in through
  // the extra text.
  setRoute(
      "/m",
      loggedIn(
          "2", "4", 0,
          R"(,"list":[{"title":"A","imgleft":"http://127.0.0.1:1/l.png","imgleftwidth":30,"imgleftheight":20},{"title":"B"}])"));
  Value s = memberSettings();
  s["nativeMemberViewType"] = "1";
  PersonViewController* page = startMember(s);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(requestsTo("/m")[0].query, "complex=1");
  ASSERT_NE(header(), nullptr);
  EXPECT_EQ(header()->headImgView()->frame(), Rect(5, 40, 60, 60));
  // The avatar ends at 5 + 60 = 65 and the name starts 5 further on, at 70.
  EXPECT_EQ(header()->nameLabel()->frame(), Rect(70, 46, 310, 30));
  // The button doesn't exist in this layout, unlike in the centred one, where it is merely hidden
  // when logged out. Code that uses it has to check for null.
  EXPECT_EQ(header()->quitBtn(), nullptr) << "no logout button";
  plat::CollectionView& cv = *page->collectionView();
  auto* withIcon = dynamic_cast<PersonTypeTwoCollectionViewCell*>(cv.cellForItemAt({0, 1}));
  auto* plain = dynamic_cast<PersonTypeTwoCollectionViewCell*>(cv.cellForItemAt({0, 2}));
  ASSERT_TRUE(withIcon && plain);
  // The row is 50 high, so a 20 point icon is centred at (50 - 20) / 2 = 15. The title then starts
  // where the icon ends, 10 + 30 = 40.
  EXPECT_EQ(withIcon->leftImgView()->frame(), Rect(10, 15, 30, 20)) << "centred at 25";
  EXPECT_EQ(withIcon->tiLabel()->frame(), Rect(40, 5, 100, 40));
  // The first cell reused for the plain row: no icon, the title back at 10.
  withIcon->setModel(std::get<PersonViewModel>(page->dataArray()[2].model));
  // Entry 2 is row B, as the header is entry 0. Both the title's place and the picture must be set
  // back, or row B would show A's icon and indent.
  EXPECT_EQ(withIcon->tiLabel()->frame(), Rect(10, 5, 100, 40));
  EXPECT_EQ(withIcon->leftImgView()->image(), nullptr);
  EXPECT_EQ(plain->tiLabel()->frame(), Rect(10, 5, 100, 40));
}

TEST_F(MemberPageTest, RowTapsOpenTheirLinkButAnEmptyLinkOpensNothing) {
  setRoute(
      "/m",
      loggedIn(
          "2", "4", 0,
          R"(,"list":[{"title":"W","link":"https://site.example/orders"},{"title":"E","link":""},{"title":"N"}])"));
  PersonViewController* page = startMember(memberSettings());
  ASSERT_NE(page, nullptr);
  plat::CollectionView& cv = *page->collectionView();
  // The items that open nothing come first, so one count afterwards covers all three. Row 1 would
  // push a page over the list and is left to the end.
  for (int i : {2, 3, 0}) {
    input_->tapView(*cv.cellForItemAt({0, i}));
    loop_->advance(1);
  }
  EXPECT_EQ(stackSize(), 1u) << "empty, missing and the header: nothing opens";
  input_->tapView(*cv.cellForItemAt({0, 1}));
  loop_->advance(1);
  ASSERT_EQ(stackSize(), 2u);
  EXPECT_EQ(dynamic_cast<ViewController*>(homeStack()->topViewController())->beginUrl(), "https://site.example/orders");
}

TEST_F(MemberPageTest, LogoutReloadsOnCode200AsNumberOrTextOnly) {
  setRoute("/m", loggedIn("2", "4", 1));
  PersonViewController* page = startMember(memberSettings());
  ASSERT_NE(page, nullptr);
  // A logout counts when the HTTP status is 200 and the reply is an object whose "code" is 200, as
  // number or text. The fourth case fails by its status alone, and the last is an array without
  // any code.
  struct Case {
    const char* reply;
    int status;
    bool reloads;
  } cases[] = {{R"({"code":200})", 200, true},
               {R"({"code":"200"})", 200, true},
               {R"({"code":"500"})", 200, false},
               {R"({"code":200})", 500, false},
               {"[200]", 200, false}};
  // Running totals for waitFor. loads starts at 1 for the request made by the start of the page.
  std::size_t quits = 0, loads = 1;
  for (const Case& c : cases) {
    setRoute("/quit", c.reply, c.status);
    // Looked up again on each pass, since a reload in the pass before may have replaced the
    // header's cell.
    ASSERT_NE(header(), nullptr);
    input_->tapView(*header()->quitBtn());
    // This wait also lets the reply be handled, so a reload started by mistake has time to show up
    // in the count below.
    waitFor("/quit", ++quits);
    if (c.reloads) waitFor("/m", ++loads);
    EXPECT_EQ(requestsTo("/m").size(), loads) << c.reply << " " << c.status;
  }
}

TEST_F(MemberPageTest, AFailureShowsTheCacheAndReportsTheHandOffAndNoCacheShowsTheHeaderAlone) {
  setRoute("/m", loggedIn("2", "4", 2));
  PersonViewController* page = startMember(memberSettings());
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->dataArray().size(), 3u);
  // Ends the first run but leaves its cache file, which the second run then finds when the server
  // fails.
  stopRoot();
  setRoute("/m", "down", 500);
  // Cleared on purpose: if it is true after the second start, the cached reply must have set it.
  UserManager::shareInstance().setIsLogin(false);
  int ready = 0;
  page = startMember(memberSettings(), [&] { NativePage::setFrames(std::make_shared<ReadyCountingFrames>(ready)); });
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->dataArray().size(), 3u) << "the cached reply";
  EXPECT_TRUE(UserManager::shareInstance().isLogin());
  // The first start succeeded under other frames and isn't counted. This one is for the failed
  // request that fell back on the cache.
  EXPECT_EQ(ready, 1);
  EXPECT_FALSE(page->hudImage()->isShowing());

  // No cache: the header alone, the login state as it was.
  std::filesystem::remove(plat::AppFolders::documents() + "/" + PersonViewController::kCacheFile);
  page->reload();
  // The third request in all: one from the first run, one from the second start and this reload.
  waitFor("/m", 3);
  EXPECT_EQ(page->dataArray().size(), 1u);
  // With neither a reply nor a cache there is nothing to judge the login by, so the page leaves it
  // alone instead of logging the user out.
  EXPECT_TRUE(UserManager::shareInstance().isLogin());
  EXPECT_EQ(ready, 2);
  // A reply without "all_data" does the same and caches nothing.
  setRoute("/m", R"({"other":1})");
  page->reload();
  waitFor("/m", 4);
  EXPECT_EQ(page->dataArray().size(), 1u);
  // The file was removed above, so its absence shows that neither the failed reload nor this reply
  // wrote a new one.
  EXPECT_FALSE(DictionaryExtras::readDicFromFile(PersonViewController::kCacheFile));
}

}  // namespace

TEST_F(MemberPageTest, AReusedHeaderGetsNoLatePictureOfItsEarlierModel) {
  // Both are real pictures that decode, so one that was wrongly applied late would leave an image
  // behind and fail the checks at the end.
  setRoute("/bg.png", testsupport::encodedImage("png", 4, 4, 0xff0000ff));
  setRoute("/head.png", testsupport::encodedImage("png", 4, 4, 0x00ff00ff));
  auto cell = plat::View::make<PersonTopCollectionViewCell>();
  // The header takes the avatar from UserManager and not from its model, so the state is set
  // before setModel is called.
  UserManager::shareInstance().setIsLogin(true);
  UserManager::shareInstance().setHeadImageUrl(server_.url("/head.png"));
  PersonTopModel withPictures;
  withPictures.bg_img = server_.url("/bg.png");
  cell->setModel(withPictures);
  // Reused before either picture arrived: logged out, no background picture.
  UserManager::shareInstance().setIsLogin(false);
  // No turn of the loop lies between the two calls, so the pictures of the first model can't have
  // been set yet.
  cell->setModel(PersonTopModel{});
  // Waits until both pictures have been asked for. Without this the images could be missing simply
  // because nothing was ever loaded.
  EXPECT_TRUE(loop_->runUntil([&] { return requestsTo("/bg.png").size() + requestsTo("/head.png").size() >= 2; }, 30));
  EXPECT_TRUE(loop_->drain(10));
  // Lets the replies reach the cell's callbacks, which must notice that the cell now shows another
  // model.
  loop_->runUntilIdle();
  EXPECT_EQ(cell->imgView()->image(), nullptr);
  EXPECT_EQ(cell->headImgView()->image(), nullptr);
}
