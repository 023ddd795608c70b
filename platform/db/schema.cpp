#include "platform/db/database.h"
