#include "shell/window_helpers.h"

namespace qd::shell {

TwipsPos menu_center_position(float client_height, float outer_width, float width, float height)
{
    return {outer_width / 2 - width / 2 - 75, client_height / 2 - height / 2};
}

}  // namespace qd::shell
