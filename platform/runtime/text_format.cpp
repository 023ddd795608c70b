#include "platform/runtime/text_format.h"
