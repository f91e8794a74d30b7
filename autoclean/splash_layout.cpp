#include "autoclean/splash_layout.h"

#include "resources/autoclean/resource_ids.h"

namespace autoclean {
namespace {

constexpr forms::ControlLayout kSplashControls[] = {
    forms::Picture({0, 0, 249, 161}, IDB_SPLASH).Named("Image1", 1),
};

}  // namespace

const forms::FormLayout kSplash = forms::Window("TForm2", "", 249, 158)
                                      .Borderless()
                                      .Background(forms::kBtnFace)
                                      .Font("Tahoma", -11)
                                      .Controls(kSplashControls);

}  // namespace autoclean
