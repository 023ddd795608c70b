#include "platform/ui/skin.h"
