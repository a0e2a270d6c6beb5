// addNewStyle(text): applies a style sheet text to the page. The app calls it
// after each load with its remote style; a page that defines its own addNewStyle
// later replaces this one. A new call replaces the style of the previous call.
window.addNewStyle = function (text) {
  'use strict';
  var id = 'zrq-app-style';
  var style = document.getElementById(id);
  if (!style) {
    style = document.createElement('style');
    style.id = id;
    style.type = 'text/css';
    (document.head || document.documentElement).appendChild(style);
  }
  style.textContent = text == null ? '' : String(text);
};
