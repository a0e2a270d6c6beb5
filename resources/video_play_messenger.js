// Hands page videos to the app's own player: when a video element starts playing
// a web address, its address is posted to the "VideoIsPlaying" handler and the
// page's copy pauses, so that only the native player plays it. Videos of other
// sources (blob:, data:, media streams) cannot be played outside the page and keep
// playing in it.
(function () {
  'use strict';
  if (window.__zrqVideoMessenger) return;
  window.__zrqVideoMessenger = true;

  function handlerOf(name) {
    var w = window.webkit;
    return w && w.messageHandlers && w.messageHandlers[name];
  }

  // Media events do not bubble: listen in the capture phase to see every video.
  document.addEventListener('play', function (event) {
    var video = event.target;
    if (!video || video.tagName !== 'VIDEO') return;
    var url = video.currentSrc || video.src || '';
    if (!/^https?:/i.test(url)) return;
    var handler = handlerOf('VideoIsPlaying');
    if (!handler) return;
    try {
      video.pause();
      handler.postMessage({ url: url });
    } catch (e) {
      // The page keeps its video when the message cannot be sent.
    }
  }, true);
})();
