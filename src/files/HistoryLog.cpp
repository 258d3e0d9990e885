#include "files/HistoryLog.h"
