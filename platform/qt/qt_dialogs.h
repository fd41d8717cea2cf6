// Real dialogs through Qt's standard boxes.
#pragma once

#include <memory>

#include "platform/platform.h"

class QMessageBox;

namespace platform {

// The box that message() shows, built but not yet shown.
std::unique_ptr<QMessageBox> messageBox(const MessageRequest& request);

class QtDialogs final : public Dialogs {
public:
    DialogButton message(const MessageRequest& request) override;
    bool inputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
    std::string fileDialog(const FileRequest& request) override;
    std::string folderDialog(const std::string& caption, const std::string& initialDir) override;
};

}  // namespace platform
