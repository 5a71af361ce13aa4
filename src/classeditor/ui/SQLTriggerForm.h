/*
 * Lets the user edit one SQL trigger. SetTrigger fills the controls and keeps a pointer to the
 * caller's object, which must stay alive while the dialog is in use. Button1Click writes the
 * controls back and accepts; Button2Click rejects and leaves the trigger untouched.
 */
#pragma once
// "SQL Trigger": one SQL trigger's name, event, time, description and code.

#include "classmodel/ClassMembers.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace fenrik {

class TSqlHighlighter;
class TSynEdit;

class TSQLTriggerForm : public QDialog {
    Q_OBJECT
public:
    explicit TSQLTriggerForm(QWidget* parent = nullptr);
    ~TSQLTriggerForm() override;

    void SetTrigger(TCacheTrigger& trigger);
    void FormShow();
    void Button1Click();
    void Button2Click();

    QTabWidget* PC;
    QLineEdit* edtName;
    QComboBox *cmbEventType, *cmbTime;
    QPlainTextEdit* memoDescription;
    TSynEdit* mwCodeEditor;
    QPushButton *Button1, *Button2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<TSqlHighlighter> highlighter_;
    TCacheTrigger* trigger_ = nullptr;
};

} // namespace fenrik
