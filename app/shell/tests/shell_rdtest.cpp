#include "platform/ui/tests/realdisplay.h"
