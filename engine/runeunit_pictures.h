// The main window's pictures: templates for the searches and the panels' pictures.
#pragma once

#include <string>

#include "engine/appletlocator.h"
#include "engine/runeunit.h"
#include "screen/pictures.h"

class QLabel;

// Loads the program's own template picture of that name into the image; an
// image without a picture of that name stays empty.
void loadtemplate(TImage& image, const std::string& name);
// The largest search template: the game view it is searched in. A larger
// picture could never be found there, so it is refused from its header.
inline constexpr screen::PictureLimit kTemplateLimit = screen::pictureLimit(kGameWidth, kGameHeight);
// Reads a search template's picture file (lossless, byte for byte, within
// kTemplateLimit) into a frame.
bool loadpicturefile(const std::string& path, platform::Frame& out);
// Shows the program's picture of that name in a label, when there is one.
void showpanelpicture(QLabel* label, const std::string& name);
