/*
 * Turns the routing state into a single GVariant and back, both ways with the same layout: the
 * scheme strings first, then the pairs of pattern and target in their order in the vector.
 */
#include "platform/gtk/extension/ResourceRoutingState.h"

namespace plat::gtk {

GVariant* routingVariant(const ResourceRoutingState& state) {
  GVariantBuilder schemes, rewrites;
  g_variant_builder_init(&schemes, G_VARIANT_TYPE("as"));
  for (const auto& s : state.schemes) g_variant_builder_add(&schemes, "s", s.c_str());
  g_variant_builder_init(&rewrites, G_VARIANT_TYPE("a(ss)"));
  for (const auto& r : state.rewrites) g_variant_builder_add(&rewrites, "(ss)", r.pattern.c_str(), r.target.c_str());
  return g_variant_new("(asa(ss))", &schemes, &rewrites);
}

bool readRoutingVariant(GVariant* value, ResourceRoutingState& state) {
  // The type check comes first because g_variant_get needs a value that fits its format string.
  if (!value || !g_variant_is_of_type(value, G_VARIANT_TYPE(kRoutingType))) return false;
  ResourceRoutingState read;
  GVariantIter* schemes = nullptr;
  GVariantIter* rewrites = nullptr;
  g_variant_get(value, "(asa(ss))", &schemes, &rewrites);
  const gchar* scheme = nullptr;
  while (g_variant_iter_next(schemes, "&s", &scheme)) read.schemes.insert(scheme);
  const gchar *pattern = nullptr, *target = nullptr;
  while (g_variant_iter_next(rewrites, "(&s&s)", &pattern, &target)) read.rewrites.push_back({pattern, target});
  g_variant_iter_free(schemes);
  g_variant_iter_free(rewrites);
  // The caller's state is replaced as a whole once everything is read, so a refused value leaves
  // it untouched.
  state = std::move(read);
  return true;
}

}  // namespace plat::gtk
