// Real dialogs through Qt's standard boxes.
#pragma once

#include "platform/platform.h"

namespace platform {

class QtDialogs final : public Dialogs {
public:
    DialogButton message(const MessageRequest& request) override;
    bool inputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
    std::string fileDialog(const FileRequest& request) override;
    std::string folderDialog(const std::string& caption, const std::string& initialDir) override;
};

}  // namespace platform
