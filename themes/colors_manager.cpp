/*
 * Reports the colour list to the field writer for inspection.
 */
#include "themes/colors_manager.h"

namespace hop {

void ColorsManager::Inspect(engine::FieldWriter& w) const { w.List("chooseColors", chooseColors); }

}  // namespace hop
