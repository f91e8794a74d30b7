#include "advisor/splash_layout.h"

#include "resources/advisor/resource_ids.h"

namespace advisor {
namespace {

constexpr forms::ControlLayout kSplashControls[] = {
    forms::Picture({0, 0, 249, 153}, IDB_SPLASH).Named("Image1", 1),
};

}  // namespace

const forms::FormLayout kSplash = forms::Window("TForm2", "", 246, 149)
                                      .Borderless()
                                      .Background(forms::kBtnFace)
                                      .Font("Tahoma", -11)
                                      .Controls(kSplashControls);

}  // namespace advisor
