#pragma once
// "UDLTexts": the documentation texts of a property or of the class. The dialog edits its own copy
// of the list; the opener takes it back after OK.

#include "classmodel/ClassMembers.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace fenrik {

class TUDLTextsForm : public QDialog {
    Q_OBJECT
public:
    explicit TUDLTextsForm(QWidget* parent = nullptr);

    void SetTexts(const TOwnedList<TCacheUDLTextDefinition>& list);
    const TOwnedList<TCacheUDLTextDefinition>& Texts() const { return texts_; }

    void lvUDLTextsClick();
    void lvUDLTextsKeyUp(int key);
    void edNameChange();
    void edTextTypeChange();
    void edSequenceNumberChange();
    void moContentChange();
    void sbNewClick();
    void sbDeleteClick();

    QTreeWidget* lvUDLTexts;
    QGroupBox* gbData;
    QLineEdit *edName, *edTextType, *edSequenceNumber;
    QPlainTextEdit* moContent;
    QToolButton *sbNew, *sbDelete;
    QPushButton *btnOK, *btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCacheUDLTextDefinition* Selected() const;
    void ShowSelected();
    void EnableEditors(bool enabled);

    TOwnedList<TCacheUDLTextDefinition> texts_;
    bool showing_ = false;
};

} // namespace fenrik
