#include "platform/runtime/combinatorics.h"
