#include "platform/runtime/numbers.h"
