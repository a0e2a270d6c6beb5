/*
 * Decodes image data into frames of premultiplied ARGB words, and from those answers size, timing
 * and pixel queries, derives changed copies and encodes PNG or JPEG. A lookup by name runs through
 * named(), fromFile() and fromData() to fromFrames(), which refuses a list without a usable first
 * frame. Encoding and rescaling use the first frame only. Failure shows as a null image or an
 * empty string, so callers have to check for both.
 */
#include "platform/ui/Image.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Screen.h"

namespace plat {

namespace {

Image::Frame frameFromPixbuf(const GdkPixbuf* pb) {
  Image::Frame f;
  f.width = gdk_pixbuf_get_width(pb);
  f.height = gdk_pixbuf_get_height(pb);
  int channels = gdk_pixbuf_get_n_channels(pb);
  bool alpha = gdk_pixbuf_get_has_alpha(pb);
  int stride = gdk_pixbuf_get_rowstride(pb);
  const guchar* data = gdk_pixbuf_read_pixels(pb);
  f.pixels.resize(static_cast<std::size_t>(f.width) * f.height);
  for (int y = 0; y < f.height; ++y) {
    // Rows are reached through the stride because a pixbuf may pad them beyond width * channels.
    const guchar* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < f.width; ++x) {
      const guchar* p = row + x * channels;
      std::uint32_t a = alpha ? p[3] : 255;
      // Premultiplies and rounds down: red 200 at alpha 128 becomes 200 * 128 / 255 = 100. A
      // channel therefore never exceeds its alpha, as cairo's format requires.
      std::uint32_t r = p[0] * a / 255, g = p[1] * a / 255, b = p[2] * a / 255;
      f.pixels[static_cast<std::size_t>(y) * f.width + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return f;
}

// The number of images in GIF data, from its block structure (the decoder
// composites every frame into one reused buffer, so it cannot tell).
std::size_t gifFrameCount(std::string_view d) {
  // Reads as zero past the end, so truncated data ends the loops below without an access out of
  // range.
  auto byte = [&](std::size_t i) { return i < d.size() ? static_cast<unsigned char>(d[i]) : 0; };
  if (d.size() < 13 || d.substr(0, 3) != "GIF") return 0;
  std::size_t i = 13;
  // The 13 bytes are the signature and the screen descriptor. A set top bit announces a colour
  // table of 3 * 2^(n+1) bytes, n being the low three bits: n = 1 gives 12 bytes, n = 7 gives 768.
  if (byte(10) & 0x80) i += 3u << ((byte(10) & 7) + 1);
  auto skipSubBlocks = [&] {
    while (i < d.size() && byte(i) != 0) i += byte(i) + 1;
    // Steps over the zero length byte that closes a chain of sub-blocks.
    ++i;
  };
  std::size_t frames = 0;
  while (i < d.size()) {
    unsigned char b = byte(i);
    if (b == 0x21) {
      // Skips the extension marker and its label; the contents follow as sub-blocks.
      i += 2;
      skipSubBlocks();
    } else if (b == 0x2c) {
      ++frames;
      // An image descriptor takes 10 bytes including its marker, and the last one holds the flags
      // for a local colour table, sized like the global one.
      unsigned char packed = byte(i + 9);
      i += 10;
      if (packed & 0x80) i += 3u << ((packed & 7) + 1);
      ++i;  // LZW minimum code size
      skipSubBlocks();
    } else {
      break;  // trailer or damage
    }
  }
  return frames;
}

// All frames of an animation, in order, each with its display time.
std::vector<Image::Frame> framesOf(GdkPixbufAnimation* anim, std::size_t count) {
  std::vector<Image::Frame> frames;
  if (gdk_pixbuf_animation_is_static_image(anim)) {
    if (GdkPixbuf* pb = gdk_pixbuf_animation_get_static_image(anim)) frames.push_back(frameFromPixbuf(pb));
    return frames;
  }
  // The iterator API takes the deprecated GTimeVal; it is the only way to walk
  // the frames.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GTimeVal t{0, 0};
  GdkPixbufAnimationIter* it = gdk_pixbuf_animation_get_iter(anim, &t);
  // The count bounds the walk because a looping animation never reports an end. Data that is not
  // GIF counts zero, and still gets one frame.
  for (std::size_t i = 0; i < std::max<std::size_t>(count, 1); ++i) {
    GdkPixbuf* pb = gdk_pixbuf_animation_iter_get_pixbuf(it);
    if (!pb) break;
    // The pixels are copied before the iterator advances, since the decoder reuses its buffer.
    Image::Frame f = frameFromPixbuf(pb);
    int delay = gdk_pixbuf_animation_iter_get_delay_time(it);
    f.duration = delay < 0 ? 0 : delay / 1000.0;
    frames.push_back(std::move(f));
    // A negative delay means that the frame stays for good, so nothing follows it.
    if (delay < 0) break;
    // Moves a made-up clock forward without waiting: a delay of 100 ms adds 100000 microseconds.
    g_time_val_add(&t, static_cast<glong>(delay) * 1000);
    gdk_pixbuf_animation_iter_advance(it, &t);
  }
  g_object_unref(it);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return frames;
}

double scaleFromName(const std::string& path) {
  auto slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  for (int s : {3, 2})
    if (base.find("@" + std::to_string(s) + "x") != std::string::npos) return s;
  return 1;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

ImagePtr Image::fromData(std::string_view bytes, double scale) {
  if (bytes.empty()) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
  // The loader has to be closed even when writing failed. The error pointer is passed only after a
  // successful write, because a GError that is already set must not be written over.
  ok = gdk_pixbuf_loader_close(loader, ok ? &error : nullptr) && ok;
  if (error) g_error_free(error);
  ImagePtr result;
  GdkPixbufAnimation* anim = ok ? gdk_pixbuf_loader_get_animation(loader) : nullptr;
  // The animation belongs to the loader, so its frames are copied out before the loader is
  // released.
  if (anim) result = fromFrames(framesOf(anim, gifFrameCount(bytes)), scale);
  g_object_unref(loader);
  return result;
}

ImagePtr Image::fromFile(const std::string& path, double scale) {
  auto bytes = readFile(path);
  if (!bytes) return nullptr;
  // A scale of zero or less means that the file name decides.
  return fromData(*bytes, scale > 0 ? scale : scaleFromName(path));
}

ImagePtr Image::fromFrames(std::vector<Frame> frames, double scale) {
  if (frames.empty() || frames[0].width <= 0 || frames[0].height <= 0) return nullptr;
  auto img = std::make_shared<Image>();
  img->frames_ = std::move(frames);
  // size() divides by the scale, so it must never be zero.
  img->scale_ = scale > 0 ? scale : 1;
  return img;
}

ImagePtr Image::named(std::string_view name) {
  if (name.empty()) return nullptr;
  const Bundle& bundle = Bundle::main();
  std::string n(name);
  auto slash = n.find_last_of('/');
  auto dot = n.find_last_of('.');
  // A dot counts as an extension only after the last slash: "star.png" has one, "v1.2/star" has
  // none. A name with an extension is looked up exactly, without trying other scales or types.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    auto path = bundle.pathForResource(n, "");
    return path ? fromFile(*path) : nullptr;
  }
  int preferred = static_cast<int>(std::lround(Screen::main().scale()));
  std::vector<std::string> candidates;
  // On a screen of scale 2, "star" is tried as star@2x, star@3x and then star, so the sharpest fit
  // comes first.
  candidates.push_back(n + "@" + std::to_string(preferred) + "x");
  for (int s : {3, 2})
    if (s != preferred) candidates.push_back(n + "@" + std::to_string(s) + "x");
  candidates.push_back(n);
  // A file that exists but cannot be decoded does not end the search; the next candidate gets its
  // turn.
  for (auto& c : candidates)
    if (auto path = bundle.pathForResource(c, "png"))
      if (auto img = fromFile(*path)) return img;
  for (const char* type : {"jpg", "jpeg", "gif"})
    if (auto path = bundle.pathForResource(n, type))
      if (auto img = fromFile(*path)) return img;
  return nullptr;
}

Size Image::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }

double Image::duration() const {
  double d = 0;
  for (auto& f : frames_) d += f.duration;
  return d;
}

std::size_t Image::frameIndexAt(double seconds) const {
  double total = duration();
  if (frames_.size() < 2 || total <= 0) return 0;
  // Wraps the time into one round. With durations 0.1, 0.2 and 0.3, second 0.75 becomes 0.15;
  // taking off 0.1 leaves 0.05, which falls in frame 1.
  double t = std::fmod(std::max(0.0, seconds), total);
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    if (t < frames_[i].duration) return i;
    t -= frames_[i].duration;
  }
  // Reached only when rounding leaves a remainder after the last frame.
  return frames_.size() - 1;
}

Color Image::pixelAt(int x, int y, std::size_t frame) const {
  if (frame >= frames_.size()) return {};
  const Frame& f = frames_[frame];
  if (x < 0 || y < 0 || x >= f.width || y >= f.height) return {};
  std::uint32_t p = f.pixels[static_cast<std::size_t>(y) * f.width + x];
  double a = (p >> 24) / 255.0;
  // A fully transparent pixel has no colour to recover, and dividing by its alpha would fail.
  if (a == 0) return {};
  return {((p >> 16) & 0xff) / 255.0 / a, ((p >> 8) & 0xff) / 255.0 / a, (p & 0xff) / 255.0 / a, a};
}

ImagePtr Image::withAlpha(double alpha) const {
  alpha = std::clamp(alpha, 0.0, 1.0);
  auto frames = frames_;
  for (auto& f : frames)
    for (auto& p : f.pixels) {
      // Alpha is scaled together with the colours, which keeps the word premultiplied: 0x80400000
      // at 0.5 becomes 0x40200000.
      auto ch = [&](int shift) { return static_cast<std::uint32_t>(std::lround(((p >> shift) & 0xff) * alpha)); };
      p = (ch(24) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
    }
  return fromFrames(std::move(frames), scale_);
}

std::string Image::pngData() const {
  std::string out;
  if (frames_.empty()) return out;
  const Frame& f = frames_[0];
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, f.width, f.height);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  // Cairo chooses the stride of its own surfaces, hence the copy row by row. Writing to the memory
  // directly also needs the flush before and the mark_dirty after.
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < f.height; ++y)
    std::copy_n(f.pixels.data() + static_cast<std::size_t>(y) * f.width, f.width,
                reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride));
  cairo_surface_mark_dirty(s);
  cairo_surface_write_to_png_stream(s, appendBytes, &out);
  cairo_surface_destroy(s);
  return out;
}

std::string Image::jpegData(double quality) const {
  if (frames_.empty() || frames_[0].width <= 0 || frames_[0].height <= 0) return {};
  const Frame& f = frames_[0];
  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, f.width, f.height);
  if (!pb) return {};
  guchar* row = gdk_pixbuf_get_pixels(pb);
  const int stride = gdk_pixbuf_get_rowstride(pb);
  for (int y = 0; y < f.height; ++y, row += stride)
    for (int x = 0; x < f.width; ++x) {
      // Premultiplied ARGB over white: channel + (255 - alpha).
      const std::uint32_t p = f.pixels[static_cast<std::size_t>(y) * f.width + x];
      // A clear pixel gives 0 + 255 - 0 = 255, white; black at alpha 128 gives 127, mid grey.
      const std::uint32_t a = p >> 24;
      for (int c = 0; c < 3; ++c)
        row[x * 3 + c] = static_cast<guchar>(std::min<std::uint32_t>(255, ((p >> (16 - 8 * c)) & 0xff) + 255 - a));
    }
  // The encoder takes quality as text from 0 to 100, so 0.85 becomes "85".
  const std::string q = std::to_string(std::clamp(static_cast<int>(std::lround(quality * 100)), 0, 100));
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  std::string out;
  if (gdk_pixbuf_save_to_buffer(pb, &buffer, &size, "jpeg", &error, "quality", q.c_str(), nullptr))
    out.assign(buffer, size);
  if (error) g_error_free(error);
  g_free(buffer);
  g_object_unref(pb);
  return out;
}

ImagePtr Image::drawnAtPixelSize(int width, int height) const {
  if (frames_.empty() || width < 1 || height < 1) return nullptr;
  const Frame& f = frames_[0];
  cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, f.width, f.height);
  cairo_surface_flush(src);
  unsigned char* sdata = cairo_image_surface_get_data(src);
  const int sstride = cairo_image_surface_get_stride(src);
  for (int y = 0; y < f.height; ++y)
    std::copy_n(f.pixels.data() + static_cast<std::size_t>(y) * f.width, f.width,
                reinterpret_cast<std::uint32_t*>(sdata + static_cast<std::ptrdiff_t>(y) * sstride));
  cairo_surface_mark_dirty(src);
  cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(dst);
  // Each axis has its own factor, so the picture is stretched if the proportions differ. The scale
  // has to be set before the source, because cairo fixes a source to the transform in force when
  // it is set.
  cairo_scale(cr, static_cast<double>(width) / f.width, static_cast<double>(height) / f.height);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Repeats the border pixels outwards, so that filtering does not blend the edges with
  // transparency.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(dst);
  Frame out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  const unsigned char* ddata = cairo_image_surface_get_data(dst);
  const int dstride = cairo_image_surface_get_stride(dst);
  for (int y = 0; y < height; ++y)
    std::copy_n(reinterpret_cast<const std::uint32_t*>(ddata + static_cast<std::ptrdiff_t>(y) * dstride), width,
                out.pixels.data() + static_cast<std::size_t>(y) * width);
  cairo_surface_destroy(dst);
  cairo_surface_destroy(src);
  std::vector<Frame> frames;
  frames.push_back(std::move(out));
  // Scale 1 makes the new image's size in points equal to its pixel size, whatever this image's
  // scale was.
  return fromFrames(std::move(frames), 1);
}

bool Image::writePng(const std::string& path) const {
  std::string png = pngData();
  // When encoding fails nothing is written, so an existing file at the path stays as it was.
  return !png.empty() && writeFileAtomically(path, png);
}

}  // namespace plat
