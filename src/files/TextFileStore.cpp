#include "files/TextFileStore.h"
