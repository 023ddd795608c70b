#include "platform/runtime/codepage.h"
