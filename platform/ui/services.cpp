#include "platform/ui/services.h"
