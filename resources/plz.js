// Page helpers of the app shell, injected at document start into every frame
// before the bridge function. The app calls nothing in it and it defines nothing
// in the page: sites recognise the app by its user agent and reach it through
// ZRQJSBridge. It is the place for helpers that every page of a build needs.
'use strict';
