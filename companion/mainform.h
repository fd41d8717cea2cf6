// The companion's launcher window and its About box.
#pragma once

#include <QLabel>
#include <QTextEdit>
#include <QProgressBar>
#include <QWidget>

#include "companion/aqua.h"

namespace tomevault {

// Shown when the price page could not be downloaded, in place of opening it.
inline constexpr char kPriceDownloadFailed[] =
    "The price list could not be downloaded. Check your Internet connection and try again.";

class Tmainform : public QWidget {
    Q_OBJECT
public:
    explicit Tmainform(QWidget* parent = nullptr);

    QFrame* Bevel1 = nullptr;
    QLabel* status = nullptr;
    AquaButton* JLAqua5 = nullptr;  // minimise
    AquaButton* JLAqua2 = nullptr;  // end the program
    AquaButton* JLAqua1 = nullptr;  // world map
    AquaButton* pricebutton = nullptr;
    AquaButton* JLAqua4 = nullptr;  // monster list
    AquaButton* JLAqua6 = nullptr;  // About
    QProgressBar* progress = nullptr;

    void FormShow();
    void JLAqua2Click();
    void JLAqua5Click();
    void JLAqua1Click();
    void JLAqua4Click();
    void JLAqua6Click();
    void pricebuttonClick();
    void pricelistprogress(long long TotalSize, long long Readed);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool firstShow_ = true;
};

class TAbout : public QWidget {
    Q_OBJECT
public:
    explicit TAbout(QWidget* parent = nullptr);

    QLabel* status = nullptr;
    AquaButton* JLAqua2 = nullptr;
    QTextEdit* Memo1 = nullptr;
};

extern Tmainform* mainform;
extern TAbout* About;

}  // namespace tomevault
