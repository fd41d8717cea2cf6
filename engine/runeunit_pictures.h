// The main window's pictures: templates for the searches and the panels' pictures.
#pragma once

#include <string>

#include "engine/runeunit.h"

class QLabel;

// Loads the program's own template picture of that name into the image; an
// image without a picture of that name stays empty.
void loadtemplate(TImage& image, const std::string& name);
// Reads a picture file (lossless, byte for byte) into a frame.
bool loadpicturefile(const std::string& path, platform::Frame& out);
// Shows the program's picture of that name in a label, when there is one.
void showpanelpicture(QLabel* label, const std::string& name);
