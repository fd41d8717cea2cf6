// An engine file that reaches the runs through an include in angle brackets.
#include <QWidget>
#include <sys/stat.h>

#include <platform/types.h>
#include <runs/bankrununit.h>
