// Default drawing style.
#include "graphics/style.h"

namespace ofdetail {

Style defaultStyle() { return Style{}; }

}  // namespace ofdetail
