#pragma once
// Where the main menu's commands put the windows they load (twips, single
// precision as the window system gives them). Windows that centre themselves
// use mod_dichiarazioni::center_in_main_window (platform/ui/forms.h), which
// has no offset.
namespace qd::shell {

struct TwipsPos {
    float left = 0, top = 0;
};

// Top = main window client height / 2 - height / 2; Left = main window outer
// width / 2 - width / 2 - 75.
TwipsPos menu_center_position(float client_height, float outer_width, float width, float height);

}  // namespace qd::shell
