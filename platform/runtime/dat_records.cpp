#include "platform/runtime/dat_records.h"
