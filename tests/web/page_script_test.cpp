// The page side run in a real script engine (node): the answer script reaches the
// right frame's function with the exact text, and the bridge function stores the
// calling frame as the answer target the way pages rely on.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "tests/support/TestSupport.h"
#include "tests/web/NodeScript.h"
#include "web/JSSDKManager.h"

namespace {

// GTEST_SKIP returns from the function it expands in, so this has to stand in the test body
// itself. Inside a helper it would leave only the helper, and the test would run on without an
// engine.
#define REQUIRE_NODE() \
  if (!webtest::haveNode()) GTEST_SKIP() << "node is not installed"

// The path is relative to the source tree. A file that cannot be opened gives an empty string and
// no error, so a caller that must tell a missing file apart has to look for that.
std::string readSource(const std::string& relative) {
  std::ifstream in(testsupport::sourceDir() + "/" + relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each step sets up where answers may go, then runs the answer script as the web
// view would (as code, at the top level); the calls that arrived are printed.
struct Step {
  // Pasted as it is, ahead of the try block, so it must be complete script that does not throw: an
  // error here would end the whole run, not just this step.
  std::string setup;
  std::string name;
  // Without a value the page's function gets the text (null), still as one argument.
  std::optional<std::string> text;
};

// All steps become one program, so what one step sets, such as iframeOJB, stays in force until a
// later step changes it. The result is a flat list in order of arrival: a marker for each step,
// followed by the call or error it caused, if there was one.
nlohmann::json runAnswers(const std::vector<Step>& steps) {
  // The answer script looks at self, which is therefore made the global object here. The recorders
  // note where they were reached and how many arguments came, so a wrong frame or an extra
  // argument shows up in the comparison.
  std::string js =
      "globalThis.self = globalThis;\n"
      "const calls = [];\n"
      "function recorder(where) { return function (arg) { calls.push({where: where, arg: arg, n: arguments.length}); "
      "}; }\n"
      "globalThis.cb = recorder('top');\n"
      "globalThis.app = {answers: {scan: recorder('top.app')}};\n"
      "const frame = {cb: recorder('frame'), app: {answers: {scan: recorder('frame.app')}}};\n";
  // The marker is pushed before anything else in the step, so a step that calls nothing still
  // leaves its place in the list.
  for (const Step& step : steps) {
    js += "calls.push({step: true});\n" + step.setup + "\n";
    // A refused name yields no script, and the step then consists of its marker and setup alone.
    if (auto script = JSSDKManager::pageCallbackScript(step.name, step.text)) {
      // The catch turns an error thrown by the page into an entry and lets the later steps run. It
      // does not cover bad syntax: an answer script that does not parse would stop the whole
      // program before the first step.
      js += "try { " + *script + "\n} catch (e) { calls.push({error: String(e)}); }\n";
    }
  }
  js += "process.stdout.write(JSON.stringify(calls));\n";
  auto out = webtest::runNode(js);
  // A failed run becomes an empty list, which matches no expected result, so the caller's
  // comparison fails and parse is not given missing output.
  if (!out) return nlohmann::json::array();
  return nlohmann::json::parse(*out);
}

TEST(PageCallbackScript, Shape) {
  // The text sits in double quotes, so the apostrophe needs no escape. The same call is written
  // into both branches, and the frame is chosen only when the script runs.
  EXPECT_EQ(JSSDKManager::pageCallbackScript("cb", std::string("it's")),
            "if(self.iframeOJB!=null){self.iframeOJB.cb(\"it's\")}else{cb(\"it's\")}");
  EXPECT_EQ(JSSDKManager::pageCallbackScript("a.b", std::nullopt),
            "if(self.iframeOJB!=null){self.iframeOJB.a.b(\"(null)\")}else{a.b(\"(null)\")}");
  // The name goes into the script as code, not as a string, so anything beyond dotted identifiers
  // has to be refused: "cb;alert(1)" would run a second statement, and "a..b" has an empty part.
  for (const char* bad : {"", "cb()", "cb;alert(1)", "a b", "1a", "a..b"}) {
    EXPECT_FALSE(JSSDKManager::pageCallbackScript(bad, std::string("x"))) << bad;
  }
}

TEST(PageCallbackScript, AnswersArriveByteExactInTheRightFrame) {
  REQUIRE_NODE();
  // The text gathers what can end or break a script string: both quotes, a backslash, line feed,
  // carriage return and the two Unicode line separators, written here as their UTF-8 bytes.
  const std::string tricky = "q' d\" b\\ n\n r\r u2028\xE2\x80\xA8 u2029\xE2\x80\xA9 </script> 中";
  // The order matters, because the target carries over: the step with the empty setup after "bad"
  // still has the null target left by the step before it.
  const std::vector<Step> steps = {
      {"", "cb", tricky},  // iframeOJB never set: top
      {"globalThis.iframeOJB = frame;", "cb", std::string("to frame")},
      {"globalThis.iframeOJB = null;", "cb", std::nullopt},  // cleared by the top: top; absent text
      {"globalThis.iframeOJB = frame;", "app.answers.scan", std::string("nested")},
      {"globalThis.iframeOJB = null;", "app.answers.scan", std::string("bad\xFFutf8")},
      {"", "cb()", std::string("never")},                              // not a plain name: nothing runs
      {"globalThis.iframeOJB = frame;", "missing", std::string("x")},  // no such function: the page's error only
  };
  const nlohmann::json calls = runAnswers(steps);
  const nlohmann::json expected = nlohmann::json::parse(R"J([
    {"step": true}, {"where": "top", "arg": "q' d\" b\\ n\n r\r u2028\u2028 u2029\u2029 </script> 中", "n": 1},
    {"step": true}, {"where": "frame", "arg": "to frame", "n": 1},
    {"step": true}, {"where": "top", "arg": "(null)", "n": 1},
    {"step": true}, {"where": "frame.app", "arg": "nested", "n": 1},
    {"step": true}, {"where": "top.app", "arg": "bad\uFFFDutf8", "n": 1},
    {"step": true},
    {"step": true}, {"error": "TypeError: self.iframeOJB.missing is not a function"}
  ])J");
  EXPECT_EQ(calls, expected) << calls.dump(1);
}

// The bridge source is run as the body of a new Function whose parameters self, top and window
// hide the globals, so one engine can play several windows. It goes into the program as a JSON
// string, which is also a valid script string. It is evaluated afresh for each call, so what lasts
// between calls is only what it stores on the window objects.
TEST(BridgeFunction, StoresTheCallingFrameAndPosts) {
  REQUIRE_NODE();
  // Windows of a page: top, a child, a grandchild, and a frame whose parent is of
  // another origin (setting a property on that parent throws, as in a browser).
  std::string js = R"(
    const posted = [];
    function makeWindow(name, parent) {
      const w = {name: name};
      w.parent = parent || w;
      w.top = parent ? parent.top : w;
      w.webkit = {messageHandlers: {local_Dorvex_obj: {postMessage: function (m) { posted.push({from: name, m: m}); }}}};
      return w;
    }
    const top = makeWindow('top');
    const child = makeWindow('child', top);
    const grandchild = makeWindow('grandchild', child);
    const foreignParent = makeWindow('foreign');
    Object.defineProperty(foreignParent, 'iframeOJB', {set: function () { throw new Error('SecurityError'); }});
    const inForeign = makeWindow('inForeign', foreignParent);
    inForeign.top = foreignParent;
    const source = )" +
                   nlohmann::json(std::string(JSSDKManager::bridgeFunctionScript())).dump() + R"(;
    function bridgeIn(w) {
      return new Function('self', 'top', 'window', source + '\nreturn ZRQJSBridge;')(w, w.top, w);
    }
    const state = [];
    function snap(label) {
      state.push({label: label, top: top.iframeOJB ? top.iframeOJB.name : top.iframeOJB === null ? 'null' : 'unset',
                  child: child.iframeOJB ? child.iframeOJB.name : 'unset', posted: posted.length});
    }
    bridgeIn(child)({methodName: 'getBuild', callbackMethod: 'cb'}); snap('child');
    bridgeIn(top)({methodName: 'getBuild'}); snap('top');
    bridgeIn(grandchild)({methodName: 'getBuild'}); snap('grandchild');
    try { bridgeIn(inForeign)({methodName: 'getBuild'}); } catch (e) { state.push({threw: e.message}); }
    snap('foreign');
    process.stdout.write(JSON.stringify({state: state, posted: posted}));
  )";
  auto out = webtest::runNode(js);
  // The output is dereferenced next, so a failed run has to end the test here.
  ASSERT_TRUE(out);
  const nlohmann::json got = nlohmann::json::parse(*out);
  // The target is stored on the caller's parent. The child's call sets it on top, and top's own
  // call, being its own parent, clears it to null. The grandchild's call sets it on child and
  // leaves top at null. In the foreign frame the store throws before the message is posted, so the
  // count stays at 3.
  const nlohmann::json expected = nlohmann::json::parse(R"({
    "state": [
      {"label": "child", "top": "child", "child": "unset", "posted": 1},
      {"label": "top", "top": "null", "child": "unset", "posted": 2},
      {"label": "grandchild", "top": "null", "child": "grandchild", "posted": 3},
      {"threw": "SecurityError"},
      {"label": "foreign", "top": "null", "child": "grandchild", "posted": 3}
    ],
    "posted": [
      {"from": "child", "m": {"methodName": "getBuild", "callbackMethod": "cb"}},
      {"from": "top", "m": {"methodName": "getBuild"}},
      {"from": "grandchild", "m": {"methodName": "getBuild"}}
    ]
  })");
  EXPECT_EQ(got, expected) << got.dump(1);
}

TEST(PageScripts, AreValidScript) {
  REQUIRE_NODE();
  EXPECT_TRUE(webtest::nodeAccepts(std::string(JSSDKManager::bridgeFunctionScript())));
  EXPECT_TRUE(webtest::nodeAccepts(std::string(JSSDKManager::pageShowHookScript())));
  for (const char* file : {"resources/plz.js", "resources/video_play_messenger.js", "resources/add_js_css.js"}) {
    const std::string source = readSource(file);
    // An empty program is valid script, so without this check a missing file would pass the next
    // line.
    ASSERT_FALSE(source.empty()) << file;
    EXPECT_TRUE(webtest::nodeAccepts(source)) << file;
  }
}

TEST(PageScripts, PageShowHookCallsTheOwnFunctionWhenThereIsOne) {
  REQUIRE_NODE();
  // Dumping the script as JSON gives a quoted and escaped literal that eval can take.
  const std::string hook = nlohmann::json(std::string(JSSDKManager::pageShowHookScript())).dump();
  // Calling eval as (0, eval) runs the code at global level, as a page script would run, not
  // inside the caller's scope. The first event comes before the function exists and must leave n
  // at 0; the next two raise it to 2, so a page shown again from the cache counts as well.
  auto out = webtest::runNode(
      "globalThis.window = globalThis; let n = 0;\n"
      "(0, eval)(" +
      hook +
      ");\n"
      "window.onpageshow({});\n"  // no appFinishiLoad: nothing, no error
      "globalThis.appFinishiLoad = function () { n++; };\n"
      "window.onpageshow({}); window.onpageshow({persisted: true});\n"
      "process.stdout.write(String(n));\n");
  // The optional is compared directly, so a run that failed or threw is unequal to "2" and needs
  // no check of its own.
  EXPECT_EQ(out, "2");
}

// A few lines of document that the two resource scripts use.
constexpr const char* kMiniDocument = R"(
  const posted = [];
  const listeners = [];
  const byId = {};
  const head = {children: [], appendChild: function (e) { this.children.push(e); if (e.id) byId[e.id] = e; }};
  globalThis.window = globalThis;
  globalThis.webkit = {messageHandlers: {VideoIsPlaying: {postMessage: function (m) { posted.push(m); }}}};
  globalThis.document = {
    head: head, documentElement: head,
    addEventListener: function (type, fn, capture) { listeners.push({type: type, fn: fn, capture: capture}); },
    getElementById: function (id) { return byId[id] || null; },
    createElement: function (tag) { return {tagName: tag.toUpperCase(), textContent: ''}; },
  };
  function fire(type, target) { listeners.filter(l => l.type === type).forEach(l => l.fn({type: type, target: target})); }
  function video(src) { return {tagName: 'VIDEO', currentSrc: src, paused: false, pause: function () { this.paused = true; }}; }
)";

TEST(PageScripts, VideoMessengerPostsWebVideosOnly) {
  REQUIRE_NODE();
  const std::string source = readSource("resources/video_play_messenger.js");
  // Media events such as play do not bubble, so a listener on the document hears them only in the
  // capture phase. The fake fire() ignores phases, which is why the capture flag is recorded and
  // compared. Its list also counts the listeners: [true] means that the second injection added
  // none.
  auto out = webtest::runNode(std::string(kMiniDocument) + "(0, eval)(" + nlohmann::json(source).dump() + ");\n" +
                              "(0, eval)(" + nlohmann::json(source).dump() +
                              ");\n"  // injected twice: one listener
                              R"(
    const web = video('https://site.example/a.mp4');
    const blob = video('blob:https://site.example/1');
    fire('play', web); fire('play', blob); fire('play', {tagName: 'AUDIO', currentSrc: 'https://site.example/a.mp3'});
    process.stdout.write(JSON.stringify({posted: posted, capture: listeners.map(l => l.capture),
                                         webPaused: web.paused, blobPaused: blob.paused}));
  )");
  ASSERT_TRUE(out);
  // Only the https video is both posted and paused. The blob video plays on, and the audio element
  // is ignored although its address is an ordinary web one.
  EXPECT_EQ(nlohmann::json::parse(*out), nlohmann::json::parse(R"({
    "posted": [{"url": "https://site.example/a.mp4"}], "capture": [true], "webPaused": true, "blobPaused": false
  })"));
}

// The fake head files an element under its id at the moment it is appended, so an id given later
// would not be found by getElementById.
TEST(PageScripts, AddNewStyleAppliesAndReplacesTheStyle) {
  REQUIRE_NODE();
  const std::string source = readSource("resources/add_js_css.js");
  auto out = webtest::runNode(std::string(kMiniDocument) + "(0, eval)(" + nlohmann::json(source).dump() + ");\n" +
                              R"(
    addNewStyle('body{color:red}');
    addNewStyle('body{color:blue}');
    process.stdout.write(JSON.stringify(head.children.map(e => [e.tagName, e.textContent])));
  )");
  // Two calls leave one element with the second text alone. A second entry would mean that styles
  // pile up, and joined text that the old rules stay in force.
  EXPECT_EQ(out, R"([["STYLE","body{color:blue}"]])");
}

}  // namespace
