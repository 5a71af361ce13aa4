#pragma once
// "Find Text": the search text with its history and the search's settings. Made once and reused,
// so the history and the choices last for the whole run; the editor commands do the search.

#include "search/SearchHistory.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace fenrik {

class TRadioGroup;

class TFindForm : public QDialog {
    Q_OBJECT
public:
    explicit TFindForm(QWidget* parent = nullptr);

    QComboBox* TextCB;
    TRadioGroup* rgDirection;
    TRadioGroup* rgScope;
    TRadioGroup* rgOrigin;
    QCheckBox* cbCaseSensitive;
    QCheckBox* cbWholeWords;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Results, read after OK.
    int Origin = 0; // 0 from the cursor, 1 the entire scope
    bool WholeWords = false;
    bool CaseSensitive = false;
    int Scope = 1;     // 0 global, 1 the selected method
    int Direction = 0; // 0 forward, 1 backward

    QString Text() const;
    const TSearchHistory& History() const { return history_; }

public slots:
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSearchHistory history_;
};

// Puts the combo box's text first in the history and refills the box's list from it.
void MoveTextToHistoryTop(QComboBox& box, TSearchHistory& history);

} // namespace fenrik
