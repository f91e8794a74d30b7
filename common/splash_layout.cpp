#include "common/splash_layout.h"

#include "resources/resource_ids.h"

namespace common {
namespace {

using forms::Kind;

const forms::ControlLayout kCleanerSplashControls[] = {
    {"Image1", Kind::Picture, {0, 0, 249, 161}, "", 1, 0, forms::kWindowText, true, true, false, IDB_SPLASH},
};

}  // namespace

const forms::FormLayout kCleanerSplash = {
    "TForm2",
    "",
    forms::Frame::None,
    forms::Placement::DesktopCentre,
    0,
    0,
    249,
    158,
    forms::kBtnFace,
    "Tahoma",
    -11,
    nullptr,
    0,
    kCleanerSplashControls,
    sizeof kCleanerSplashControls / sizeof kCleanerSplashControls[0],
};

}  // namespace common
