#pragma once
// The program's one guard for errors: exceptions never cross Qt's event loop. Every handler
// that can fail runs through RunGuarded, and the application object catches what is left; either
// way the error text is shown in a message box titled with the application title.

#include <QApplication>
#include <exception>
#include <utility>

namespace fenrik {

// Shows the error of the exception in a message box through the dialog service; a request refused
// because another one waits for its reply is not shown.
void ShowException(std::exception_ptr error);

template <class F> bool RunGuarded(F&& f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

// The application object: events that raise are shown instead of ending the program, and while a
// request waits for the server the window repaints and nothing else reaches it (ServerWait.h).
class TFenrikApplication : public QApplication {
public:
    TFenrikApplication(int& argc, char** argv);
    ~TFenrikApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

private:
    static void ReturnFocusToOwner(QWidget* closed);
};

} // namespace fenrik
