// The app's cache cleaning: everything below the Library folder except the
// cookies, the preferences and the application support files, then everything
// in the temporary folder.
#pragma once

class CacheManager {
 public:
  // Synchronous on the caller's thread; safe on a background thread. A deletion
  // that fails is logged and skipped.
  static void cleanCache();
};
