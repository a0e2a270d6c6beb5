// Owned GLib values: a pointer that frees what it holds the way its type is
// freed (g_object_unref for objects, g_free for strings, the type's own free or
// unref for boxed values), and the GLib async call-and-finish pattern in one
// place.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <utility>

namespace plat::gtk {

// How a GLib value of type T is given back. Objects by default; boxed types
// have their own below.
template <typename T>
struct GFreeOf {
  void operator()(T* p) const { g_object_unref(p); }
};
template <>
struct GFreeOf<gchar> {
  void operator()(gchar* p) const { g_free(p); }
};
// A NULL-terminated array of strings (GStrv).
template <>
struct GFreeOf<gchar*> {
  void operator()(gchar** p) const { g_strfreev(p); }
};
template <>
struct GFreeOf<GError> {
  void operator()(GError* p) const { g_error_free(p); }
};
template <>
struct GFreeOf<GBytes> {
  void operator()(GBytes* p) const { g_bytes_unref(p); }
};
template <>
struct GFreeOf<GDateTime> {
  void operator()(GDateTime* p) const { g_date_time_unref(p); }
};
template <>
struct GFreeOf<GVariant> {
  void operator()(GVariant* p) const { g_variant_unref(p); }
};
template <>
struct GFreeOf<GSource> {
  void operator()(GSource* p) const { g_source_unref(p); }
};

// Takes over one reference (or the string) that the caller owns. Where the
// value must be shared by copies (a std::function's captures), it converts to
// a std::shared_ptr<T>, which gives the value back the same way.
template <typename T>
using GOwned = std::unique_ptr<T, GFreeOf<T>>;

template <typename T>
GOwned<T> adopt(T* p) {
  return GOwned<T>(p);
}

// A reference of its own to an object that someone else owns.
template <typename T>
GOwned<T> retain(T* p) {
  return GOwned<T>(p ? static_cast<T*>(g_object_ref(p)) : nullptr);
}

// Starts a GLib async call and runs `done(source, result)` once when it
// completes, where the call's _finish belongs. `start(callback, data)` passes
// both to the call; what `done` captures lives until then.
template <typename Start, typename Done>
void callAsync(Start&& start, Done done) {
  auto* held = new Done(std::move(done));
  std::forward<Start>(start)(
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Done> d(static_cast<Done*>(data));
        (*d)(source, result);
      },
      static_cast<gpointer>(held));
}

}  // namespace plat::gtk
