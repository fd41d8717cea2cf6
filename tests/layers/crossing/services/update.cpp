// A service that reaches into the program's start-up, in both forms.
#include <services/wiring.h>

#include "services/commandwords.h"
#include "services/startup.h"
