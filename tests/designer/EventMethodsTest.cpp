/*
 * Checks how event handler methods are generated, classified and matched to events. An event's
 * type info supplies the parameter list, from which the header is written: the argument format,
 * the unpacking of Args and the start marker. The two user code markers then decide a handler's
 * state, and a rewrite replaces the header down to the start marker without touching what follows.
 * Compatibility is judged by signature and first line, not by the markers. The methods are built
 * in memory, so no class editor or server is needed.
 */
#include "designer/EventMethods.h"

#include "classmodel/CacheClass.h"
#include "designer/ComponentMetadata.h"
#include "designer/PaletteClasses.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

// EXPECT is used because the ASSERT macros return without a value and so do not compile in a
// function that returns one. The reference is to the metadata's own entry, not a copy.
const TTypeInfo& Event(const char* name) {
    const TTypeInfo* t = TComponentMetadata::Instance().FindType(name);
    EXPECT_TRUE(t) << name;
    return *t;
}

TStringList Lines(std::initializer_list<const char*> lines) {
    return TStringList(lines.begin(), lines.end());
}

} // namespace

TEST(EventMethods, ANewClickHandlerIsTheSevenLineTemplate) {
    TCacheClass c;
    TCacheMethod& m = CreateEventMethod(c, "Button1Click", Event("TNotifyEvent"), StreamRegistry());
    EXPECT_EQ(m.FormalSpec, "Args:%String");
    EXPECT_FALSE(m.ClassMethod);
    // The handler unpacks Args before the user code and packs it again after it, so a value
    // changed by the user code goes back into the list.
    EXPECT_EQ(m.Code, Lines({" ; Args format: $lb(Sender)", " n Sender",
                             " s Sender=##class(%TMPersistent).GetObjOref($lg(Args,1))",
                             " ;Beginning of user code", " ;End of user code", " s Args=$lb(Sender)", " q"}));
    EXPECT_EQ(EventMethodState(c, "Button1Click"), hsEmpty);
    EXPECT_EQ(EventMethodState(c, "Button2Click"), hsMissing);
    EXPECT_TRUE(IsCompatibleEventMethod(m, Event("TNotifyEvent")));
    EXPECT_FALSE(IsCompatibleEventMethod(m, Event("TKeyPressEvent")));
}

TEST(EventMethods, PlainParametersAreTakenFromTheListAsTheyAre) {
    TCacheClass c;
    TCacheMethod& m = CreateEventMethod(c, "Edit1KeyPress", Event("TKeyPressEvent"), StreamRegistry());
    // A parameter's position in the signature is its index in Args: Key is second, hence
    // $lg(Args,2). Only Sender is turned into an object reference.
    EXPECT_EQ(m.Code,
              Lines({" ; Args format: $lb(Sender,Key)", " n Sender,Key",
                     " s Sender=##class(%TMPersistent).GetObjOref($lg(Args,1))", " s Key=$lg(Args,2)",
                     " ;Beginning of user code", " ;End of user code", " s Args=$lb(Sender,Key)", " q"}));

    // A parameter typed with a class registered for streaming is an object reference too.
    TStreamRegistry registry;
    // Registering the type is what makes Control an object reference; Index, whose type is not
    // registered, stays a plain value.
    registry.Register("TWinControl");
    TCodeLines code;
    EXPECT_EQ(WriteEventMethodHeader(Event("TDrawItemEvent"), code, registry), "Control,Index,Rect,State");
    EXPECT_EQ(code[2], " s Control=##class(%TMPersistent).GetObjOref($lg(Args,1))");
    EXPECT_EQ(code[3], " s Index=$lg(Args,2)");
}

TEST(EventMethods, AWebFormHandlerIsAClassMethodWithTwoBlankLines) {
    TCacheClass c;
    c.IsWebForm = true;
    TCacheMethod& m = CreateEventMethod(c, "Button1Click", Event("TNotifyEvent"), StreamRegistry());
    EXPECT_EQ(m.FormalSpec, "args...");
    EXPECT_TRUE(m.ClassMethod);
    EXPECT_EQ(m.Code, Lines({"   ", "   "}));
    // This template has no markers, so even an untouched web form handler counts as kept, not as
    // empty.
    EXPECT_EQ(EventMethodState(m), hsKept);
}

// The state is the markers' rule alone; the blank line the code editor offers an empty handler to
// type on, left as it is, still leaves no user code.
TEST(EventMethods, StateOfAHandlerByItsMarkers) {
    const struct {
        const char* what;
        TStringList code;
        THandlerState state;
        // Looser than hsEmpty: blank lines between the markers still give true here, while hsEmpty
        // needs the end marker directly after the start marker. Without a proper pair of markers
        // it is false.
        bool noUserCode;
    } cases[] = {
        {"older start marker, nothing between",
         Lines({" ;Begining of user code", " ;End of user code", " q"}), hsEmpty, true},
        {"markers in another case", Lines({" ;BEGINNING OF USER CODE", " ;end of user code"}), hsEmpty, true},
        {"user code between", Lines({" ;Beginning of user code", " w 1", " ;End of user code"}), hsKept,
         false},
        {"the line offered to type on, left blank",
         Lines({" ;Beginning of user code", " ", " ;End of user code", " q"}), hsKept, true},
        {"blank lines and tabs only", Lines({" ;Beginning of user code", "", "\t ", " ;End of user code"}),
         hsKept, true},
        {"a comment is user code", Lines({" ;Beginning of user code", " ; later", " ;End of user code"}),
         hsKept, false},
        {"no markers", Lines({" q"}), hsKept, false},
        {"no end marker", Lines({" ;Beginning of user code", " q"}), hsKept, false},
        {"an end marker first and no start marker", Lines({" ;End of user code", " w 1", " q"}), hsKept,
         false},
        {"an end marker before the start marker", Lines({" ;End of user code", " ;Beginning of user code"}),
         hsKept, false},
        {"a marker with text after it is no marker",
         Lines({" ;Beginning of user code!", " ;End of user code"}), hsKept, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        TCacheMethod m;
        m.Code = t.code;
        EXPECT_EQ(EventMethodState(m), t.state);
        EXPECT_EQ(HasNoUserCode(m), t.noUserCode);
    }
}

TEST(EventMethods, TheHeaderFollowsTheEventsCurrentSignature) {
    TCacheMethod m;
    // Written for an event with Sender only, with the older marker spelling and user code that
    // already uses Key.
    m.Code = Lines({" ; Args format: $lb(Sender)", " n Sender", " s Sender=$lg(Args,1)",
                    " ;Begining of user code", " w Key", " ;End of user code", " s Args=$lb(Sender)", " q"});
    ASSERT_TRUE(RewriteEventMethodHeader(m, Event("TKeyPressEvent"), StreamRegistry()));
    // The four lines up to the start marker become five: Key gets its own line and the marker its
    // current spelling. Everything after the marker stays, including the closing line that packs
    // only Sender.
    EXPECT_EQ(m.Code, Lines({" ; Args format: $lb(Sender,Key)", " n Sender,Key",
                             " s Sender=##class(%TMPersistent).GetObjOref($lg(Args,1))", " s Key=$lg(Args,2)",
                             " ;Beginning of user code", " w Key", " ;End of user code",
                             " s Args=$lb(Sender)", " q"}));

    // A method without a start marker is not a handler the generator may rewrite.
    TCacheMethod own;
    own.Code = Lines({" w 1", " q"});
    // A refusal must also leave the code as it was, which the next check confirms.
    EXPECT_FALSE(RewriteEventMethodHeader(own, Event("TNotifyEvent"), StreamRegistry()));
    EXPECT_EQ(own.Code, Lines({" w 1", " q"}));
}

TEST(EventMethods, CompatibleHandlersByFormalSpecReturnTypeAndFirstLine) {
    const TTypeInfo& click = Event("TNotifyEvent");
    TCacheMethod good;
    good.FormalSpec = "Args:%String";
    // Two lines without any markers are enough to match, so the markers play no part in
    // compatibility.
    good.Code = Lines({" ; Args format: $lb(Sender)", " q"});
    EXPECT_TRUE(IsCompatibleEventMethod(good, click));

    // Each copy differs from the good method in one respect, so each refusal can be put down to
    // that one rule.
    TCacheMethod returns = good;
    returns.ReturnType = "%Status";
    TCacheMethod otherSpec = good;
    otherSpec.FormalSpec = "Sender:%String";
    TCacheMethod otherList = good;
    otherList.Code.Set(0, " ; Args format: $lb(Sender,Key)");
    TCacheMethod empty = good;
    empty.Code.clear();
    for (const TCacheMethod* m : {&returns, &otherSpec, &otherList, &empty})
        EXPECT_FALSE(IsCompatibleEventMethod(*m, click));
}
