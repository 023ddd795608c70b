#include "platform/runtime/dates.h"
