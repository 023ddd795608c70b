#include "platform/ui/guards.h"
