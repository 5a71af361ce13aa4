#pragma once
// The dialog that overrides one class parameter of a property's type: a check box and one value
// editor of the parameter's kind, built at run time.

#include "classeditor/PageRules.h"

#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace fenrik {

class TSynEdit;
class THighlighter;

class TOverrideForm : public QDialog {
    Q_OBJECT
public:
    explicit TOverrideForm(QWidget* parent = nullptr);
    ~TOverrideForm() override;

    // Builds the editor: "ENUM" flags give a list of the constraint's values whatever the index.
    void SetParameterType(int typeIndex, const std::string& flags, const std::string& valueList);
    void SetValue(const std::string& text);
    std::string GetValue() const;
    // The editor is usable only while the box is checked.
    void OverrideCBClick();

    QCheckBox* OverrideCB;
    QPushButton* Button1;
    QPushButton* Button2;
    // The editor built for the parameter.
    QWidget* Editor() const { return editor_; }
    TOverrideEditor EditorKind() const { return kind_; }

private:
    TOverrideEditor kind_ = TOverrideEditor::String;
    std::string constraint_;
    QWidget* editor_ = nullptr;
    THighlighter* highlighter_ = nullptr;
};

} // namespace fenrik
