// A companion file that reaches past the shared library into the services.
#include "companion/mapfile.h"
#include "services/menus.h"
#include "services/routines.h"
