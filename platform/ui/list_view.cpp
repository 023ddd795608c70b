#include "platform/ui/list_view.h"
