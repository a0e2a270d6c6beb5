// Rotation and the status bar.
#include "frames/ViewController.h"

void ViewController::statusBarOrientationChange() { layoutScene(); }

void ViewController::statusBarHidden(const plat::Notification&) {}
