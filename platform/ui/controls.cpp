#include "platform/ui/controls.h"
