// The mode, career level, place and weather choices of the menu (panels 3,
// 6, 7 and 8).
#include "content/MenuBuild.h"

namespace content {

void BuildSelectionPanels(MenuBuild& build) { (void)build; }

}  // namespace content
