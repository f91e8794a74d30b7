#include "common/splash_layout.h"

#include "resources/common/resource_ids.h"

namespace common {
namespace {

constexpr forms::ControlLayout kCleanerSplashControls[] = {
    forms::Picture({0, 0, 249, 161}, IDB_SPLASH).Named("Image1", 1),
};
constexpr forms::ControlLayout kAdvisorSplashControls[] = {
    forms::Picture({0, 0, 249, 153}, IDB_SPLASH).Named("Image1", 1),
};

constexpr forms::FormLayout Splash(int width, int height) {
  return forms::Window("TForm2", "", width, height).Borderless().Background(forms::kBtnFace).Font("Tahoma", -11);
}

}  // namespace

const forms::FormLayout kCleanerSplash = Splash(249, 158).Controls(kCleanerSplashControls);
const forms::FormLayout kAdvisorSplash = Splash(246, 149).Controls(kAdvisorSplashControls);

}  // namespace common
