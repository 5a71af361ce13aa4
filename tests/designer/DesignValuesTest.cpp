/*
 * Checks the rules that stand between a value set on a component and the text of the design.
 * NormalizeDesignValue turns numbers into the identifiers the component metadata knows,
 * IsDesignValueStored decides whether a value differs from its default and has to be written, and
 * SetPublishedValue applies both and finds the property's place among the others. The metadata
 * comes from one shared instance, and the results are compared as canonical text.
 */
#include "designer/DesignValues.h"
#include "designer/DesignText.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {
const TComponentMetadata& M() {
    return TComponentMetadata::Instance();
}
} // namespace

TEST(DesignValues, MappedIntegersBecomeTheirIdentifiers) {
    // The property decides, not the number: 0xFF0000 is clBlue as a Color, since blue is the high
    // byte, but plain 16711680 as Left. A colour without an identifier stays decimal, so 0x123456
    // gives 1193046. The first value, -2147483633, is the bit pattern 0x8000000F read as a signed
    // 32-bit number. An unknown class leaves its value alone.
    struct Case {
        const char* cls;
        const char* path;
        std::int64_t value;
        const char* written;
    } cases[] = {
        {"CButton", "Font.Color", -2147483633, "clBtnFace"},
        {"CPanel", "Color", 0xFF0000, "clBlue"},
        {"CPanel", "Color", 0x123456, "1193046"},
        {"CEdit", "Font.Charset", 204, "RUSSIAN_CHARSET"},
        {"CButton", "Cursor", -21, "crHandPoint"},
        {"CButton", "Left", 0xFF0000, "16711680"},
        {"CNoSuchClass", "Color", 0, "0"},
    };
    for (const auto& c : cases) {
        const auto v = NormalizeDesignValue(M(), c.cls, c.path, TDesignValue::FromInteger(c.value));
        EXPECT_EQ(CanonicalValueText(v, 1), c.written) << c.cls << "." << c.path;
    }
    // Identifiers are normalised too, here to the metadata's spelling.
    EXPECT_EQ(NormalizeDesignValue(M(), "CButton", "Default", TDesignValue::FromIdent("TRUE")).Text, "True");
}

TEST(DesignValues, DefaultsAreNotStored) {
    // The default depends on the class as well as the property: -1 is the default TabOrder of
    // TButton but has to be stored for CButton. BkColor is recognised as default both as clNone
    // and as the number 0x1FFFFFFF. Name is never a stored property here, because the object's own
    // line carries it, while an unknown property such as Frobnicate is stored since no default is
    // known to compare it with.
    struct Case {
        const char* cls;
        const char* path;
        TDesignValue value;
        bool stored;
    } cases[] = {
        {"CButton", "Static", TDesignValue::FromBoolean(false), false},
        {"CButton", "Static", TDesignValue::FromBoolean(true), true},
        {"TButton", "TabOrder", TDesignValue::FromInteger(-1), false},
        {"CButton", "TabOrder", TDesignValue::FromInteger(-1), true}, // republished without a default
        {"TSplitter", "Align", TDesignValue::FromIdent("alLeft"), false},
        {"CSplitter", "Align", TDesignValue::FromIdent("alLeft"), true},
        {"CEdit", "Anchors", TDesignValue::FromSet({"akTop", "akLeft"}), true}, // decided by the control
        {"CBevel", "Shape", TDesignValue::FromIdent("bsBox"), false},
        {"CMainMenu", "AutoMerge", TDesignValue::FromBoolean(false), false},
        {"CPopupMenu", "MenuAnimation", TDesignValue::FromSet({}), false},
        {"CTimer", "Interval", TDesignValue::FromInteger(1000), false},
        {"CTimer", "Interval", TDesignValue::FromInteger(500), true},
        {"CImageList", "BkColor", TDesignValue::FromIdent("clNone"), false},
        {"CImageList", "BkColor", TDesignValue::FromInteger(0x1FFFFFFF), false},
        {"CButton", "Font.Style", TDesignValue::FromSet({}), true},
        {"CButton", "Name", TDesignValue::FromString("x"), false},
        {"CButton", "Frobnicate", TDesignValue::FromInteger(1), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDesignValueStored(M(), c.cls, c.path, c.value), c.stored) << c.cls << "." << c.path;
}

// A new value goes before the first known property that follows it in stream order; unknown
// properties keep their place among the others.
TEST(DesignValues, NewValuesTakeTheirPlaceInStreamOrder) {
    // Mystery is unknown to the metadata and stands between two known properties, so the new ones
    // have to be placed around it without moving it. Static starts with a value other than its
    // default.
    auto design = ReadDesignText("object DesignForm: TDesignForm\r\n"
                                 "  object Button1: CButton\r\n"
                                 "    Left = 8\r\n"
                                 "    Caption = 'OK'\r\n"
                                 "    Mystery = 1\r\n"
                                 "    TabOrder = 0\r\n"
                                 "    Static = True\r\n"
                                 "  end\r\n"
                                 "end\r\n");
    TDesignObject& button = *design->Find("Button1");
    SetPublishedValue(M(), button, "Top", TDesignValue::FromInteger(16));
    SetPublishedValue(M(), button, "Tag", TDesignValue::FromInteger(3));
    SetPublishedValue(M(), button, "Font.Color", TDesignValue::FromInteger(0xFF));
    // Set after Font.Color but written before it, because the stream order counts and not the
    // order of the calls. Both go before TabOrder, the first known property that follows them, and
    // so end up behind Mystery. The numbers are normalised on the way: 1 becomes DEFAULT_CHARSET
    // and 0xFF becomes clRed.
    SetPublishedValue(M(), button, "Font.Charset", TDesignValue::FromInteger(1));
    SetPublishedValue(M(), button, "OnClick", TDesignValue::FromMethod("Button1Click"));
    // Setting a property back to its default removes the line that was there.
    SetPublishedValue(M(), button, "Static", TDesignValue::FromBoolean(false));
    // A default for a property that has no line adds none.
    SetPublishedValue(M(), button, "Default", TDesignValue::FromBoolean(false));
    EXPECT_EQ(WriteDesignText(*design), "object DesignForm: TDesignForm\r\n"
                                        "  object Button1: CButton\r\n"
                                        "    Tag = 3\r\n"
                                        "    Left = 8\r\n"
                                        "    Top = 16\r\n"
                                        "    Caption = 'OK'\r\n"
                                        "    Mystery = 1\r\n"
                                        "    Font.Charset = DEFAULT_CHARSET\r\n"
                                        "    Font.Color = clRed\r\n"
                                        "    TabOrder = 0\r\n"
                                        "    OnClick = Button1Click\r\n"
                                        "  end\r\n"
                                        "end\r\n");
}
