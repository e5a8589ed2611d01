// Placeholder until the reader and writers land.
#include "json/json.h"
