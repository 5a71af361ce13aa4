// The CDL writer. Every line is built from a format whose first "%s" is the line's indentation;
// the formats are the stored format and are used exactly as written here.

#include "classmodel/CdlWriter.h"

#include "classmodel/CdlReader.h"
#include "classmodel/ClassServer.h"
#include "classmodel/FormResource.h"
#include "classmodel/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "serverlink/ServerText.h"

#include <cmath>

namespace fenrik::classmodel {

namespace {

// ---- The format -------------------------------------------------------------------------------

constexpr const char* Brackets = "{}";
// TLines::Add supplies the indentation as the first argument, so this format and CloseLine need
// nothing else from the caller.
constexpr const char* OpenLine = "%s{";
constexpr const char* CloseLine = "%s}";
constexpr const char* FlagLine = "%s%s;";
// The one header format without an indentation slot: its "%s" is the class name, so it goes
// through Format directly and not through TLines::Add.
constexpr const char* ClassHeader = "class %s";
// Unlike FlagLine this carries no ";". The text from FormatCDLValue ends the line, so whatever
// closes the statement has to come with that value.
constexpr const char* DescriptionLine = "%sdescription = %s";

// A class name, not a format, in spite of its leading "%": it must not be passed to Format or
// TLines::Add. Storage compares it only after NormalizeClassName.
constexpr const char* StorageSql = "%Library.CacheSQLStorage";
// Property compares this with ==, so the list type must match it in case as well.
constexpr const char* SqlDelimitedListType = "delimited";

constexpr const char* DesignBegin = "/******** Tarvel Form Resource Begin: {%s} **********\\";
constexpr const char* DesignEnd = "/******** Tarvel Form Resource End: {%s} **********/";

// "name=value" lines as name="value",... with inner quotes doubled.
std::string ParameterText(const TStringList& parameters) {
    std::string out;
    for (const std::string& line : parameters) {
        // Only the first "=" splits the line, so a value may contain more of them: PATTERN=a=b
        // gives PATTERN="a=b".
        const std::size_t eq = line.find('=');
        // Without an "=" the position is npos and substr returns the whole line. The name then
        // gets an empty value, so MAXLEN becomes MAXLEN="".
        const std::string name = line.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (!out.empty())
            out += ',';
        // Lines A=1 and B=x"y come out as A="1",B="x""y". This is the list form that
        // TCDLParser::SplitParameterList turns back into name=value lines.
        out += name + "=\"" + DoubleQuotes(value) + "\"";
    }
    return out;
}

// A design stream that holds form text already begins with an object line.
bool IsFormText(std::string_view design) {
    const std::string_view t = Trim(design);
    // The word must be followed by a blank or control character, so "objectX" does not count, nor
    // does "object" alone. The size test comes first because it keeps t[word.size()] inside the
    // text. The unsigned cast keeps bytes above 127 from turning negative and passing as blanks.
    for (std::string_view word : {"object", "inherited", "inline"})
        if (t.size() > word.size() && static_cast<unsigned char>(t[word.size()]) <= ' ' &&
            SameText(t.substr(0, word.size()), word))
            return true;
    return false;
}

// Appends the lines of one block's body: each helper writes at the block's inner level.
class TLines {
public:
    // The level must not be negative: the cast to size_t would turn it into a huge tab count.
    // Several TLines may work on one list at once, since each only appends at its end.
    TLines(TStringList& list, int level) : list_(list), tabs_(static_cast<std::size_t>(level), '\t') {}

    // The tabs take the first "%s" of the format, so the arguments given here start at its second
    // placeholder and must match the rest in order and type.
    template <typename... A> void Add(const char* format, const A&... args) {
        list_.push_back(Format(format, {TFormatArg(tabs_), TFormatArg(args)...}));
    }
    // keyword = value; when the value is not empty.
    void Keyword(const char* keyword, const std::string& value) {
        // The value is written as it stands, without quotes or escapes. A caller whose value needs
        // quotes adds them itself, as Parameter does for the constraint.
        if (!value.empty())
            list_.push_back(tabs_ + keyword + " = " + value + ";");
    }
    // There is no test for an empty text here, unlike in Keyword: each call writes a line, so a
    // flag is stated whether it is set or not.
    void Flag(const std::string& text) { Add(FlagLine, text); }
    // A text value: quoted when it is one line, else a bracketed block.
    void Text(const char* format, const std::string& value, int level) {
        // The level is for the lines inside the value and has to equal the one this TLines was
        // made with, or a multi-line value is indented differently from its keyword. Nothing
        // checks this.
        Add(format, TCacheClass::FormatCDLValue(value, level, Brackets, false, false));
    }
    // A code-style value: always a bracketed block, each line behind a colon.
    void Code(const char* format, const std::string& value, int level) {
        Add(format, TCacheClass::FormatCDLValue(value, level, Brackets, true, true));
    }

private:
    // Not owned; the list has to outlive this object.
    TStringList& list_;
    std::string tabs_;
};

// An empty line, the header, and the opening bracket, all at the block's level.
void OpenBlock(TStringList& list, int level, const std::string& header) {
    // At level 1 the header "index A" gives an empty line, a tab with "index A", and a tab with
    // "{". The body then belongs at level 2, and CloseBlock must get level 1 again.
    list.emplace_back();
    // The header is joined on, not used as a format, so a "%" in a member name or a formal
    // specification stays as it is.
    list.push_back(std::string(static_cast<std::size_t>(level), '\t') + header);
    TLines(list, level).Add(OpenLine);
}

void CloseBlock(TStringList& list, int level) {
    TLines(list, level).Add(CloseLine);
}

// Gives one statement in both cases: the word "public", or the assignment form of "private".
std::string Public(bool isPrivate) {
    return isPrivate ? TCacheClass::BoolAssign("private", true) : std::string("public");
}

} // namespace

int CarriedMajorVersion(const TCacheClass& cls) {
    // A ServerVersion of zero or more wins. Otherwise the whole part of ServerVersionEx is used,
    // so 4.2 gives 4. Because of floor, a negative value goes down and not towards zero: -0.5
    // gives -1.
    if (cls.ServerVersion >= 0)
        return cls.ServerVersion;
    return static_cast<int>(std::floor(cls.ServerVersionEx));
}

// ---- The class --------------------------------------------------------------------------------

void TCDLWriter::WriteClass(TStringList& list, bool oldStyleDesign) const {
    // The design is converted first: a design that cannot be read leaves the list as it was.
    TStringList design;
    if (oldStyleDesign)
        DesignBlock(design);

    list.push_back(Format(ClassHeader, {c_.Name}));
    // The class brackets stand at level 0 and the statements of the class at level 1, which is
    // also the level passed to the member blocks below.
    TLines(list, 0).Add(OpenLine);
    TLines l(list, 1);
    l.Keyword("super", c_.Super);
    // The block is opened only if at least one of the two is set, so it cannot end up empty;
    // Keyword then leaves out the one that is not. It is written by hand because OpenBlock would
    // put an empty line in front.
    if (!c_.IncludeCode.empty() || !c_.IncludeGenerator.empty()) {
        l.Add("%sinclude");
        l.Add(OpenLine);
        TLines inner(list, 2);
        inner.Keyword("code", c_.IncludeCode);
        inner.Keyword("generator", c_.IncludeGenerator);
        l.Add(CloseLine);
    }
    l.Flag(TCacheClass::BoolAssign("abstract", c_.Abstract));
    l.Flag(TCacheClass::BoolAssign("system", c_.System));
    l.Flag(TCacheClass::BoolAssign("ddlallowed", c_.DdlAllowed));
    l.Flag(TCacheClass::BoolAssign("sqlrowidprivate", c_.SqlRowIdPrivate));
    l.Flag(TCacheClass::BoolKeyword("final", c_.Final));
    l.Keyword("owner", c_.Owner);
    l.Keyword("sqlrowidname", c_.SqlRowIdName);
    l.Keyword("sqltablename", c_.SqlTableName);
    if (!c_.Description.empty())
        l.Text(DescriptionLine, c_.Description, 1);
    // Tested on the full version, because the major number 4 cannot tell 4.1 from 4.2. Below 4.2
    // the statements under this condition are left out without a warning, although the model holds
    // values for them.
    const bool v42 = versionEx_ >= 4.2;
    if (v42) {
        if (c_.Datatype)
            l.Add("%sclasstype = datatype;");
        if (c_.View)
            l.Add("%sclasstype = view;");
        if (c_.Serial)
            l.Add("%sclasstype = serial;");
        if (c_.Persistent)
            l.Add("%sclasstype = persistent;");
    }
    // The storage strategy has no statement of its own. It is the value of "persistent" or
    // "serial", so a class with neither flag is written without it. For 4.2 and later these lines
    // come in addition to the classtype lines above.
    if (c_.Persistent) {
        if (c_.StorageStrategy.empty())
            l.Add("%spersistent;");
        else
            l.Keyword("persistent", c_.StorageStrategy);
    }
    if (c_.Serial) {
        if (c_.StorageStrategy.empty())
            l.Add("%sserial;");
        else
            l.Keyword("serial", c_.StorageStrategy);
    }
    l.Flag(TCacheClass::BoolAssign("datatype", c_.Datatype));
    if (v42) {
        l.Keyword("language", c_.Language);
        l.Keyword("clientdatatype", c_.ClientDataType);
        l.Keyword("odbctype", c_.OdbcType);
        l.Keyword("sqlroutineprefix", c_.SqlRoutinePrefix);
        // A query of nothing but blanks is left out; any other goes out untrimmed.
        if (!Trim(c_.ViewQuery).empty())
            l.Code("%sviewquery = %s", c_.ViewQuery, 1);
        if (c_.ProcedureBlock)
            l.Add("%sprocedureblock;");
    }

    // Members go out grouped by kind and, within a kind, in the order of the model. Each helper
    // opens and closes its own block, so a new kind needs only a loop here and a helper.
    for (const TForeignKey& k : c_.ForeignKeys)
        ForeignKey(list, 1, k);
    for (const TCacheIndex& x : c_.Indices)
        Index(list, 1, x);
    for (const TCacheTrigger& t : c_.Triggers)
        Trigger(list, 1, t);
    for (const TCacheParameter& p : c_.Parameters)
        Parameter(list, 1, p);
    for (const TCacheProperty& p : c_.Properties)
        Property(list, 1, p);
    for (const TCacheMethod& m : c_.Methods)
        Method(list, 1, m);
    for (const TCacheQuery& q : c_.Queries)
        Query(list, 1, q);
    for (int i = 0; i < c_.Storages.Count(); ++i)
        Storage(list, 1, c_.Storages.GetItem(i));
    TLines(list, 0).Add(CloseLine);
    // The design follows the closing bracket of the class at level 0. Without an old-style design
    // the list is empty and this adds nothing.
    list.insert(list.end(), design.begin(), design.end());
}

void TCDLWriter::DesignBlock(TStringList& list) const {
    // The form text is collected here first, and the caller's list is touched only after every
    // throw is past.
    TStringList lines;
    // Design text is taken over line by line; anything else has to go through the installed
    // converter.
    if (IsFormText(c_.Design)) {
        lines = SplitLines(c_.Design);
    } else {
        // The converter may be unset, which is why it is tested before the call.
        const TFormResourceToText& convert = FormResourceToText();
        std::optional<std::string> text;
        try {
            if (convert)
                text = convert(c_.Design);
        } catch (const ETarvelUserError& e) {
            // Thrown again with the class name in front of the converter's own message. Exceptions
            // of other types pass through unchanged. The local variable text does not hide the
            // namespace here, as a name before "::" is looked up among namespaces and types only.
            throw ETarvelUserError(Format(text::kDesignUnreadable, {c_.Name, std::string(e.what())}));
        }
        // With no converter installed, text is still unset at this point.
        if (!text)
            throw ETarvelUserError(Format(text::kDesignNotAForm, {c_.Name}));
        lines = SplitLines(*text);
    }
    // Both markers carry the class name and stand without indentation, with the form lines between
    // them unchanged.
    list.push_back(Format(DesignBegin, {c_.Name}));
    list.insert(list.end(), lines.begin(), lines.end());
    list.push_back(Format(DesignEnd, {c_.Name}));
}

// ---- Members ----------------------------------------------------------------------------------

void TCDLWriter::ForeignKey(TStringList& list, int level, const TForeignKey& k) const {
    OpenBlock(list, level, "foreign key " + k.Name);
    TLines l(list, level + 1);
    l.Keyword("attributes", k.Properties);
    // One statement holds both parts: class B and key K give "key = B[K];". Either part alone is
    // enough to have it written.
    if (!k.ReferencedClass.empty() || !k.ReferencedKey.empty())
        l.Add("%skey = %s[%s];", k.ReferencedClass, k.ReferencedKey);
    // The test is on the trimmed text, so a description of blanks only is left out, but the text
    // itself is written untrimmed.
    if (!Trim(k.Description).empty())
        l.Text(DescriptionLine, k.Description, level + 1);
    l.Keyword("ondelete", k.OnDelete);
    l.Keyword("onupdate", k.OnUpdate);
    l.Keyword("sqlname", k.SqlName);
    CloseBlock(list, level);
}

void TCDLWriter::Index(TStringList& list, int level, const TCacheIndex& x) const {
    OpenBlock(list, level, "index " + x.Name);
    TLines l(list, level + 1);
    if (!x.Description.empty())
        l.Text(DescriptionLine, x.Description, level + 1);
    l.Keyword("attributes", x.Properties);
    l.Keyword("data", x.Data);
    l.Keyword("condition", x.Condition);
    l.Keyword("type", x.Type);
    l.Keyword("sqlname", x.SqlName);
    // These four lines are written for every index, whatever the flags are.
    l.Flag(TCacheClass::BoolAssign("extent", x.Extent));
    l.Flag(TCacheClass::BoolAssign("idkey", x.IdKey));
    l.Flag(TCacheClass::BoolAssign("primarykey", x.PrimaryKey));
    l.Flag(TCacheClass::BoolAssign("unique", x.Unique));
    CloseBlock(list, level);
}

void TCDLWriter::Trigger(TStringList& list, int level, const TCacheTrigger& t) const {
    OpenBlock(list, level, "sqltrigger " + t.Name);
    TLines l(list, level + 1);
    if (!t.Description.empty())
        l.Text(DescriptionLine, t.Description, level + 1);
    l.Keyword("time", t.Time);
    l.Keyword("event", t.Event);
    l.Keyword("order", t.Order);
    // Code goes through the colon form, in which the reader keeps exactly what follows the colon,
    // so the leading blanks of a code line survive.
    if (!t.Code.empty())
        l.Code("%scode = %s", t.Code, level + 1);
    CloseBlock(list, level);
}

void TCDLWriter::Parameter(TStringList& list, int level, const TCacheParameter& p) const {
    OpenBlock(list, level, "parameter " + p.Name);
    TLines l(list, level + 1);
    if (!p.Description.empty())
        l.Text(DescriptionLine, p.Description, level + 1);
    l.Keyword("default", p.Default);
    l.Flag(TCacheClass::BoolKeyword("final", p.Final));
    l.Keyword("type", p.Type);
    // This format has no space before "=", which Keyword would put in, so the line is written
    // through Add.
    if (!p.Flags.empty())
        l.Add("%sflags= %s;", p.Flags);
    // The emptiness test has to come before the quotes are put on: a quoted empty text is two
    // characters long and Keyword would write it.
    if (!p.Constraint.empty())
        l.Keyword("constraint", "\"" + p.Constraint + "\"");
    CloseBlock(list, level);
}

void TCDLWriter::Property(TStringList& list, int level, const TCacheProperty& p) const {
    std::string header;
    // A relationship takes precedence, and its collection kind does not show in the header. For
    // the rest the order of the enumeration matters: kinds below ckNone are collections and put
    // their word before "attribute", while ckNone and above give a plain attribute.
    if (p.Relationship)
        header = "relationship " + p.Name;
    else if (p.Collection >= ckNone)
        header = "attribute " + p.Name;
    else
        header = std::string(CollectionWord(p.Collection)) + " attribute " + p.Name;
    OpenBlock(list, level, header);
    TLines l(list, level + 1);
    // Written through Add, so the type statement is there even when the type is empty. Parameters
    // follow in parentheses, as in "type = T(A="1");".
    if (p.Parameters.empty())
        l.Add("%stype = %s;", p.Type);
    else
        l.Add("%stype = %s(%s);", p.Type, ParameterText(p.Parameters));
    // Both statements go out for every relationship, with no test for empty values, and for no
    // other property.
    if (p.Relationship) {
        l.Add("%scardinality = %s;", p.Cardinality);
        l.Add("%sinverse = %s;", p.Inverse);
    }
    if (!p.Description.empty())
        l.Text(DescriptionLine, p.Description, level + 1);
    l.Flag(TCacheClass::BoolAssign("calculated", p.Calculated));
    l.Flag(TCacheClass::BoolKeyword("final", p.Final));
    l.Flag(TCacheClass::BoolAssign("multidimensional", p.MultiDimensional));
    l.Flag(Public(p.Private));
    l.Flag(TCacheClass::BoolKeyword("required", p.Required));
    l.Flag(TCacheClass::BoolAssign("sqlcomputed", p.SqlComputed));
    l.Keyword("sqlcolumnnumber", p.SqlColumnNumber);
    l.Keyword("sqlfieldname", p.SqlFieldName);
    l.Keyword("sqllisttype", p.SqlListType);
    // A delimiter kept in the model for another list type is not written.
    if (p.SqlListType == SqlDelimitedListType)
        l.Keyword("sqllistdelimiter", p.SqlListDelimiter);
    l.Flag(TCacheClass::BoolAssign("transient", p.Transient));
    l.Keyword("initialexpression", p.InitialExpression);
    if (!p.SqlComputeCode.empty())
        l.Code("%ssqlcomputecode = %s", p.SqlComputeCode, level + 1);
    l.Keyword("sqlcomputeonchange", p.SqlComputeOnChange);
    l.Keyword("sqlcollation", p.SqlCollation);
    // Written only when set, as "ReadOnly = 1;". The "%d" needs an integer argument, hence the
    // explicit 64-bit type.
    if (p.ReadOnly)
        l.Add("%sReadOnly = %d;", std::int64_t{1});
    CloseBlock(list, level);
}

void TCDLWriter::Method(TStringList& list, int level, const TCacheMethod& m) const {
    // The parentheses stay when the formal specification is empty: method M without arguments
    // gives "method M()".
    OpenBlock(list, level, "method " + m.Name + "(" + m.FormalSpec + ")");
    TLines l(list, level + 1);
    l.Keyword("returntype", m.ReturnType);
    l.Flag(TCacheClass::BoolAssign("classmethod", m.ClassMethodItem));
    if (!m.Description.empty())
        l.Text(DescriptionLine, m.Description, level + 1);
    l.Flag(TCacheClass::BoolKeyword("final", m.Final));
    l.Flag(Public(m.Private));
    l.Flag(TCacheClass::BoolAssign("sqlproc", m.SqlProc));
    // As in WriteClass, a version below 4.2 drops these statements silently. That includes the
    // method's own language and sqlname.
    if (versionEx_ >= 4.2) {
        l.Keyword("generateafter", m.GenerateAfter);
        if (m.NotForProperty)
            l.Add("%snotforproperty;");
        if (m.NotInheritable)
            l.Add("%snotinheritable;");
        l.Keyword("sqlname", m.SqlName);
        l.Keyword("placeafter", m.PlaceAfter);
        if (m.Abstract)
            l.Add("%sabstract;");
        l.Keyword("soapbindingstyle", m.SoapBindingStyle);
        l.Keyword("soapbodyuse", m.SoapBodyUse);
        l.Keyword("soapnamespace", m.SoapNameSpace);
        if (m.WebMethodItem)
            l.Add("%swebmethod;");
        l.Keyword("publiclist", m.PublicList);
        if (m.ServerOnly)
            l.Add("%sserveronly;");
        l.Keyword("language", m.Language);
        l.Keyword("clientname", m.ClientName);
        if (m.ProcedureBlock)
            l.Add("%sprocedureblock = 1;");
    }
    // The code mode is itself the keyword of the statement, so this cannot go through
    // TLines::Code, but the value is formatted with the same settings. The statement is written
    // even for a method without code.
    l.Add("%s%s = %s", m.CodeMode,
          TCacheClass::FormatCDLValue(m.Code.Text(), level + 1, Brackets, true, true));
    CloseBlock(list, level);
}

void TCDLWriter::Query(TStringList& list, int level, const TCacheQuery& q) const {
    OpenBlock(list, level, "query " + q.Name + "(" + q.FormalSpec + ")");
    TLines l(list, level + 1);
    if (!q.Description.empty())
        l.Text(DescriptionLine, q.Description, level + 1);
    // The same form as the type of a property, so a change to ParameterText affects both.
    if (q.Parameters.empty())
        l.Add("%stype = %s;", q.Type);
    else
        l.Add("%stype = %s(%s);", q.Type, ParameterText(q.Parameters));
    if (!q.SqlQuery.empty())
        l.Code("%ssqlquery = %s", q.SqlQuery, level + 1);
    l.Flag(TCacheClass::BoolAssign("sqlproc", q.SqlProc));
    l.Flag(TCacheClass::BoolAssign("sqlview", q.SqlView));
    l.Keyword("sqlviewname", q.SqlViewName);
    l.Keyword("sqlname", q.SqlName);
    CloseBlock(list, level);
}

// ---- Storages ---------------------------------------------------------------------------------

void TCDLWriter::Storage(TStringList& list, int level, const TStorageDefinition& s) const {
    // Both sides normalised for the version, as the save compares them. A storage of a type the
    // writer does not know is still written as a storage block, so an export keeps it.
    const std::string type = NormalizeClassName(s.Type, major_);
    const bool sql = type == NormalizeClassName(StorageSql, major_);
    // May be null, which the condition below tests before it uses the maps.
    const TSQLDefinition* binding = s.GetSQLBinding();
    OpenBlock(list, level, "storage " + s.Name);
    StorageBody(list, level + 1, s);
    // The SQL block takes the place of the data and index definitions: with at least one map they
    // are not written, even if the storage has some. An SQL storage without maps takes the other
    // branch.
    if (sql && binding && binding->Maps.Count() > 0) {
        SqlBlock(list, level + 1, *binding);
    } else {
        for (int i = 0; i < s.DataDefinitions.Count(); ++i) {
            const TStorageDataDefinition& d = s.DataDefinitions.GetItem(i);
            OpenBlock(list, level + 1, "data " + d.Name);
            TLines l(list, level + 2);
            // An empty structure is written as "listnode", so reading the text back gives a value
            // where the model had none.
            l.Add("%sstructure = %s;", d.Structure.empty() ? std::string("listnode") : d.Structure);
            // Value takes precedence and Attribute only stands in for it when empty; the statement
            // itself is written in any case.
            l.Add("%svalue = %s;", d.Value.empty() ? d.Attribute : d.Value);
            l.Keyword("subscript", d.Subscript);
            l.Keyword("location", d.Location);
            for (int j = 0; j < d.Values.Count(); ++j) {
                const TStorageDataValueDefinition& v = d.Values.GetItem(j);
                // Only entries with a value are written: name 1 with value X gives "value (1) =
                // X;", and an entry without one is lost in the text.
                if (!v.Value.empty())
                    l.Add("%svalue (%s) = %s;", v.Name, v.Value);
            }
            CloseBlock(list, level + 1);
        }
        for (int i = 0; i < s.IndexDefinitions.Count(); ++i) {
            const TStorageIndexDefinition& x = s.IndexDefinitions.GetItem(i);
            OpenBlock(list, level + 1, "index " + x.Name);
            // Without a location the block is still written, with an empty body, so the index
            // keeps its name in the text.
            TLines(list, level + 2).Keyword("location", x.Location);
            CloseBlock(list, level + 1);
        }
    }
    CloseBlock(list, level);
}

void TCDLWriter::StorageBody(TStringList& list, int level, const TStorageDefinition& s) const {
    TLines l(list, level);
    // The type goes out as the model holds it; the normalised form in Storage serves only the
    // comparison. This method opens no block, so the caller must have opened one and pass its
    // inner level.
    l.Keyword("type", s.Type);
    l.Keyword("datalocation", s.DataLocation);
    l.Keyword("indexlocation", s.IndexLocation);
    l.Keyword("idlocation", s.IdLocation);
    l.Keyword("defaultdata", s.DefaultData);
    if (!s.Description.empty())
        l.Text(DescriptionLine, s.Description, level);
    l.Keyword("state", s.State);
}

void TCDLWriter::SqlBlock(TStringList& list, int level, const TSQLDefinition& sql) const {
    // This block has no name after its keyword, as a storage has one binding. Storage calls this
    // only for a binding with maps, so at least one map block follows the four statements.
    OpenBlock(list, level, "sql");
    TLines l(list, level + 1);
    l.Keyword("idexpression", sql.IdExpression);
    l.Keyword("rowidname", sql.RowIdName);
    l.Keyword("tablenumber", sql.TableNumber);
    l.Keyword("global", sql.Global);
    for (int i = 0; i < sql.Maps.Count(); ++i)
        Map(list, level + 1, sql.Maps.GetItem(i));
    CloseBlock(list, level);
}

void TCDLWriter::Map(TStringList& list, int level, const TSQLMapDefinition& map) const {
    OpenBlock(list, level, "map " + map.Name);
    // For a storage at level 1 the sql block stands at level 2 and the map at 3. So inner is 4,
    // where the data, rowidspec and subscript blocks open, and their own statements are at 5.
    const int inner = level + 1;
    TLines l(list, inner);
    l.Keyword("type", map.Type);
    l.Keyword("global", map.Global);
    l.Keyword("structure", map.Structure);
    l.Keyword("populationpct", map.PopulationPct);
    l.Keyword("populationtype", map.PopulationType);
    for (int i = 0; i < map.Data.Count(); ++i) {
        const TSQLMapDataDefinition& d = map.Data.GetItem(i);
        OpenBlock(list, inner, "data " + d.Name);
        TLines dl(list, inner + 1);
        dl.Keyword("delimiter", d.Delimiter);
        dl.Keyword("node", d.Node);
        dl.Keyword("piece", d.Piece);
        if (!d.RetrievalCode.empty())
            dl.Code("%sretrievalcode = %s", d.RetrievalCode, inner + 1);
        CloseBlock(list, inner);
    }
    for (int i = 0; i < map.RowIdSpecs.Count(); ++i) {
        const TSQLMapRowIdSpecDefinition& r = map.RowIdSpecs.GetItem(i);
        OpenBlock(list, inner, "rowidspec " + r.Name);
        TLines rl(list, inner + 1);
        rl.Keyword("expression", r.Expression);
        rl.Keyword("field", r.Field);
        CloseBlock(list, inner);
    }
    for (int i = 0; i < map.Subscripts.Count(); ++i) {
        const TSQLMapSubscriptDefinition& s = map.Subscripts.GetItem(i);
        OpenBlock(list, inner, "subscript " + s.Name);
        TLines sl(list, inner + 1);
        sl.Keyword("accesstype", s.AccessType);
        sl.Keyword("expression", s.Expression);
        sl.Keyword("delimiter", s.Delimiter);
        sl.Keyword("startvalue", s.StartValue);
        sl.Keyword("stopexpression", s.StopExpression);
        sl.Keyword("stopvalue", s.StopValue);
        // The level has to be that of sl, one deeper than the subscript block, not that of the
        // map's statements.
        if (!s.NextCode.empty())
            sl.Code("%snextcode = %s", s.NextCode, inner + 1);
        for (int j = 0; j < s.InvalidConditions.Count(); ++j) {
            const TSQLMapInvalidCondition& c = s.InvalidConditions.GetItem(j);
            // The whole block stands on one line: name 1 with expression X gives "invalidcondition
            // 1 = { expression = X; }". No ";" follows the closing bracket, and a condition
            // without an expression is left out.
            if (!c.Expression.empty())
                sl.Add("%sinvalidcondition %s = { expression = %s; }", c.Name, c.Expression);
        }
        CloseBlock(list, inner);
    }
    CloseBlock(list, level);
}

// ---- The file codec ---------------------------------------------------------------------------

TCDLCodec::TCDLCodec() : reader_(ReadCDLClass) {}

bool TCDLCodec::Read(std::string_view bytes, TCacheClass& model) {
    // Cleared on each call, so an error text left by an earlier read or write cannot be taken for
    // the result of this one.
    error_.clear();
    if (!reader_) {
        error_ = text::kCdlNoReader;
        return false;
    }
    // The reader fills error_ directly. With ReadCDLClass, set by the constructor, a false result
    // leaves the model untouched.
    return reader_(bytes, model, error_);
}

bool TCDLCodec::Write(const TCacheClass& model, std::string& bytes) {
    error_.clear();
    TStringList lines;
    try {
        model.ExportCDL(lines);
    } catch (const ETarvelUserError& e) {
        error_ = e.what();
        return false;
    }
    std::string text;
    // The last line gets its CR LF too, so the text ends with a line break.
    for (const std::string& line : lines)
        text += line + "\r\n";
    // Assigned only after the export has succeeded, so after a failure the caller's bytes are as
    // they were.
    bytes = std::move(text);
    return true;
}

void TClassServer::ExportCDL(TStringList& list) {
    // The results of both calls are dropped; they matter only for what they leave behind. The
    // export below takes its version from ServerVersion and ServerVersionEx of the class, so they
    // have to come first.
    VersionEx();
    Version();
    // A design method the model lacks is read first: the design goes as a method, not as a
    // resource block.
    if (cls_.HasDesign)
        FindMethod(text::kDesignMethodName);
    cls_.ExportCDL(list);
}

} // namespace fenrik::classmodel

namespace fenrik {

void TCacheClass::ExportCDL(TStringList& list) const {
    // The resource block is written only for a class that has a design, holds its data and lacks
    // the design method. With the method in the model the design goes out among the methods, and a
    // block as well would store it twice.
    const bool oldStyle = HasDesign && IndexOfMethod(text::kDesignMethodName) < 0 && !Design.empty();
    classmodel::TCDLWriter(*this, classmodel::CarriedMajorVersion(*this), ServerVersionEx)
        .WriteClass(list, oldStyle);
}

// Writes a single member block with no class around it, the kind of text TCDLParser::ParseInto
// reads. The version that decides which statements appear is that of this class, and the method
// need not be one of its own.
void TCacheClass::MethodToCDL(int level, const TCacheMethod& method, TStringList& list) const {
    classmodel::TCDLWriter(*this, classmodel::CarriedMajorVersion(*this), ServerVersionEx)
        .Method(list, level, method);
}

// Parameter tests no version, and neither do Property and Query, so the text of these three has
// the same statements for every server version.
void TCacheClass::ParameterToCDL(int level, const TCacheParameter& parameter, TStringList& list) const {
    classmodel::TCDLWriter(*this, classmodel::CarriedMajorVersion(*this), ServerVersionEx)
        .Parameter(list, level, parameter);
}

void TCacheClass::PropertyToCDL(int level, const TCacheProperty& property, TStringList& list) const {
    classmodel::TCDLWriter(*this, classmodel::CarriedMajorVersion(*this), ServerVersionEx)
        .Property(list, level, property);
}

void TCacheClass::QueryToCDL(int level, const TCacheQuery& query, TStringList& list) const {
    classmodel::TCDLWriter(*this, classmodel::CarriedMajorVersion(*this), ServerVersionEx)
        .Query(list, level, query);
}

} // namespace fenrik
