#pragma once
// "Replace Text": find and replacement texts with their histories and the replace settings. Made
// once and reused. Its closing result tells the command what to do.

#include "search/SearchHistory.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace fenrik {

class TRadioGroup;

// Closing results.
inline constexpr int mrYes = 6;
inline constexpr int mrYesToAll = 10;
inline constexpr int mrCancel = 2;

class TReplaceForm : public QDialog {
    Q_OBJECT
public:
    explicit TReplaceForm(QWidget* parent = nullptr);

    QComboBox* TextCB;
    QComboBox* ReplaceCB;
    TRadioGroup* rgScope;
    TRadioGroup* rgOrigin;
    QCheckBox* cbCaseSensitive;
    QCheckBox* cbWholeWords;
    QCheckBox* cbPromptOnReplace;
    QRadioButton* rbForward;
    QRadioButton* rbBackward;
    QPushButton* btnOK;         // Tag 1
    QPushButton* btnReplaceAll; // Tag 2
    QPushButton* btnCancel;
    QPushButton* btnHelp;

    // Results, read after the dialog closes with Yes or Yes to All.
    int Origin = 1;
    bool WholeWords = false;
    bool CaseSensitive = false;
    int Scope = 1;
    bool Backward = false;
    bool PromptOnReplace = true;

    QString Text() const;
    QString ReplaceText() const;
    const TSearchHistory& History() const { return findHistory_; }
    const TSearchHistory& ReplaceHistory() const { return replaceHistory_; }

    // Asked for the Help button's context number.
    std::function<void(int)> OnHelp;

public slots:
    void btnOKClick(int tag);
    void btnHelpClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSearchHistory findHistory_;
    TSearchHistory replaceHistory_;
};

} // namespace fenrik
