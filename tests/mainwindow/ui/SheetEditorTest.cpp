// The editor of a routine or CSP tab is the sheet's first child editor; other sheets have none.

#include "codeeditor/ui/CodeEditor.h"
#include "mainwindow/ui/MainForm.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

using namespace fenrik;

namespace {

TEST(GetSheetEditor, TheFirstChildEditorOrNone) {
    EXPECT_EQ(TMainForm::GetSheetEditor(nullptr), nullptr);
    QWidget sheet;
    new QLabel(&sheet);
    EXPECT_EQ(TMainForm::GetSheetEditor(&sheet), nullptr);
    auto* first = new TSynEdit(&sheet);
    new TSynEdit(&sheet);
    EXPECT_EQ(TMainForm::GetSheetEditor(&sheet), first);
    // An editor deeper down belongs to something else on the sheet.
    QWidget other;
    new TSynEdit(new QWidget(&other));
    EXPECT_EQ(TMainForm::GetSheetEditor(&other), nullptr);
}

} // namespace
