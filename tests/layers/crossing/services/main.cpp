// The program's entry point: its start-up and wiring are its own.
#include <services/wiring.h>

#include "services/crashreport.h"
#include "services/startup.h"
