// What the native cells share: remote pictures through the image loader, and
// the rich text lines (a text with optional small images before and after it)
// that are built on the worker pool, where the small images are fetched and
// reduced to their display size, and handed to the labels on the main queue.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pages/BlockModels.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RichTextLabel.h"

namespace CellText {

// One line's parts.
struct LineSpec {
  std::string imgleft;
  double imgleftwidth = 0, imgleftheight = 0;
  std::string imgright;
  double imgrightwidth = 0, imgrightheight = 0;
  std::string text;
};
LineSpec lineOf(const ListImgItemModel& item);

// The attributed text of one line (worker pool: fetches synchronously). An
// address that gives no picture, or a size below 1, adds an empty attachment.
plat::RichText textWithLine(const LineSpec& line);
// Builds the lines on the worker pool, then hands them over on the main queue.
void buildLines(std::vector<LineSpec> lines, std::function<void(std::vector<plat::RichText>)> done);

// The picture at the address reduced to at most `side` points on its longer
// side (worker pool: fetches synchronously); kept in memory, so a reused cell
// does not fetch it again. None for an address that gives no picture.
plat::ImagePtr thumbnail(const std::string& url, double side);

// Types that end in "_subleft" align their lines left, the others right.
plat::TextAlignment alignmentOfType(const std::string& type);

// Shows the address's picture in the view (none: no placeholder).
void loadImage(const std::shared_ptr<plat::ImageView>& view, const std::string& url,
               plat::ImagePtr placeholder = nullptr);

// A rich text label as the cells make them (drawing asynchronously).
std::shared_ptr<plat::RichTextLabel> makeLabel(plat::Rect frame);
// Gives the label its finished line: container, font (aW(size)), colour, alignment.
void applyLine(plat::RichTextLabel& label, plat::RichText text, plat::Size container, int maxRows, double textsize,
               const std::string& colour, plat::TextAlignment alignment);

}  // namespace CellText
