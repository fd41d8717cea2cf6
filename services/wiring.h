// The program's wiring: every link through which a lower layer (the engine)
// or one feature reaches the forms and features of another is set here and
// nowhere else. Each link looks its form up when it is used, since most
// forms are created after the links are set.
#pragma once

namespace wiring {

// The main window's links to the other permanent forms and to the features
// of the runs and the services. Sets only the links that are unset, so a
// test's own stand-ins stay.
void linkforms();

// The sign-up form of a first run, the Help menu's newsletter form and the
// sign-up form's way of ending the program; only the links that are unset.
void linkmail();

// The whole program, as start-up wires it before the first form exists:
// every link above, the stored settings, the update centre, the advert
// refresh, the machine identity and the signing keys. Replaces whatever was
// set before.
void wireprogram();

}  // namespace wiring
