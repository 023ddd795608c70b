#include <gtest/gtest.h>
#include "platform/runtime/combinatorics.h"
