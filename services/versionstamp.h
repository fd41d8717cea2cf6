// Declares the version numbers built into an executable, where
// readFileVersion (services/routines.h) finds them again. Use once, in one
// source file of each executable, with a text "major.minor.release.build":
//
//     GRINDOLET_VERSION_STAMP("1.0.0.0")
#pragma once

// The marker must equal versionStampMarker().
#define GRINDOLET_VERSION_STAMP(numbers) \
    extern "C" [[gnu::used]] const char grindolet_version_stamp[] = "\001GRINDOLET-VERSION:" numbers;
