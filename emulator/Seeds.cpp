// Dictionary content the emulator starts with: the system classes the program names (in "%SYS",
// seen from every namespace) and, with --seed demo, a designed form class and a persistent class
// so that a newcomer can open, design, save and compile at once. A class already defined (kept
// in a --data file) is left as it is.

#include "emulator/Dictionary.h"
#include "emulator/ServerParts.h"
#include "emulator/Strings.h"

namespace fenrik::emu {

namespace {

// Fills the class dictionary in the global store from tables held in memory. SeedSystemClasses
// writes the system classes to kSysNamespace, and SeedDemo writes a form, a persistent class and
// an include routine to the namespace it is given. Both describe classes as SeedClass values and
// pass them to Write, which turns them into dictionary nodes unless the class exists already.
// Details the structs have no field for, such as return types and storage, are added after Write.
// The structs hold bare pointers, so the texts behind them must live until Write returns.
struct SeedProperty {
    const char* name;
    const char* type;
    const char* description;
};

// One method to seed. The code lines are stored as given, so a line that is not a label needs its
// leading space. An empty formalSpec writes no FormalSpec node.
struct SeedMethod {
    const char* name;
    const char* formalSpec;
    bool classMethod;
    std::vector<std::string> code;
};

// One class parameter. The four texts after the name may be empty but not null, because Write
// looks at their first character to decide whether to store them.
struct SeedParameter {
    const char* name;
    const char* defaultValue;
    const char* type;
    const char* flags;
    const char* constraint;
};

// One class to seed. None of the pointers may be null: super, description and classType are tested
// by their first character, and an empty one leaves its node out.
struct SeedClass {
    const char* name;
    const char* super;
    const char* description;
    const char* classType;
    std::vector<SeedProperty> properties;
    std::vector<SeedMethod> methods;
    // Last and defaulted, so that the table entries that stop after the methods get no parameters.
    std::vector<SeedParameter> parameters = {};
};

// Matches the prefix at position 0 or one exact name: %Library.TMEdit and %Library.TarvProject are
// product classes, %Library.String and %CSP.Page are not.
bool IsProductClass(const std::string& name) {
    return name.rfind("%Library.TM", 0) == 0 || name == "%Library.TarvProject";
}

// Writes the class fields first, then properties, parameters and methods in table order. A class
// that exists is skipped whole, so a later change to a seed table does not reach a namespace that
// already holds the class.
void Write(GlobalStore& store, const std::string& ns, const SeedClass& c) {
    if (ClassDefined(store, ns, c.name))
        return;
    // One stamp serves for creation, change and, further down, compilation, so a freshly seeded
    // class never looks changed since it was compiled.
    std::string stamp = DictionaryStamp();
    SetClassField(store, ns, c.name, "TimeCreated", Value(stamp));
    SetClassField(store, ns, c.name, "TimeChanged", Value(stamp));
    if (*c.super)
        SetClassField(store, ns, c.name, "Super", Value(c.super));
    if (*c.description)
        SetClassField(store, ns, c.name, "Description", Value(c.description));
    if (*c.classType)
        SetClassField(store, ns, c.name, "ClassType", Value(c.classType));
    // Counts from 1 and starts again for each kind of member, so the first property, the first
    // parameter and the first method all get SequenceNumber 1.
    int seq = 0;
    for (const SeedProperty& p : c.properties) {
        SetMemberField(store, ns, c.name, "Properties", p.name, "Type", Value(p.type));
        if (*p.description)
            SetMemberField(store, ns, c.name, "Properties", p.name, "Description", Value(p.description));
        SetMemberField(store, ns, c.name, "Properties", p.name, "SequenceNumber", Value::Int(++seq));
    }
    seq = 0;
    for (const SeedParameter& p : c.parameters) {
        // Pairs each field name with its text so that one loop can drop the empty ones. MAXLEN
        // with "50" and "INTEGER" gets Default and Type and no Flags or Constraint; MINLEN, whose
        // default is empty, gets Type alone.
        const std::pair<const char*, const char*> fields[] = {
            {"Default", p.defaultValue}, {"Type", p.type}, {"Flags", p.flags}, {"Constraint", p.constraint}};
        for (const auto& [field, value] : fields)
            if (*value)
                SetMemberField(store, ns, c.name, "Parameters", p.name, field, Value(value));
        // Outside the test for empty texts, so a parameter keeps its place in the order even if
        // all four of its texts are empty.
        SetMemberField(store, ns, c.name, "Parameters", p.name, "SequenceNumber", Value::Int(++seq));
    }
    seq = 0;
    for (const SeedMethod& m : c.methods) {
        SetMethodCode(store, ns, c.name, m.name, m.code);
        if (*m.formalSpec)
            SetMemberField(store, ns, c.name, "Methods", m.name, "FormalSpec", Value(m.formalSpec));
        // The node is written for class methods alone; an instance method has no ClassMethod node
        // rather than one holding 0.
        if (m.classMethod)
            SetMemberField(store, ns, c.name, "Methods", m.name, "ClassMethod", Value::Int(1));
        SetMemberField(store, ns, c.name, "Methods", m.name, "Language", Value("cache"));
        SetMemberField(store, ns, c.name, "Methods", m.name, "SequenceNumber", Value::Int(++seq));
    }
    // The system classes come compiled; the server's own library carries the System keyword, the
    // product's classes do not.
    if (c.name[0] == '%') {
        // Keyed by the class name and given the same stamp as TimeChanged. Classes without the
        // leading %, such as User.DemoForm, get no entry here and so start out uncompiled.
        store.Set(ns, kCompiledGlobal, {SubKey::From(Value(c.name))}, Value(stamp));
        if (!IsProductClass(c.name))
            SetClassField(store, ns, c.name, "System", Value::Int(1));
    }
}

// The order matters: Write numbers properties by position, so Left is 1 and Hint is 7 in each
// class built through With. The vector is filled during static initialisation, so the seeding must
// not be run from another file's static initialiser.
const std::vector<SeedProperty> kControlProperties = {
    {"Left", "%Library.Integer", "The control's left edge, in pixels from its parent's."},
    {"Top", "%Library.Integer", "The control's top edge, in pixels from its parent's."},
    {"Width", "%Library.Integer", "The control's width in pixels."},
    {"Height", "%Library.Integer", "The control's height in pixels."},
    {"Visible", "%Library.Boolean", "Whether the control is shown."},
    {"Enabled", "%Library.Boolean", "Whether the control answers the user."},
    {"Hint", "%Library.String", "The text shown when the mouse rests on the control."},
};

// Puts the shared properties first and the control's own after them, so TMEdit's Text gets number
// 8. An empty list yields just the seven shared ones. Names are not compared, so an extra must not
// repeat a shared name.
std::vector<SeedProperty> With(std::vector<SeedProperty> extra) {
    std::vector<SeedProperty> all = kControlProperties;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

// A node of the class definition under User.Person: the names down to it and its value.
void PersonNode(GlobalStore& store, const std::string& ns, std::initializer_list<const char*> names,
                const Value& v) {
    // The class name is the first subscript and the given names follow in order: {"s", "Default",
    // "Type"} addresses the node User.Person, s, Default, Type.
    Path p{SubKey::From(Value("User.Person"))};
    for (const char* n : names)
        p.push_back(SubKey::From(Value(n)));
    store.Set(ns, kDictGlobal, p, v);
}

// What a persistent class carries besides its properties and methods: a phone number, two
// queries, a parameter, an index, the default storage and an SQL storage with a map, so that
// every kind the class editor shows has something in it.
void SeedPersonStorage(GlobalStore& store, const std::string& ns) {
    const char* cls = "User.Person";
    // Phone is not in the table that SeedDemo passes to Write. Its number 3 continues from Name,
    // 1, and DOB, 2, and has to change if a property is added to that table.
    SetMemberField(store, ns, cls, "Properties", "Phone", "Type", Value("%Library.String"));
    SetMemberField(store, ns, cls, "Properties", "Phone", "SequenceNumber", Value::Int(3));
    SetMemberField(store, ns, cls, "Queries", "ByName", "Type", Value("%Library.SQLQuery"));
    SetMemberField(store, ns, cls, "Queries", "ByName", "FormalSpec", Value("n:%String"));
    SetMemberField(store, ns, cls, "Queries", "ByName", "SqlQuery",
                   Value("SELECT ID,Name FROM Person WHERE Name %STARTSWITH :n"));
    PersonNode(store, ns, {"q", "ByName", "Parameters", "ROWSPEC"}, Value("ID:%Integer,Name:%String"));
    SetMemberField(store, ns, cls, "Queries", "Adults", "Type", Value("%Library.SQLQuery"));
    // DOB is compared with a fixed day number, the same kind of number that Age subtracts from $h.
    // The query therefore takes no argument, and its limit does not move with the current day.
    SetMemberField(store, ns, cls, "Queries", "Adults", "SqlQuery",
                   Value("SELECT ID FROM Person WHERE DOB < 50000"));
    SetMemberField(store, ns, cls, "Parameters", "EXTENTSIZE", "Default", Value("100"));
    // The index name has to be the same as the one under the default storage's Indices below,
    // which says where the index is kept.
    SetMemberField(store, ns, cls, "Indices", "NameIdx", "Properties", Value("Name"));

    // Nodes that stand for a named thing, here the storage itself, get an empty value, so that
    // they exist in their own right and not just as parents. Levels that merely group, such as
    // Data, Values and SQLMaps, get none.
    PersonNode(store, ns, {"s", "Default"}, Value(""));
    PersonNode(store, ns, {"s", "Default", "Type"}, Value("%Library.CacheStorage"));
    PersonNode(store, ns, {"s", "Default", "DataLocation"}, Value("^User.PersonD"));
    PersonNode(store, ns, {"s", "Default", "IdLocation"}, Value("^User.PersonD"));
    PersonNode(store, ns, {"s", "Default", "IndexLocation"}, Value("^User.PersonI"));
    // Names the Data node written next; the two spellings must stay the same, or the storage
    // points at a structure that is not there.
    PersonNode(store, ns, {"s", "Default", "DefaultData"}, Value("PersonDefaultData"));
    PersonNode(store, ns, {"s", "Default", "State"}, Value("PersonState"));
    PersonNode(store, ns, {"s", "Default", "Data", "PersonDefaultData"}, Value(""));
    PersonNode(store, ns, {"s", "Default", "Data", "PersonDefaultData", "Structure"}, Value("listnode"));
    // Slot numbers and what each slot of the list holds. Slot 1 is taken by the class name, so a
    // property's slot is its sequence number plus one: Name is 1 and sits in slot 2, Phone is 3
    // and sits in slot 4.
    const char* values[][2] = {{"1", "%%CLASSNAME"}, {"2", "Name"}, {"3", "DOB"}, {"4", "Phone"}};
    for (const auto& v : values) {
        PersonNode(store, ns, {"s", "Default", "Data", "PersonDefaultData", "Values", v[0]}, Value(""));
        PersonNode(store, ns, {"s", "Default", "Data", "PersonDefaultData", "Values", v[0], "Value"},
                   Value(v[1]));
    }
    PersonNode(store, ns, {"s", "Default", "Indices", "NameIdx"}, Value(""));
    // The quotes belong to the stored text, which reads ^User.PersonI("Name"): the index lies
    // under that subscript of the index global.
    PersonNode(store, ns, {"s", "Default", "Indices", "NameIdx", "Location"},
               Value("^User.PersonI(\"Name\")"));

    PersonNode(store, ns, {"s", "SQLStorage"}, Value(""));
    PersonNode(store, ns, {"s", "SQLStorage", "Type"}, Value("%Library.CacheSQLStorage"));
    PersonNode(store, ns, {"s", "SQLStorage", "SQLMaps", "Master"}, Value(""));
    PersonNode(store, ns, {"s", "SQLStorage", "SQLMaps", "Master", "Global"}, Value("^Person"));
    PersonNode(store, ns, {"s", "SQLStorage", "SQLMaps", "Master", "Type"}, Value("data"));
    PersonNode(store, ns, {"s", "SQLStorage", "SQLMaps", "Master", "Data", "Name"}, Value(""));
    // With Delimiter below, this places Name in the first piece of the node's text as cut at "^":
    // in "Ann^x" the name is Ann.
    PersonNode(store, ns, {"s", "SQLStorage", "SQLMaps", "Master", "Data", "Name", "Piece"}, Value("1"));
    PersonNode(store, ns, {"s", "SQLStorage", "SQLMaps", "Master", "Data", "Name", "Delimiter"}, Value("^"));
    PersonNode(store, ns, {"s", "SQLStorage", "SQLMaps", "Master", "RowIdSpecs", "1"}, Value(""));
    PersonNode(store, ns, {"s", "SQLStorage", "SQLMaps", "Master", "RowIdSpecs", "1", "Field"}, Value("ID"));
    // The first subscript is the row's ID and the second the quoted constant "x", so the map
    // describes nodes of the form ^Person(ID,"x").
    for (const char* sub : {"1", "2"}) {
        PersonNode(store, ns, {"s", "SQLStorage", "SQLMaps", "Master", "Subscripts", sub}, Value(""));
        PersonNode(store, ns, {"s", "SQLStorage", "SQLMaps", "Master", "Subscripts", sub, "Expression"},
                   Value(std::string(sub) == "1" ? "{ID}" : "\"x\""));
    }
}

} // namespace

// The wrappers of the palette's controls descend from %Library.TMPersistent, where the object
// inspector's walk for a property's description ends.
void SeedSystemClasses(GlobalStore& store) {
    const std::string ns = kSysNamespace;
    // Values stand in the order of SeedClass: name, super, description, class type, properties,
    // methods, parameters. Write does not look the superclass up, so a mistyped super would be
    // stored without complaint.
    const std::vector<SeedClass> classes = {
        {"%Library.RegisteredObject", "", "The base of every object class.", "", {}, {}},
        {"%Library.Persistent",
         "%Library.RegisteredObject",
         "Objects stored in the database.",
         "persistent",
         {},
         {}},
        {"%Library.SerialObject",
         "%Library.RegisteredObject",
         "Objects stored inside others.",
         "serial",
         {},
         {}},
        {"%Library.String",
         "",
         "A text.",
         "datatype",
         {},
         {},
         {{"MAXLEN", "50", "INTEGER", "", ""},
          {"MINLEN", "", "INTEGER", "", ""},
          {"PATTERN", "", "STRING", "", ""},
          {"TRUNCATE", "0", "BOOLEAN", "", ""},
          {"VALUELIST", "", "STRING", "", ""},
          {"DISPLAYLIST", "", "STRING", "", ""},
          {"COLLATION", "SQLUPPER", "STRING", "ENUM", "EXACT,SQLSTRING,SQLUPPER,STRING,TRUNCATE,UPPER"}}},
        {"%Library.Integer",
         "",
         "A whole number.",
         "datatype",
         {},
         {},
         {{"MAXVAL", "", "INTEGER", "", ""},
          {"MINVAL", "", "INTEGER", "", ""},
          {"FORMAT", "", "STRING", "", ""},
          {"VALUELIST", "", "STRING", "", ""},
          {"DISPLAYLIST", "", "STRING", "", ""}}},
        {"%Library.Boolean", "", "A truth value, 1 or 0.", "datatype", {}, {}},
        {"%Library.Status", "", "The outcome of a method: 1, or an error.", "datatype", {}, {}},
        {"%CSP.Page", "%Library.RegisteredObject", "A web page generated by the server.", "", {}, {}},
        {"%Library.TarvProject", "%Library.Persistent", "The product's project class.", "persistent", {}, {}},
        {"%Library.TMPersistent",
         "%Library.Persistent",
         "Persistent classes of the product.",
         "persistent",
         {},
         {}},
        {"%Library.TMForm",
         "%Library.TMPersistent",
         "A form at run time.",
         "",
         {{"Caption", "%Library.String", "The form's title."}},
         {}},
        {"%Library.TMFormClass", "%Library.TMForm", "The base of designed form classes.", "", {}, {}},
        {"%Library.TMCSPpage", "%CSP.Page", "The base of designed web forms.", "", {}, {}},
        {"%Library.TMMainMenu", "%Library.TMPersistent", "The form's main menu.", "", {}, {}},
        {"%Library.TMPopupMenu", "%Library.TMPersistent", "A menu shown at the mouse.", "", {}, {}},
        {"%Library.TMLabel",
         "%Library.TMPersistent",
         "A text on the form.",
         "",
         With({{"Caption", "%Library.String", "The text shown."}}),
         {}},
        {"%Library.TMEdit",
         "%Library.TMPersistent",
         "A line of text the user edits.",
         "",
         With({{"Text", "%Library.String", "The text in the box."}}),
         {}},
        {"%Library.TMMemo",
         "%Library.TMPersistent",
         "Several lines of text the user edits.",
         "",
         With({{"Lines", "%Library.String", "The lines of text."}}),
         {}},
        {"%Library.TMButton",
         "%Library.TMPersistent",
         "A push button.",
         "",
         With({{"Caption", "%Library.String", "The text on the button."}}),
         {}},
        {"%Library.TMCheckBox",
         "%Library.TMPersistent",
         "A box the user ticks.",
         "",
         With({{"Caption", "%Library.String", "The text beside the box."},
               {"Checked", "%Library.Boolean", "Whether the box is ticked."}}),
         {}},
        {"%Library.TMRadioButton",
         "%Library.TMPersistent",
         "One choice of several.",
         "",
         With({{"Caption", "%Library.String", "The text beside the button."},
               {"Checked", "%Library.Boolean", "Whether this choice is made."}}),
         {}},
        {"%Library.TMListBox",
         "%Library.TMPersistent",
         "A list the user picks from.",
         "",
         With({{"Items", "%Library.String", "The lines of the list."}}),
         {}},
        {"%Library.TMComboBox",
         "%Library.TMPersistent",
         "A drop-down list with a text box.",
         "",
         With({{"Text", "%Library.String", "The text in the box."},
               {"Items", "%Library.String", "The lines of the list."}}),
         {}},
        {"%Library.TMGroupBox",
         "%Library.TMPersistent",
         "A framed group of controls.",
         "",
         With({{"Caption", "%Library.String", "The group's title."}}),
         {}},
        {"%Library.TMRadioGroup",
         "%Library.TMPersistent",
         "A group of choices.",
         "",
         With({{"Caption", "%Library.String", "The group's title."},
               {"ItemIndex", "%Library.Integer", "The choice made, from 0; -1 for none."}}),
         {}},
        {"%Library.TMPanel",
         "%Library.TMPersistent",
         "A panel that holds controls.",
         "",
         With({{"Caption", "%Library.String", "The text on the panel."}}),
         {}},
        {"%Library.TMStringGrid",
         "%Library.TMPersistent",
         "A grid of texts.",
         "",
         With({{"ColCount", "%Library.Integer", "The number of columns."},
               {"RowCount", "%Library.Integer", "The number of rows."}}),
         {}},
        {"%Library.TMButtonGrid", "%Library.TMPersistent", "A grid of buttons.", "", With({}), {}},
    };
    // Runs before the loop over the remaining wrappers. A name that stood in both places would
    // keep the definition from this table, because Write skips what exists.
    for (const SeedClass& c : classes)
        Write(store, ns, c);
    // The other palette classes' wrappers, so a class property of every control's type resolves.
    for (const char* name : {"DBGrid",
                             "DBNumberEdit",
                             "DBDateEdit",
                             "NumberEdit",
                             "DBRadioGroup",
                             "DBLookupComboBox",
                             "DBLookupListBox",
                             "DBMemo",
                             "DBListBox",
                             "DBComboBox",
                             "DBCheckBox",
                             "DBImage",
                             "DBLabel",
                             "DBEdit",
                             "CompositeReport",
                             "ClientDataSet",
                             "Bevel",
                             "Chart",
                             "ScrollBox",
                             "FontDialog",
                             "ColorDialog",
                             "PrintDialog",
                             "PrinterSetupDialog",
                             "OleContainer",
                             "Locator",
                             "Timer",
                             "TreeView",
                             "Splitter",
                             "ListView",
                             "ImageList",
                             "Notebook",
                             "TabControl",
                             "PageControl",
                             "TabSet",
                             "StatusBar",
                             "DataSet",
                             "FReport",
                             "FDesigner",
                             "SpeedButton",
                             "Dock",
                             "Toolbar",
                             "ToolbarSep",
                             "CheckListBox",
                             "DateEdit",
                             "DataSource",
                             "ScrollBar",
                             "RichEdit",
                             "TrackBar",
                             "ProgressBar",
                             "Shape",
                             "PaintBox",
                             "Image",
                             "RxDrawGrid",
                             "OpenDialog",
                             "ComPort",
                             "SaveDialog",
                             "MenuItem",
                             "TabSheet"}) {
        // DBGrid becomes %Library.TMDBGrid. The TM prefix also makes IsProductClass true, so these
        // wrappers are marked as compiled but not as System.
        const std::string wrapper = std::string("%Library.TM") + name;
        const std::string description = std::string("The server side of the palette's ") + name + ".";
        // The SeedClass borrows the characters of both strings, which is why they are named locals
        // that last until the end of the round. The wrappers get the seven shared properties and
        // none of their own.
        Write(store, ns,
              SeedClass{wrapper.c_str(), "%Library.TMPersistent", description.c_str(), "", With({}), {}});
    }
}

// Can be run again on a namespace that already has its content: the form, the person class and the
// include routine are tested separately, and each one present is left alone.
void SeedDemo(GlobalStore& store, const std::string& ns) {
    // The design as the program stores it: one comment line per design line in DesignDefinition.
    const std::vector<std::string> design = {
        "object DesignForm: TDesignForm",
        "  Left = 262",
        "  Top = 296",
        "  Width = 320",
        "  Height = 200",
        "  Caption = 'Demo form'",
        "  object Label1: CLabel",
        "    Left = 16",
        "    Top = 20",
        "    Width = 31",
        "    Height = 13",
        "    Caption = 'Name:'",
        "  end",
        "  object Edit1: CEdit",
        "    Left = 64",
        "    Top = 16",
        "    Width = 153",
        "    Height = 21",
        "    TabOrder = 0",
        "  end",
        "  object Button1: CButton",
        "    Left = 64",
        "    Top = 56",
        "    Width = 75",
        "    Height = 25",
        "    Caption = 'Greet'",
        "    TabOrder = 1",
        "    OnClick = Button1Click",
        "  end",
        "end",
    };
    // The leading space and semicolon turn a design line into a comment in the method's code, with
    // the design's indentation kept behind them: "  Left = 262" is stored as " ;  Left = 262".
    // Running DesignDefinition therefore does nothing.
    std::vector<std::string> designLines;
    for (const std::string& l : design)
        designLines.push_back(" ;" + l);
    // Three places must agree: the object names in the design, the property names here, and the
    // method Button1Click that the design's OnClick names. The handler takes the sender's
    // reference from the first list item of Args, opens it, runs the user code between the two
    // marker comments and packs Sender into Args again. Its user code stores the edit box's text
    // under the next number, so the first click fills ^DemoGreetings(1).
    SeedClass form{"User.DemoForm",
                   "%Library.TMFormClass",
                   "A small form to try the designer on.",
                   "",
                   {{"Label1", "%Library.TMLabel", ""},
                    {"Edit1", "%Library.TMEdit", ""},
                    {"Button1", "%Library.TMButton", ""}},
                   {{"DesignDefinition", "", false, designLines},
                    {"Button1Click",
                     "Args:%String",
                     false,
                     {" ; Args format: $lb(Sender)", " n Sender",
                      " s Sender=##class(%TMPersistent).GetObjOref($lg(Args,1))", " ;Beginning of user code",
                      " s ^DemoGreetings($i(^DemoGreetings))=..Edit1.Text", " ;End of user code",
                      " s Args=$lb(Sender)", " q"}}}};
    Write(store, ns, form);
    // Write would skip an existing class by itself, but the calls after it would not. Without this
    // test they would overwrite fields of a User.Person that was edited and kept.
    if (!ClassDefined(store, ns, "User.Person")) {
        // Age returns an empty text when DOB is empty; otherwise it subtracts DOB from the day
        // part of $h and divides by 365 without remainder. With DOB 50000 and day 57300 that is
        // 7300\365, or 20. ByName creates an object, sets its name and returns it unsaved; a query
        // of the same name is added below.
        SeedClass person{"User.Person",
                         "%Library.Persistent",
                         "A person with a name and a date of birth.",
                         "persistent",
                         {{"Name", "%Library.String", "The person's full name."},
                          {"DOB", "%Library.Date", "The date of birth."}},
                         {{"Age", "", false, {" q:..DOB=\"\" \"\"", " q ($h-..DOB)\\365"}},
                          {"ByName", "name:%String", true, {" s p=..%New(),p.Name=name", " q p"}}}};
        Write(store, ns, person);
        // ReturnType and Required have no field in the seed structs, so they are set here, once
        // the members exist.
        SetMemberField(store, ns, "User.Person", "Methods", "Age", "ReturnType", Value("%Library.Integer"));
        SetMemberField(store, ns, "User.Person", "Methods", "ByName", "ReturnType", Value("User.Person"));
        SetMemberField(store, ns, "User.Person", "Properties", "Name", "Required", Value::Int(1));
        SeedPersonStorage(store, ns);
    }
    // An include routine with a plain macro and one with a parameter, for "$$$" completion.
    const std::vector<std::string> demoInc = {"#define Greeting \"Hello\"", "#define Sq(%a) ((%a)*(%a))"};
    // Builds a path from values of mixed kinds, since the routine's subscripts are a name followed
    // by numbers.
    auto node = [](std::initializer_list<Value> subs) {
        Path p;
        for (const Value& v : subs)
            p.push_back(SubKey::From(v));
        return p;
    };
    // The node that ends in 0 holds the number of lines and doubles as the sign that the routine
    // exists; the lines themselves are numbered from 1.
    if (!store.Get(ns, "rINC", node({Value("DemoInc"), Value::Int(0), Value::Int(0)}))) {
        for (std::size_t i = 0; i < demoInc.size(); ++i)
            store.Set(ns, "rINC",
                      node({Value("DemoInc"), Value::Int(0), Value::Int(static_cast<long long>(i + 1))}),
                      Value(demoInc[i]));
        // Written after the lines: a seeding that broke off before this point leaves no count, so
        // the next run writes the lines again. With the two macros here the value is 2.
        store.Set(ns, "rINC", node({Value("DemoInc"), Value::Int(0), Value::Int(0)}),
                  Value::Int(static_cast<long long>(demoInc.size())));
    }
}

} // namespace fenrik::emu
