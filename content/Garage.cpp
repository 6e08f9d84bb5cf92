// The garage (panel 4): the truck stand seen by the garage camera.
#include "content/MenuBuild.h"

namespace content {

void BuildGarage(MenuBuild& build) { (void)build; }

}  // namespace content
