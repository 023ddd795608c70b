#include "platform/ui/twips.h"
