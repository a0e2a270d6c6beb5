// Draws a view tree with cairo and pango, in points with the root at the origin
// (the caller scales the context to pixels). A view of kind "WebView" gets only
// its background: the desktop lays a real web widget over it.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace plat {

class View;

void drawViewTree(cairo_t* cr, View& root);
// One layer of the tree for a backend that stacks real web widgets between
// drawn layers: layer 0 is what is painted before the first web view the
// drawing reaches (hidden and transparent ones are not reached), layer k what is
// painted after the k-th and before the next (a web view's own subviews lie
// over its page). `webViewsSeen` counts the web
// views reached so far, so that several trees stacked in turn count on.
// `shown`, when given, receives every drawn view whose own drawing, placement
// or subviews show in the layer (the ancestors of what it paints included): a
// change to any other view leaves the layer as it is, unless it changes which
// web views are reached.
void drawViewTreeLayer(cairo_t* cr, View& root, int layer, int& webViewsSeen,
                       std::vector<const View*>* shown = nullptr);
// The tree drawn at `scale` pixels per point into a PNG file; false when the
// tree is empty or the file cannot be written.
bool writeViewTreePng(View& root, double scale, const std::string& path);
// The tree drawn into an image of the root's size at `scale`.
ImagePtr renderViewTree(View& root, double scale);
// A copy of an image surface (ARGB32) at `scale` pixels per point.
ImagePtr imageFromSurface(cairo_surface_t* surface, double scale);

// An image scaled to fill the rect (the rich text label's attachments).
void drawImageInRect(cairo_t* cr, const Image& image, Rect rect);

// The size of text in the system font; maxWidth 0 means one unbroken line,
// lines 0 means no limit.
Size measureText(const std::string& text, double fontSize, bool bold, double maxWidth, int lines);

}  // namespace plat
