// The control and date-edit wrappers driven as a host drives them: events sent to the widget reach
// the server through OnEvent, and the server's answers decide what the widget gets.
#include "runtime/wrappers/ui/Canvas.h"
#include "runtime/wrappers/ui/DateEditWrapper.h"
#include "serverlink/Connection.h"
#include "support/ScriptedDialogs.h"
#include "wrappers/WrapperCalls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace control_test {

std::string Item(const std::string& list, int i) {
    TCacheList l;
    l.SetText(list);
    return l.GetItem(i);
}

// Records each event and answers it by setting elements of its Args.
struct Server {
    // The arguments are kept as the wrapper sent them, before the answer changes them.
    struct Seen {
        std::string name, args;
    };
    std::vector<Seen> seen;
    // May be left empty, in which case the arguments go back untouched. It is read when an event
    // arrives, so a test can set it after Listen.
    std::function<void(const std::string& name, TCacheList& args)> answer;

    void Listen(TMComponent& w) {
        w.OnEvent = [this](std::int64_t, const std::string& name, std::string& args) {
            seen.push_back({name, args});
            if (!answer)
                return;
            TCacheList list;
            list.SetText(args);
            answer(name, list);
            // The wrapper reads the server's decision from this same string, so the edited list
            // has to be encoded back into it.
            args = list.Text();
        };
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Seen& s : seen)
            names.push_back(s.name);
        return names;
    }
    // Gives the first event of that name. The pointer leads into seen, so it may dangle once
    // another event is recorded.
    const Seen* Find(const std::string& name) const {
        for (const Seen& s : seen)
            if (s.name == name)
                return &s;
        return nullptr;
    }
};

// A wrapper over a widget the test made, as a concrete control wrapper would set it up.
template <typename W> std::unique_ptr<W> Wrap(QWidget* control) {
    // The widget belongs to the test and has to outlive the wrapper, which is why the tests
    // declare it first. The reference "7" set here is the first element of the events these
    // wrappers report.
    auto w = std::make_unique<W>();
    w->SetWrappedComponent(control);
    w->AfterConstruction();
    w->SetOref("7");
    return w;
}

void SendKey(QWidget& w, QEvent::Type type, int key, const QString& text) {
    // sendEvent delivers at once, so the events have been answered and the widget has reacted by
    // the time this returns.
    QKeyEvent e(type, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&w, &e);
}

// Four-digit years, so dates of any century read back as they were set.
std::unique_ptr<TMDateEdit> NewDateEdit() {
    std::unique_ptr<TMDateEdit> w(CreateWrapper<TMDateEdit>());
    w->SetOref("3");
    w->setProperty("YearDigits", QByteArray("dyFour"));
    return w;
}

} // namespace control_test

using namespace control_test;

TEST(ControlEvents, DragOverAcceptsOnlyWhenTheServerAnswersTrueInElementSix) {
    struct Row {
        bool listening;
        const char* answer; // element 6 of the answer; nullptr leaves Args as sent
        bool accepted;
    };
    // A listening server is sent "False" in element 6, so leaving it alone refuses the drag, and
    // so does "0". With nobody listening there is no one to ask, and the drag is accepted.
    const Row rows[] = {
        {true, nullptr, false},
        {true, "True", true},
        {true, "0", false},
        {false, nullptr, true},
    };
    for (const Row& row : rows) {
        QLineEdit edit;
        auto w = Wrap<TMWinControl>(&edit);
        Server server;
        if (row.listening)
            server.Listen(*w);
        server.answer = [&](const std::string& name, TCacheList& args) {
            if (name == "OnDragOver" && row.answer)
                args.SetItem(6, TCacheList::EncodeString(row.answer));
        };
        QMimeData data;
        data.setText("x");
        // The event keeps a pointer to the mime data, so data has to live until the event has been
        // delivered. The position (3, 4) comes back as elements 3 and 4.
        QDragEnterEvent enter(QPoint(3, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&edit, &enter);
        EXPECT_EQ(enter.isAccepted(), row.accepted) << (row.answer ? row.answer : "-") << row.listening;
        if (row.listening) {
            ASSERT_EQ(server.Names(), std::vector<std::string>{"OnDragOver"});
            EXPECT_EQ(server.seen[0].args,
                      L({"7", "", std::int64_t{3}, std::int64_t{4}, "dsDragEnter", "False"}));
        }
    }
}

TEST(ControlEvents, KeyAnswersChangeWhatTheControlReceives) {
    struct Row {
        const char* start;
        int key;
        const char* text;
        const char* event;  // the event answered
        TListValue element; // its new element 2; monostate leaves Args as sent
        const char* result;
    };
    // OnKeyPress is answered with a character, where an empty text drops the key. OnKeyDown is
    // answered with a key code, where 0 drops it and another code replaces it. The cursor starts
    // at the end of the text, so a backspace on "ab" leaves "a".
    const Row rows[] = {
        {"", Qt::Key_A, "a", "OnKeyPress", std::monostate{}, "a"},
        {"", Qt::Key_A, "a", "OnKeyPress", std::string(""), ""}, // swallowed
        {"", Qt::Key_A, "a", "OnKeyPress", std::string("b"), "b"},
        {"ab", Qt::Key_Backspace, "", "OnKeyDown", std::monostate{}, "a"},
        {"ab", Qt::Key_Backspace, "", "OnKeyDown", std::int64_t{0}, "ab"},
        {"ab", Qt::Key_Left, "", "OnKeyDown", std::int64_t{8}, "a"}, // left becomes backspace
    };
    for (const Row& row : rows) {
        QLineEdit edit(row.start);
        auto w = Wrap<TMWinControl>(&edit);
        Server server;
        server.Listen(*w);
        server.answer = [&](const std::string& name, TCacheList& args) {
            // A letter key raises OnKeyDown as well as OnKeyPress, so the answer must touch only
            // the event the row names.
            if (name != row.event || std::holds_alternative<std::monostate>(row.element))
                return;
            // The type held by the variant picks the encoding: an integer for a key code, a string
            // for a character.
            if (const auto* code = std::get_if<std::int64_t>(&row.element))
                args.SetItem(2, TCacheList::EncodeInteger(*code));
            else
                args.SetItem(2, TCacheList::EncodeString(std::get<std::string>(row.element)));
        };
        SendKey(edit, QEvent::KeyPress, row.key, row.text);
        EXPECT_EQ(edit.text().toStdString(), row.result) << row.start << "/" << row.key << "/" << row.event;
    }
}

TEST(ControlEvents, KeysAreReportedWithTheirCodesAndCharacters) {
    QLineEdit edit;
    auto w = Wrap<TMWinControl>(&edit);
    Server server;
    server.Listen(*w);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
    QCoreApplication::sendEvent(&edit, &press);
    // F5 is released without having been pressed, so it adds an OnKeyUp and nothing else.
    SendKey(edit, QEvent::KeyRelease, Qt::Key_F5, "");
    ASSERT_EQ(server.Names(), (std::vector<std::string>{"OnKeyDown", "OnKeyPress", "OnKeyUp"}));
    EXPECT_EQ(server.seen[0].args, L({"7", std::int64_t{65}, ShiftStateList(ssShift)}));
    EXPECT_EQ(server.seen[1].args, L({"7", "A"}));
    // The codes are Windows virtual-key codes. Qt numbers F5 differently, so 0x74 shows that the
    // key was translated. With no modifier held, the shift state is an empty text.
    EXPECT_EQ(server.seen[2].args, L({"7", std::int64_t{0x74}, ""}));
    EXPECT_EQ(edit.text(), "A");
}

TEST(ControlEvents, AWheelTurnNotHandledGoesOnInWholeStepsUpOrDown) {
    QWidget control;
    auto w = Wrap<TMWinControl>(&control);
    Server server;
    server.Listen(*w);
    bool handleFirst = false;
    server.answer = [&](const std::string& name, TCacheList& args) {
        if (name == "OnMouseWheel" && handleFirst)
            args.SetItem(5, TCacheList::EncodeString("True"));
    };
    auto turn = [&](int delta) {
        QWheelEvent e(QPointF(5, 6), QPointF(105, 106), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&control, &e);
    };
    // A whole step is 120. The first -60 is only collected, the second makes -120 and gives one
    // OnMouseWheelDown, and 240 gives two OnMouseWheelUp. OnMouseWheel itself comes once per turn,
    // ahead of the steps.
    turn(-60);
    turn(-60);
    turn(240);
    EXPECT_EQ(server.Names(), (std::vector<std::string>{"OnMouseWheel", "OnMouseWheel", "OnMouseWheelDown",
                                                        "OnMouseWheel", "OnMouseWheelUp", "OnMouseWheelUp"}));
    // The server gets the raw delta, not whole steps, and the global position (105, 106) as a
    // nested list instead of the local (5, 6).
    EXPECT_EQ(server.seen[0].args,
              L({"7", "", std::int64_t{-60}, L({std::int64_t{105}, std::int64_t{106}}), "False"}));
    // Nothing is left over after whole steps, so the next turn starts from zero.
    EXPECT_EQ(w->WheelAccumulator(), 0);
    server.seen.clear();
    // "True" in element 5 marks the turn as handled. Although 120 is a whole step, no
    // OnMouseWheelUp may follow.
    handleFirst = true;
    turn(120);
    EXPECT_EQ(server.Names(), std::vector<std::string>{"OnMouseWheel"});
}

TEST(ControlEvents, AClickIsReportedBetweenMouseDownAndUp) {
    QWidget control;
    control.resize(50, 20);
    auto w = Wrap<TMWinControl>(&control);
    Server server;
    server.Listen(*w);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(4, 5), QPointF(4, 5), Qt::LeftButton, Qt::LeftButton,
                     Qt::ControlModifier);
    // By the time of a release the button is no longer held, so it is passed as the changed button
    // while the held buttons are empty.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(4, 5), QPointF(4, 5), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(&control, &down);
    QCoreApplication::sendEvent(&control, &up);
    ASSERT_EQ(server.Names(), (std::vector<std::string>{"OnMouseDown", "OnClick", "OnMouseUp"}));
    // The shift state carries the pressed mouse button along with the modifier keys.
    EXPECT_EQ(server.seen[0].args,
              L({"7", "mbLeft", ShiftStateList(ssCtrl | ssLeft), std::int64_t{4}, std::int64_t{5}}));
    EXPECT_EQ(server.seen[1].args, L({"7"}));
}

TEST(ControlMethods, ResultsAndWhoClearsThem) {
    QWidget top;
    top.move(100, 50);
    auto control = Wrap<TMControl>(&top);
    QWidget other;
    auto win = Wrap<TMWinControl>(&other);
    EXPECT_EQ(Call(*control, "Invalidate"), "stale"); // no result of its own
    EXPECT_EQ(Call(*control, "ManualDock"), "stale");
    // TMControl clears the result for a name it does not know but leaves it alone for the two
    // methods above. TMWinControl gives an empty result for these same methods.
    EXPECT_EQ(Call(*control, "NoSuchMethod"), "");
    EXPECT_EQ(Call(*win, "Invalidate"), "");
    EXPECT_EQ(Call(*win, "manualdock"), "");

    // The point is a list of its own inside the argument list. Its third element shows that the
    // conversion replaces the two coordinates and keeps whatever follows them.
    const std::string point = L({std::int64_t{1}, std::int64_t{2}, "keep"});
    const QPoint screen = top.mapToGlobal(QPoint(1, 2));
    const std::string mapped = Call(*control, "ClientToScreen", L({point}));
    EXPECT_EQ(mapped, L({std::int64_t{screen.x()}, std::int64_t{screen.y()}, "keep"}));
    // Converting back has to restore the original list exactly, extra element included.
    EXPECT_EQ(Call(*control, "ScreenToClient", L({mapped})), point);

    // The four numbers are left, top, width and height, in the order QRect takes them.
    Call(*win, "SetBounds", L({std::int64_t{3}, std::int64_t{4}, std::int64_t{30}, std::int64_t{40}}));
    EXPECT_EQ(other.geometry(), QRect(3, 4, 30, 40));
    EXPECT_EQ(Call(*win, "Focused"), "False");
}

TEST(ControlMethods, AssignCopiesTheFontThenFailsThroughOnException) {
    QWidget a, b;
    auto target = Wrap<TMWinControl>(&a);
    auto source = Wrap<TMWinControl>(&b);
    source->Font()->setProperty("Size", 17);
    Server server;
    server.Listen(*target);
    // The font is copied before the assignment fails, so the target ends up changed although
    // OnException is reported. The source is named by its wrapper id.
    EXPECT_EQ(Call(*target, "Assign", L({TClientObjects::IdOf(source.get())})), "");
    EXPECT_EQ(target->Font()->property("Size").toInt(), 17);
    // The size has to reach the widget's own font, not just the font wrapper's property.
    EXPECT_EQ(a.font().pointSize(), 17);
    ASSERT_EQ(server.Names(), std::vector<std::string>{"OnException"});
    EXPECT_EQ(server.seen[0].args,
              L({"7", "Assign", "EConvertError", "Cannot assign a TMWinControl to a TMWinControl"}));
    // Called directly from C++, Assign lets the exception out. It is the call by method name that
    // turns it into an OnException event.
    EXPECT_THROW(target->Assign(nullptr), std::exception);
}

TEST(ControlProperties, ClientHeightKeepsTheVisibility) {
    for (const bool shown : {false, true}) {
        QWidget parent;
        auto* frame = new QFrame(&parent);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(2);
        frame->setGeometry(1, 2, 30, 40);
        frame->setVisible(shown);
        auto w = Wrap<TMControl>(frame);
        // The plain box frame is 2 wide at the top and at the bottom, so 40 leaves 36 inside.
        // Setting 50 inside therefore needs an outer height of 54, with position and width kept.
        ASSERT_EQ(w->ClientHeight(), 36);
        w->setProperty("ClientHeight", 50);
        EXPECT_EQ(frame->geometry(), QRect(1, 2, 30, 54));
        EXPECT_EQ(w->property("Visible").toBool(), shown);
        // The parent is not shown, so isVisible would be false in both rounds. isVisibleTo tells
        // whether the frame itself has been hidden.
        EXPECT_EQ(frame->isVisibleTo(&parent), shown);
    }
}

TEST(ControlProperties, AlignAndAnchorsPlaceTheControlsInTheirParent) {
    QWidget window;
    window.resize(400, 300);
    auto* parent = new QWidget(&window);
    parent->resize(200, 100);
    auto* top = new QWidget(parent);
    auto* client = new QWidget(parent);
    auto* anchored = new QWidget(parent);
    top->setGeometry(5, 5, 10, 20);
    anchored->setGeometry(10, 10, 50, 10);
    auto wTop = Wrap<TMControl>(top);
    auto wClient = Wrap<TMControl>(client);
    auto wAnchored = Wrap<TMControl>(anchored);
    wTop->setProperty("Align", QByteArray("alTop"));
    wClient->setProperty("Align", QByteArray("alClient"));
    // The top control keeps its height of 20 and takes the parent's full width of 200. The client
    // control gets what remains: 100 - 20 = 80 high, starting at 20.
    EXPECT_EQ(top->geometry(), QRect(0, 0, 200, 20));
    EXPECT_EQ(client->geometry(), QRect(0, 20, 200, 80));
    wTop->setProperty("Align", QByteArray("alNowhere")); // no such value: unchanged
    EXPECT_EQ(wTop->property("Align").toByteArray(), "alTop");

    // With both sides anchored, the distances to the left and right edges are kept. The right one
    // is 200 - 60 = 140, so a parent 50 wider makes the control 100 wide. The bottom is not
    // anchored, so the height stays 10.
    wAnchored->setProperty("Anchors", QByteArray("[akLeft,akTop,akRight]"));
    EXPECT_EQ(wAnchored->property("Anchors").toByteArray(), "[akLeft,akTop,akRight]");
    // Qt holds back resize events for hidden widgets, so the window has to be shown for the
    // parent's new size to take effect at once.
    window.show();
    parent->resize(250, 130);
    EXPECT_EQ(anchored->geometry(), QRect(10, 10, 100, 10));
    EXPECT_EQ(client->geometry(), QRect(0, 20, 250, 110));
}

TEST(ControlProperties, IdentifiersTravelAsText) {
    QWidget control;
    auto w = Wrap<TMWinControl>(&control);
    // Single values travel as bare identifiers, sets as identifiers in square brackets.
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"DragMode", "dmAutomatic"},
        {"BevelKind", "bkFlat"},
        {"BiDiMode", "bdRightToLeft"},
        {"DockOrientation", "doVertical"},
        {"ScalingFlags", "[sfLeft,sfFont]"},
        {"BevelEdges", "[beTop]"},
        {"ImeMode", "imClose"},
    };
    for (const auto& [name, value] : rows) {
        w->setProperty(name, QByteArray(value));
        EXPECT_EQ(w->property(name).toByteArray(), value) << name;
    }
    // The value is not just stored: the bidirectional mode also turns the widget's layout
    // direction.
    EXPECT_EQ(control.layoutDirection(), Qt::RightToLeft);
}

TEST(ControlProperties, ConstraintsLimitTheWidgetAndReportTheirChanges) {
    QWidget control;
    auto w = Wrap<TMWinControl>(&control);
    Server server;
    // The constraints are a component with events of their own, so the server listens to them and
    // not to the control, and their reference "9" comes back in the event.
    server.Listen(*w->Constraints());
    w->Constraints()->SetOref("9");
    w->Constraints()->setProperty("MinWidth", 30);
    w->Constraints()->setProperty("MaxHeight", 60);
    EXPECT_EQ(control.minimumWidth(), 30);
    EXPECT_EQ(control.maximumHeight(), 60);
    EXPECT_EQ(server.Names(), (std::vector<std::string>{"OnChange", "OnChange"}));
    EXPECT_EQ(server.seen[0].args, L({"9"}));

    std::unique_ptr<TMSizeConstraints> other(CreateWrapper<TMSizeConstraints>());
    other->setProperty("MinHeight", 12);
    w->setProperty("Constraints", QVariant::fromValue(other.get()));
    // Assigning the property copies all the limits, not just those that were set. The other object
    // has no minimum width, so the earlier 30 goes back to 0.
    EXPECT_EQ(control.minimumHeight(), 12);
    EXPECT_EQ(control.minimumWidth(), 0);
}

TEST(WrapperClasses, ControlWrappersRegisteredByName) {
    RegisterWrapperClasses();
    // Create hands over a new object, which the unique_ptr deletes after the check.
    for (const char* name : {"TMSizeConstraints", "TMDateEdit"})
        EXPECT_NE(std::unique_ptr<TMComponent>(TWrapperClasses::Create(name, nullptr)), nullptr) << name;
    // The two base classes are not registered under their names, so asking for them gives a null
    // pointer and not an exception.
    for (const char* name : {"TMControl", "TMWinControl"})
        EXPECT_EQ(TWrapperClasses::Create(name, nullptr), nullptr) << name;
}

// ---- The date edit ------------------------------------------------------------------------------

TEST(DateEditWrapper, DateTravelsInHorologForm) {
    // The form is days since 31 December 1840, then seconds since midnight. Day 21548 is 30
    // December 1899, the zero date, which reads back as empty. A missing time becomes 0. 86399.7
    // seconds round up to a full day, so the value carries over to 66001,0.
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"21548,0", ""},
        {"", ""},
        {"66000,43200", "66000,43200"},
        {"66000", "66000,0"},
        {"21000,43200", "21000,43200"}, // before 30 December 1899
        {"66000,86399.7", "66001,0"},   // never 86400 seconds
    };
    auto w = NewDateEdit();
    for (const auto& [set, read] : rows) {
        w->setProperty("Date", QByteArray("66000,100")); // not empty before each row
        w->setProperty("Date", QByteArray(set));
        EXPECT_EQ(w->property("Date").toByteArray(), read) << set;
    }
    w->setProperty("Date", QByteArray(""));
    EXPECT_TRUE(w->Edit()->text().isEmpty());
}

TEST(DateEditWrapper, TheServerDecidesTheAcceptedDate) {
    struct Row {
        const char* date;   // element 2 of the answer; nullptr leaves it
        const char* action; // element 3 of the answer; nullptr leaves it
        const char* result;
    };
    // The edit starts at 65000 and is offered 66000. An untouched answer accepts the offer,
    // "False" keeps the old date, and a new element 2 replaces the offered date with 66010.
    const Row rows[] = {
        {nullptr, nullptr, "66000,0"},
        {nullptr, "False", "65000,0"},
        {"66010,0", nullptr, "66010,0"},
    };
    for (const Row& row : rows) {
        auto w = NewDateEdit();
        // Set before Listen, so the starting date is neither recorded nor answered.
        w->setProperty("Date", QByteArray("65000"));
        Server server;
        server.Listen(*w);
        server.answer = [&](const std::string& name, TCacheList& args) {
            if (name != "OnAcceptDate")
                return;
            if (row.date)
                args.SetItem(2, TCacheList::EncodeString(row.date));
            if (row.action)
                args.SetItem(3, TCacheList::EncodeString(row.action));
        };
        w->Edit()->AcceptDate(HorologToDateTime("66000,0"));
        EXPECT_EQ(w->property("Date").toByteArray(), row.result) << row.result;
        const Server::Seen* seen = server.Find("OnAcceptDate");
        ASSERT_NE(seen, nullptr);
        // What was sent is the same in all three rows, because the event is recorded before the
        // answer edits it.
        EXPECT_EQ(seen->args, L({"3", "66000,0", "True"}));
    }
}

TEST(DateEditWrapper, MethodsHintsGlyphAndLink) {
    auto w = NewDateEdit();
    Server server;
    server.Listen(*w);
    EXPECT_EQ(Call(*w, "GetDateMask"), w->Edit()->GetDateMask());
    // The wrapper's reference can be found from the edit widget alone.
    EXPECT_EQ(WrapperOref(w->Edit()), "3");

    // This text is no date. The check reports that through OnException and still returns an empty
    // result.
    w->Edit()->setText("99/99/99x");
    EXPECT_EQ(Call(*w, "CheckValidDate"), "");
    ASSERT_NE(server.Find("OnException"), nullptr);
    EXPECT_EQ(Item(server.Find("OnException")->args, 3), "ETarvelUserError");

    // The hints are a list wrapper of their own, and adding a line to it reaches the edit without
    // a further call.
    Call(*w->CalendarHints(), "Add", L({"Previous year"}));
    EXPECT_EQ(w->Edit()->CalendarHints(), std::vector<std::string>{"Previous year"});
    // Giving the picture a size is enough to pass a glyph on to the edit and to switch the glyph
    // kind to custom.
    w->Glyph()->Picture()->SetSize(12, 10);
    EXPECT_EQ(w->Edit()->Glyph().size(), QSize(12, 10));
    EXPECT_EQ(w->property("GlyphKind").toByteArray(), "gkCustom");

    TMConnect cc;
    // The connection and the project name are handed down to the glyph wrapper, which has no other
    // source for them here.
    w->SetConnection(&cc);
    w->SetProjectName("Demo");
    EXPECT_EQ(w->Glyph()->Connection(), &cc);
    EXPECT_EQ(w->Glyph()->ProjectName(), "Demo");
}

TEST(DateEditWrapper, CreateForAdoptsAnEditThatOutlivesIt) {
    TDateEdit edit;
    edit.SetYearDigits(TYearDigits::dyFour);
    {
        std::unique_ptr<TMDateEdit> w(TMDateEdit::CreateFor(nullptr, &edit));
        Server server;
        server.Listen(*w);
        w->setProperty("Date", QByteArray("66000"));
        EXPECT_EQ(edit.Date(), HorologToDateTime("66000"));
        // Setting the property raises OnChange alone. The server is not asked through OnAcceptDate
        // about a date set this way.
        EXPECT_EQ(server.Names(), std::vector<std::string>{"OnChange"});
    }
    // The wrapper is gone by now, so changing the text and accepting a date must no longer reach
    // it. The edit takes the new date unaided.
    edit.setText("");
    edit.AcceptDate(HorologToDateTime("66001"));
    EXPECT_EQ(edit.Date(), HorologToDateTime("66001"));
}
