/*
 * Creating the object installs it as the program's dialog service and destroying it clears that
 * again, so it lives as long as the test needs dialogs. Each kind of question has its own queue of
 * answers, and an empty queue acts as a user who cancels or declines where the dialog allows it.
 * OpenFileName, SaveFileName and SaveFileAs share the queue files, so a test fills it in the order
 * in which they will be called.
 */
#pragma once
// A user-dialog service for tests: records every message and question, and answers from a
// script (first in, first out), or with a default when the script is empty. whileShown, when set,
// runs while a message box is up, as what the box's own event loop would run.

#include "platform/UserDialogs.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace fenrik::test {

class ScriptedDialogs : public TUserDialogs {
public:
    struct Shown {
        std::string text;
        std::string caption;
        TMsgDlgType type;
        unsigned buttons;
    };

    ScriptedDialogs() { SetUserDialogs(this); }
    // Clears the service rather than putting an earlier one back, so two of these must not
    // overlap.
    ~ScriptedDialogs() override { SetUserDialogs(nullptr); }

    TModalResult MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons,
                            const std::string& caption) override {
        // The box is recorded before anything is answered; an empty caption is stored as the
        // application title.
        shown.push_back({text, caption.empty() ? ApplicationTitle() : caption, type, buttons});
        // Runs before an answer is taken, so it may still queue one, and a box opened inside it
        // takes the front answer first. Its argument refers into shown and holds only until the
        // next message is recorded.
        if (whileShown)
            whileShown(shown.back());
        if (!answers.empty()) {
            TModalResult r = answers.front();
            answers.pop_front();
            return r;
        }
        // The most cautious button wins: Yes, No and Cancel give mrCancel, Yes and No give mrNo.
        return (buttons & mbCancel) ? TModalResult::mrCancel
               : (buttons & mbNo)   ? TModalResult::mrNo
                                    : TModalResult::mrOk;
    }
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
        inputs.push_back(caption + "|" + prompt);
        // A cancelled query leaves value as it was.
        if (inputAnswers.empty())
            return false;
        value = inputAnswers.front();
        inputAnswers.pop_front();
        return true;
    }
    std::optional<std::string> OpenFileName(const std::string&, const std::string&) override {
        return nextFile();
    }
    std::optional<std::string> SaveFileName(const std::string&, const std::string&,
                                            const std::string&) override {
        return nextFile();
    }

    // Open and save choosers record their spec; a save answer may choose a file type.
    std::optional<std::vector<std::string>> OpenFileNames(TFileDialogSpec& spec) override {
        fileSpecs.push_back(spec);
        if (fileLists.empty())
            return std::nullopt;
        std::vector<std::string> chosen = fileLists.front();
        fileLists.pop_front();
        return chosen;
    }
    std::optional<std::string> SaveFileAs(TFileDialogSpec& spec) override {
        fileSpecs.push_back(spec);
        // The record above keeps the filter index as the caller asked for it; the choice is
        // written only to the caller's spec, even when no file follows.
        if (!filterChoices.empty()) {
            spec.FilterIndex = filterChoices.front();
            filterChoices.pop_front();
        }
        return nextFile();
    }
    std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& start) override {
        folderQuestions.push_back(caption + "|" + start);
        if (folders.empty())
            return std::nullopt;
        std::string folder = folders.front();
        folders.pop_front();
        return folder;
    }

    std::vector<Shown> shown;
    std::deque<TModalResult> answers;
    std::function<void(const Shown&)> whileShown;
    std::vector<std::string> inputs;
    std::deque<std::string> inputAnswers;
    std::deque<std::string> files;
    std::vector<TFileDialogSpec> fileSpecs;
    std::deque<std::vector<std::string>> fileLists;
    std::deque<int> filterChoices;
    std::vector<std::string> folderQuestions;
    std::deque<std::string> folders;

private:
    // A queued empty string still counts as an answer; only an empty queue means cancelled.
    std::optional<std::string> nextFile() {
        if (files.empty())
            return std::nullopt;
        std::string f = files.front();
        files.pop_front();
        return f;
    }
};

} // namespace fenrik::test
