#include "dbf/engine/DbfEngine.h"
