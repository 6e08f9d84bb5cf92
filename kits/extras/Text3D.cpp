#include "kits/extras/Text3D.h"

namespace kits {

void Text3D::RegisterOperations(engine::OperationTable& t) { t.Add("SetText", &Text3D::SetText); }

}  // namespace kits
