// A label of rich text: runs of plain text and inline images (attachments),
// laid out by pango in a text container of a given size and row limit, with
// word wrapping. The text is built anywhere (it holds only values), the label
// is given the finished layout on the main queue. The label's font size,
// colour and alignment apply to all of its text; images sit centred on the
// line's text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

typedef struct _cairo cairo_t;

namespace plat {

class RichText {
 public:
  struct Run {
    std::string text;  // for a text run
    ImagePtr image;    // for an attachment (none: it takes no room)
    Size size;         // the attachment's size in points
    bool isAttachment = false;
  };
  void appendText(std::string text);
  // An attachment of the image's own size in points; none or an empty image
  // gives an attachment without content and of zero size.
  void appendImage(ImagePtr image);
  const std::vector<Run>& runs() const { return runs_; }
  std::string plainText() const;
  bool empty() const { return runs_.empty(); }

 private:
  std::vector<Run> runs_;
};

struct TextContainer {
  Size size;
  int maximumNumberOfRows = 0;  // 0: as many as fit in the height
};

struct TextLayout {
  TextContainer container;
  RichText text;
};

enum class LineBreakMode { WordWrap, TruncateTail };

class RichTextLabel : public View {
 public:
  RichTextLabel() { setUserInteractionEnabled(false); }
  explicit RichTextLabel(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

  const std::optional<TextLayout>& textLayout() const { return layout_; }
  void setTextLayout(std::optional<TextLayout> layout) { layout_ = std::move(layout); }
  double fontSize() const { return fontSize_; }
  void setFont(double size) { fontSize_ = size; }
  Color textColor() const { return color_; }
  void setTextColor(Color c) { color_ = c; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  int numberOfLines() const { return lines_; }
  void setNumberOfLines(int n) { lines_ = n; }
  LineBreakMode lineBreakMode() const { return breakMode_; }
  void setLineBreakMode(LineBreakMode m) { breakMode_ = m; }
  // Label settings kept for the caller; drawing is done on the main thread.
  bool displaysAsynchronously() const { return async_; }
  void setDisplaysAsynchronously(bool a) { async_ = a; }

  // The rows shown: the container's limit, the label's line limit and the
  // rows that fit in the container's height.
  int rowCount() const;
  // The plain text of the rows shown (an attachment is U+FFFC).
  std::vector<std::string> rowTexts() const;
  // Where each attachment with content lands, in the label's coordinates.
  std::vector<Rect> attachmentFrames() const;

  const char* kind() const override { return "RichTextLabel"; }

 private:
  std::optional<TextLayout> layout_;
  double fontSize_ = 17;
  Color color_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Left;
  int lines_ = 1;
  LineBreakMode breakMode_ = LineBreakMode::TruncateTail;
  bool async_ = false;
};

using RichTextLabelPtr = std::shared_ptr<RichTextLabel>;

// Draws the label's text in its bounds (the renderer calls it).
void drawRichTextLabel(cairo_t* cr, const RichTextLabel& label);

}  // namespace plat
