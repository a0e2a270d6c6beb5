// Splash advertising: what shows when, and when the splash phase ends (the
// "999" broadcast and the page's hand-off completion), across the layouts,
// cached replies, this launch's reply, guide pages and the bundle's GIF; the
// prefetch for the next launch; the ad taps.
#include <gtest/gtest.h>

#include "base/ConfigValue.h"
#include "platform/headless/ExternalUrlRecorder.h"
#include "shell/LaunchScreens.h"
#include "tests/frames/LaunchScreensFixture.h"

namespace {

// The state of the stored ad before the launch starts. OtherImage passes two different addresses
// to cacheStoredImage, so the picture on disk does not belong to the cached ad and must not be
// shown for it.
enum class Cached { None, StoredImage, OtherImage, ReadyVideo };
// Worked out from the view tree one second after the ad's earliest start. A picture wins over a
// video, and Nothing also covers a start image that is still up.
enum class Shown { Nothing, Picture, Video };

// One row is one complete launch. Its times are seconds on the test loop, counted from the start,
// and they hang together with the startPageTime of 3 used for all rows.
struct Case {
  const char* name;
  // "0" lets the ad lie over the start image, so it can show from second 0. "1" puts it after the
  // start image, so it can show from second 3.
  const char* adveType;
  Cached cached;
  std::string reply;  // body of the splash reply ("" : the request fails)
  bool gif;
  bool guides;
  Shown shownAt1;           // one second after the ad could first show
  // Checked from both sides: the phase must still run 0.7 s earlier and be over 0.5 s later. For
  // 3.5 that means looking at 2.8 and at 4.0.
  double endsAfter;         // seconds until the splash phase ends (counted from the start)
  // The refusal row starts with a cached picture and still expects "", so no ad type may be left
  // in the defaults after a refusal.
  const char* advdataType;  // "ad_type" cached after the reply ("" none)
};

class SplashTableTest : public LaunchScreensTest {};

// Each row sets the reply and the cache first and starts afterwards, because the launch reads
// both. It then looks at up to three moments: during the ad, shortly before the expected end and
// shortly after it.
TEST_F(SplashTableTest, WhatShowsAndWhenThePhaseEnds) {
  const std::string pic = "PIC";  // replaced by the server's address below
  // The end times follow from a start time of 3 s and a cached ad of 2 s, plus half a second. Over
  // the start image the larger counts, 3, giving 3.5. After the start image both add up, 3 + 2,
  // giving 5.5.
  const Case cases[] = {
      {"over the start image: the cached picture for the larger of its time and the start time", "0",
       Cached::StoredImage, adReply("1", "PIC", false), false, false, Shown::Picture, 3.5, "1"},
      {"after the start image: the cached picture for its own time", "1", Cached::StoredImage,
       adReply("1", "PIC", false), false, false, Shown::Picture, 5.5, "1"},
      {"first launch: no cached ad, the start image keeps its time", "0", Cached::None, adReply("1", "PIC", false),
       false, false, Shown::Nothing, 3.5, "1"},
      {"a picture not yet stored does not hold the start image forever", "0", Cached::OtherImage,
       adReply("1", "PIC", false), false, false, Shown::Nothing, 3.5, "1"},
      {"a refusal takes the start image away at once", "0", Cached::StoredImage, R"({"code":"500"})", false, false,
       Shown::Nothing, 0.9, ""},
      {"a number 200 is no success", "0", Cached::None, R"({"code":200,"datas":{"ad_type":"1"}})", false, false,
       Shown::Nothing, 0.9, ""},
      {"a failed request shows the bundle's GIF", "0", Cached::None, "", true, false, Shown::Picture, 3.5, ""},
      {"another ad type is still cached", "0", Cached::None, adReply("3", "PIC", false), false, false, Shown::Nothing,
       0.9, "3"},
      {"a success without an ad ends after the start time", "0", Cached::None, R"({"code":"200"})", false, false,
       Shown::Nothing, 3.5, ""},
      {"the API ad without an advertising identifier ends after the start time", "0", Cached::None,
       adReply("2", "PIC", false), false, false, Shown::Nothing, 3.5, "2"},
      {"over the guide pages no server ad shows, and nothing holds the phase", "0", Cached::StoredImage,
       adReply("1", "PIC", false), false, true, Shown::Nothing, 0.5, "1"},
      {"the cached video plays for its time", "0", Cached::ReadyVideo, adReply("1", "PIC", true), false, false,
       Shown::Video, 3.5, "1"},
      {"a picture on screen leaves even when the reply announces a video", "0", Cached::StoredImage,
       adReply("1", "PIC", true), false, false, Shown::Picture, 3.5, "1"},
      {"a video on screen stops even when the reply announces a picture", "0", Cached::ReadyVideo,
       adReply("1", "PIC", false), false, false, Shown::Video, 3.5, "1"},
  };
  for (const Case& c : cases) {
    // Names the row in each failure message, since all rows fail on the same lines.
    SCOPED_TRACE(c.name);
    const std::string url = server.url("/ad.png");
    std::string reply = c.reply;
    // The table is built before the row's address is known, so the mark is swapped here. Searching
    // from the beginning each time ends because the address does not contain the mark. An empty
    // reply passes through unchanged.
    for (std::size_t at = reply.find(pic); at != std::string::npos; at = reply.find(pic))
      reply.replace(at, pic.size(), url);
    {
      // Reply and status change under one lock, so a request being answered cannot see the new
      // body with the old status.
      std::lock_guard lock(m);
      splashReply = reply;
      // An empty reply turns into a 404, which is how a row asks for a failed request.
      splashStatus = reply.empty() ? 404 : 200;
    }
    if (c.cached == Cached::StoredImage) cacheStoredImage(url, url);
    if (c.cached == Cached::OtherImage) cacheStoredImage(server.url("/ad2.png"), url);
    if (c.cached == Cached::ReadyVideo) cacheReadyVideo(url);
    if (c.guides) {
      // The guide page only needs a picture that exists, so the start image is copied. With
      // overwrite_existing the copy does not throw when g1.png is already there.
      std::filesystem::copy_file(bundle_ + "/MyNewlauchImg.png", bundle_ + "/g1.png",
                                 std::filesystem::copy_options::overwrite_existing);
    }
    // The start time of 3 is used again as adStart below and is built into the table's end times.
    // Change them together.
    plat::Value s = settings({{"is_adve", "1"},
                              {"adveType", c.adveType},
                              {"isRemoveLaunchImg", "1"},
                              {"startPageTime", "3"},
                              {"HiddeLunchImgProsess", "0"},
                              {"jumpCanRedeploy", "跳过"}});
    if (c.gif) {
      s["isGifADV"] = "1";
      s["LauchStartGif"] = "MyNewlauchImg.png";
    }
    if (c.guides) {
      s["is_guid_images"] = "1";
      s["Guide_images"] = plat::Value::array();
      s["Guide_images"].push_back("g1.png");
    }
    start(s);
    int yes = 0;
    // A true completion adds 1 and a false one adds 0, so the final value of 1 means the hand-off
    // reported success exactly once. The registration comes after the start, while the phase is
    // normally still running.
    SliderViewController::sharedSliderController()->hiddenLunchImageWithResult([&](bool r) { yes += r; });

    const double adStart = std::string(c.adveType) == "1" ? 3 : 0;
    runTo(adStart + 1);
    // Null when no player was made. The shared pointer is kept so that the player can still be
    // asked after the phase whether it stopped.
    auto video = plat::headless::ScriptedVideoPlayer::last();
    // A video counts as shown only without an ad picture, with a running player and with its view
    // on top. The size check has to stand before back(), which may not be called on an empty list.
    const bool videoUp = launch().advImageView() == nullptr && video && !video->isStopped() &&
                         launch().rootView()->subviews().size() > 0 &&
                         std::string(launch().rootView()->subviews().back()->kind()) == "VideoView";
    const Shown shown = launch().advImageView() ? Shown::Picture : videoUp ? Shown::Video : Shown::Nothing;
    EXPECT_EQ(static_cast<int>(shown), static_cast<int>(c.shownAt1));
    if (shown == Shown::Picture) {
      // Fatal, because the next line reads through the button. The countdown button must sit
      // inside the picture, so that both leave the screen together.
      ASSERT_TRUE(launch().existingTimeButton());
      EXPECT_EQ(launch().existingTimeButton()->superview(), launch().advImageView());
    }
    // Rows that end within about the first second are already over at this point and have no
    // "before" to look at. For 0.9 the limit is 1.2, so the block is skipped and only the end at
    // 1.4 is checked.
    if (c.endsAfter > adStart + 1.2) {
      runTo(c.endsAfter - 0.7);
      EXPECT_FALSE(launch().splashEnded()) << "at " << loop_->now();
      EXPECT_EQ(broadcasts, 0);
      EXPECT_EQ(yes, 0);
    }
    runTo(c.endsAfter + 0.5);
    EXPECT_TRUE(launch().splashEnded()) << "at " << loop_->now();
    EXPECT_FALSE(startImageUp());
    EXPECT_FALSE(launch().advImageView());
    if (video) {
      EXPECT_TRUE(video->isStopped());
    }
    // Exactly one: a second broadcast from another way of ending the phase would fail as surely as
    // a missing one.
    EXPECT_EQ(broadcasts, 1);
    EXPECT_EQ(yes, 1);
    // Read only after the phase has ended, when the reply has been handled and its ad has replaced
    // the cached one.
    const plat::Value advdata = plat::UserDefaults::standard().objectForKey("advdata");
    EXPECT_EQ(ConfigValue::enumText(advdata["ad_type"]), c.advdataType);

    // Gives the next row a new fixture state, so caches, broadcasts and views of this row do not
    // reach it. The framework still calls TearDown once more after the last row.
    TearDown();
    SetUp();
  }
}

class SplashTest : public LaunchScreensTest {};

// Two launches in one test: the first must leave a stored picture and its address, the second a
// finished video download with its address and flag.
TEST_F(SplashTest, TheRepliesAdIsFetchedForTheNextLaunch) {
  // This launch's reply announces a new picture: it is stored as a PNG, and the
  // next launch shows it.
  {
    std::lock_guard lock(m);
    splashReply = adReply("1", server.url("/ad2.png"), false, 4000);
  }
  start(settings({{"is_adve", "1"},
                  {"adveType", "1"},
                  {"isRemoveLaunchImg", "1"},
                  {"startPageTime", "1"},
                  {"HiddeLunchImgProsess", "0"}}));
  runTo(2);
  EXPECT_EQ(plat::UserDefaults::standard().stringForKey("localImgStr"), server.url("/ad2.png"));
  std::optional<std::string> stored = plat::readFile(SplashAdvertising::imageFile());
  ASSERT_TRUE(stored);
  // A PNG file begins with one non-text byte followed by these three letters, so the comparison
  // starts at byte 1. It shows that the picture was really written in that format.
  EXPECT_EQ(stored->substr(1, 3), "PNG");

  // A video: downloaded into the download folder, complete.
  {
    std::lock_guard lock(m);
    // Set before the fixture is taken down and set up again, so the test relies on the reply and
    // the server's address staying valid across the two calls.
    splashReply = adReply("1", server.url("/ad.mp4"), true);
  }
  TearDown();
  SetUp();
  start(settings({{"is_adve", "1"}, {"adveType", "0"}, {"isRemoveLaunchImg", "1"}, {"HiddeLunchImgProsess", "0"}}));
  runTo(1);
  // A missing file reads as an empty text here and fails the comparison instead of the test
  // breaking off.
  EXPECT_EQ(plat::readFile(SplashAdvertising::videoFile()).value_or(""), "video bytes");
  EXPECT_EQ(plat::UserDefaults::standard().stringForKey("videoADVUrl"), server.url("/ad.mp4"));
  EXPECT_TRUE(plat::UserDefaults::standard().boolForKey("AdvVideoDownloadFinish"));
}

// The start image has 1 s and the cached ad 2 s, so the video runs from about second 1 to second
// 3. The checks at 1.5, 2.5 and 4 fall into its first second, its second one and the time after
// it.
TEST_F(SplashTest, TheVideoLoopsUntilItsTimeAndItsButtonCountsDown) {
  const std::string url = server.url("/ad.png");
  cacheReadyVideo(url);
  {
    std::lock_guard lock(m);
    splashReply = adReply("1", url, true, 4000);
  }
  start(settings({{"is_adve", "1"},
                  {"adveType", "1"},
                  {"isRemoveLaunchImg", "1"},
                  {"startPageTime", "1"},
                  {"HiddeLunchImgProsess", "0"},
                  {"jumpCanRedeploy", "跳过"}}));
  runTo(1.5);
  auto player = plat::headless::ScriptedVideoPlayer::last();
  ASSERT_TRUE(player);
  ASSERT_TRUE(launch().rootView()->subviews().back()->kind() == std::string("VideoView"));
  EXPECT_FALSE(launch().imageView() && launch().imageView()->superview()) << "the start image went when it was ready";
  // Holding the view keeps it alive after it has left the screen, which the last check needs. It
  // also keeps the plain pointer to its button valid.
  std::shared_ptr<plat::View> videoView = launch().rootView()->subviews().back();
  // The cast is unchecked, so tag 1 inside the video view has to belong to a button.
  auto* skip = static_cast<plat::Button*>(videoView->viewWithTag(1));
  ASSERT_TRUE(skip);
  EXPECT_EQ(skip->currentTitle(), "  跳过 2  ") << "the cached ad's 2 s";
  EXPECT_EQ(skip->frame().y(), 40);
  // The right edge keeps 20 points from the side of a 375-point screen, whatever width the title
  // gives the button.
  EXPECT_EQ(skip->frame().maxX(), 375 - 20);
  EXPECT_GE(skip->frame().width(), 40);
  player->playToEnd();  // a clip shorter than the ad loops
  // Looping is one jump back and one more play: the first play began the clip, the second follows
  // its end.
  EXPECT_EQ(player->seekCount(), 1);
  EXPECT_EQ(player->playCount(), 2);
  runTo(2.5);
  EXPECT_EQ(skip->currentTitle(), "  跳过 1  ");
  EXPECT_FALSE(player->isStopped());
  runTo(4);
  EXPECT_TRUE(player->isStopped());
  EXPECT_TRUE(launch().splashEnded());
  EXPECT_FALSE(videoView->superview());
}

// The player is left loading, then reported as failed. Until that report the start image must
// stay, or the screen would be bare while the video is not ready.
TEST_F(SplashTest, AVideoThatFailsStopsAndTakesTheStartImageAway) {
  const std::string url = server.url("/ad.png");
  cacheReadyVideo(url);
  // Has to come before the start, so that the launch gets this player. The outcome then arrives
  // only through finishLoading below.
  plat::headless::ScriptedVideoPlayer::install(true);
  {
    std::lock_guard lock(m);
    splashReply = adReply("1", url, true, 4000);
  }
  start(settings({{"is_adve", "1"}, {"adveType", "0"}, {"isRemoveLaunchImg", "1"}, {"HiddeLunchImgProsess", "0"}}));
  runTo(0.5);
  EXPECT_TRUE(startImageUp());
  plat::headless::ScriptedVideoPlayer::last()->finishLoading(plat::VideoPlayerStatus::Failed);
  runTo(1.2);
  EXPECT_FALSE(startImageUp());
  EXPECT_TRUE(plat::headless::ScriptedVideoPlayer::last()->isStopped());
}

// An http address goes to the page as a notification, a script address goes nowhere, and another
// scheme goes outside only when the setting is on and something there takes it.
TEST_F(SplashTest, TappingTheAdOpensItsWebLinkInThePageOrOutside) {
  struct TapCase {
    const char* link;
    // A null pointer leaves the setting out altogether, which is different from setting it to an
    // empty text.
    const char* selectOpenAdlink;
    bool outsideTakesIt;
    const char* posted;  // "QRCodeResult12" address, "" none
    const char* opened;  // outside, "" none
  } cases[] = {
      {"http://site.example/ad", nullptr, false, "http://site.example/ad", ""},
      {"javascript:alert(1)", nullptr, false, "", ""},
      {"myapp://x", "1", true, "", "myapp://x"},
      {"myapp://x", "1", false, "", ""},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string url = server.url("/ad.png");
    cacheStoredImage(url, url);
    // The ad's link is added to the data that cacheStoredImage left, so this has to follow that
    // call and be written back before the start.
    plat::Value advdata = plat::UserDefaults::standard().objectForKey("advdata");
    advdata["ad_url"] = c.link;
    plat::UserDefaults::standard().setObject("advdata", advdata);
    {
      std::lock_guard lock(m);
      splashReply = adReply("1", url, false);
    }
    auto recorder = plat::headless::ExternalUrlRecorder::install();
    if (c.outsideTakesIt) recorder->setHandledSchemes({"myapp"});
    std::vector<std::string> posted;
    // The observer writes into a vector of this loop pass, so it is removed again before the
    // vector goes away. The vector's address serves as the key for that.
    plat::NotificationCenter::defaultCenter().addObserver(&posted, "QRCodeResult12", [&](const plat::Notification& n) {
      posted.push_back(ConfigValue::enumText(n.object["urlString"]));
    });
    plat::Value s =
        settings({{"is_adve", "1"}, {"adveType", "0"}, {"isRemoveLaunchImg", "1"}, {"HiddeLunchImgProsess", "0"}});
    if (c.selectOpenAdlink) s["selectOpenAdlink"] = c.selectOpenAdlink;
    start(s);
    runTo(1);
    ASSERT_TRUE(launch().advImageView());
    input_->tap(plat::Point{100, 300});
    runTo(2);
    // The whole lists are compared, so a link posted twice, or sent both to the page and outside,
    // fails too.
    EXPECT_EQ(posted, c.posted[0] ? std::vector<std::string>{c.posted} : std::vector<std::string>{});
    EXPECT_EQ(recorder->opened(), c.opened[0] ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
    EXPECT_FALSE(launch().advImageView()) << "a tap skips the ad";
    plat::NotificationCenter::defaultCenter().removeObserver(&posted);
    TearDown();
    SetUp();
  }
}

TEST_F(SplashTest, AnAdOfNoTimeFadesTheStartImageAndStillEndsThePhase) {
  // The cached picture has no display time: the start image fades out and the
  // phase ends with the broadcast and the hand-off's completion.
  const std::string url = server.url("/ad.png");
  cacheStoredImage(url, url);
  plat::Value advdata = plat::UserDefaults::standard().objectForKey("advdata");
  advdata["ad_delay_time"] = "0";
  plat::UserDefaults::standard().setObject("advdata", advdata);
  {
    std::lock_guard lock(m);
    splashReply = adReply("1", url, false);
  }
  start(settings({{"is_adve", "1"},
                  {"adveType", "1"},
                  {"isRemoveLaunchImg", "1"},
                  {"startPageTime", "2"},
                  {"HiddeLunchImgProsess", "0"}}));
  int yes = 0;
  SliderViewController::sharedSliderController()->hiddenLunchImageWithResult([&](bool r) { yes += r; });
  // The start image's 2 s are over here, so a picture with a positive time would be on screen now.
  runTo(2.5);
  EXPECT_FALSE(launch().advImageView());
  runTo(4);
  EXPECT_TRUE(launch().splashEnded());
  EXPECT_EQ(broadcasts, 1);
  EXPECT_EQ(yes, 1);
}

TEST_F(SplashTest, APictureThatCannotBeStoredIsNotNamedAsStored) {
  // Caches/advimage is taken by a file: the picture cannot be written, so the
  // picture of an earlier ad is never shown under this ad's address.
  testsupport::writeText(plat::AppFolders::caches() + "/advimage", "not a folder");
  {
    std::lock_guard lock(m);
    splashReply = adReply("1", server.url("/ad2.png"), false);
  }
  start(settings({{"is_adve", "1"}, {"adveType", "0"}, {"isRemoveLaunchImg", "1"}, {"HiddeLunchImgProsess", "0"}}));
  runTo(1);
  bool fetched = false;
  // Proves that the download ran. Without it the missing key below would also be explained by a
  // picture that was never asked for.
  for (const auto& r : server.requests()) fetched = fetched || r.path == "/ad2.png";
  EXPECT_TRUE(fetched);
  EXPECT_FALSE(plat::UserDefaults::standard().hasKey("localImgStr"));
}

TEST(SplashJson, QuotesAreEscapedAndLineFeedsGo) {
  plat::Value v = plat::Value::dictionary();
  v["ua"] = "it's\nhere";
  // The input holds both characters in question. In the result the quote has a backslash before it
  // and the line feed inside the value is gone, while a value that is no dictionary gives an empty
  // text.
  const std::string text = SplashAdvertising::dataTOjsonString(v);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_NE(text.find("it\\'s"), std::string::npos);
  EXPECT_EQ(SplashAdvertising::dataTOjsonString(plat::Value("text")), "");
}

}  // namespace
