// The tall screens (with a sensor housing) of the services' own layouts: those
// whose current display mode has one of the tall phones' pixel sizes.
#pragma once

namespace TallScreen {
// A screen that reports no mode is not tall.
bool isTallScreen();
}  // namespace TallScreen
