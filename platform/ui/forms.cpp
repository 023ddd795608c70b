#include "platform/ui/forms.h"
