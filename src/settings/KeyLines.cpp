#include "settings/KeyLines.h"
