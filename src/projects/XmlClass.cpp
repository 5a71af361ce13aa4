/*
 * Converts a class definition between its XML element and the TCacheClass model, in both
 * directions. The keywords of a member kind, a storage part or the class header stand in a table
 * whose rows tie an element name to a field and a form; WriteRows walks such a table in order, and
 * ReadRow finds the row for an incoming element by its name. Import sets the class name first,
 * then hands each child element to a member table, the storage readers or the header rows. Export
 * writes the header, the members and the storages in a fixed order. The tables are function-local
 * statics, built at first use and shared by later calls.
 */
#include "projects/XmlClass.h"

#include "classmodel/CacheClass.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "projects/XmlStrings.h"
#include "serverlink/ServerText.h"

#include <QBuffer>

#include <array>
#include <exception>
#include <memory>
#include <string_view>
#include <variant>

namespace fenrik {

namespace {

// How one keyword travels. Flags are written as "1" only when set and read as "a non-zero
// integer"; texts are written only when not empty.
enum class TKind {
    Flag,
    Text,
    CData,   // a text in a CDATA section
    Trimmed, // written trimmed, only when that is not empty
    Upper,   // written in upper case
    Lowered, // written in upper case, stored in lower case
    Unless,  // written when it differs from Default, also when empty
    Integer, // read only
    Custom,  // written and read by the row's functions
};

// One keyword of a table. The position of the row decides where its element is written, while
// reading goes by name and accepts the elements in whatever order they come.
template <typename T> struct TRow {
    const char* Name;
    TKind Kind;
    // The field the keyword is kept in. The pointer has to fit Kind: bool for Flag, std::int32_t
    // for Integer, std::string for the other plain kinds. Custom rows leave it as monostate, since
    // their own functions reach the fields. WriteRows chooses by Kind and then takes the pointer
    // out of the variant, so a mismatch throws std::bad_variant_access at run time.
    std::variant<std::monostate, bool T::*, std::string T::*, std::int32_t T::*> Member{};
    // Set for a second spelling of a keyword that is written under another name, for one that is
    // written elsewhere, and for one that is taken from a file but not put into one. WriteRows
    // passes over such a row whatever its Kind.
    bool ReadOnly = false;
    // Needed by Unless rows only. WriteRows compares the text with it without a null check, so an
    // Unless row must give one.
    const char* Default = nullptr;
    // Needed by a Custom row that is not ReadOnly, because WriteRows calls it without a null
    // check. The lambdas in the tables capture nothing, which is what lets them convert to plain
    // function pointers.
    void (*Write)(TXmlParent, const T&) = nullptr;
    // May stay null in a Custom row. The row then has no part in reading, and an element of that
    // name goes to a later row of the same name, or to code that handles it before the rows are
    // asked.
    void (*Read)(T&, TXmlElement, TXmlLog*) = nullptr;
};

// Row names by a hash of their length and end letters, probed in turn from there: a table is at
// most a few dozen names, and every element read asks it once, so the lookup must be cheap.
template <typename T> class TNameIndex {
public:
    // The first row given a name keeps it.
    void Add(std::string_view name, const TRow<T>* row) {
        // Walks on from the home slot until it meets a free slot or the same name, wrapping from
        // 127 to 0. In QueryRows, SqlName and SQLName have equal length and end letters, so both
        // start at slot 121; SqlName is added first and takes it, and SQLName moves on to 122. The
        // name must not be empty, as Slot reads its first and last letters.
        for (std::size_t i = Slot(name);; i = (i + 1) % kSlots) {
            if (!slots_[i].Row) {
                slots_[i] = {name, row};
                return;
            }
            if (slots_[i].Name == name)
                return;
        }
    }
    const TRow<T>* Find(std::string_view name) const {
        // Slot would read the first letter of an empty text, so an empty name is answered before
        // hashing.
        if (name.empty())
            return nullptr;
        // A free slot ends the search: Add would have put the name there, and nothing is ever
        // removed. This also needs at least one slot to stay free, or the search for an unknown
        // name would not end.
        for (std::size_t i = Slot(name); slots_[i].Row; i = (i + 1) % kSlots)
            if (slots_[i].Name == name)
                return slots_[i].Row;
        return nullptr;
    }

private:
    static constexpr std::size_t kSlots = 128; // more than twice the longest table
    static std::size_t Slot(std::string_view name) {
        // Through unsigned char a letter counts the same whether the platform's char is signed or
        // not.
        const auto first = static_cast<unsigned char>(name.front());
        const auto last = static_cast<unsigned char>(name.back());
        // For Type this is 4 * 37 + 84 * 11 + 101 = 1173, and 1173 % 128 gives slot 21. Names that
        // agree in length and both end letters always collide and are told apart by the full
        // comparison in Add and Find.
        return (name.size() * 37 + first * 11 + last) % kSlots;
    }
    // A slot is free while Row is null. Name only views the row's text, which in these tables is a
    // string literal and so outlives the index.
    struct TSlot {
        std::string_view Name;
        const TRow<T>* Row = nullptr;
    };
    std::array<TSlot, kSlots> slots_{};
};

// A table of rows with its names indexed: an element is matched by one lookup, not by comparing
// its name with every row's.
template <typename T> class TRows {
public:
    // The rows are copied into rows_ before the indexes are filled, because the indexes keep
    // pointers to those copies and not to the initializer list, which is gone after construction.
    // Nothing may add to rows_ later, since a reallocation would leave the pointers dangling.
    TRows(std::initializer_list<TRow<T>> rows) : rows_(rows) {
        for (const TRow<T>& row : rows_) {
            named_.Add(row.Name, &row);
            // The first row of a name that reads its element is the one that reads it.
            if (row.Kind != TKind::Custom || row.Read)
                readers_.Add(row.Name, &row);
        }
    }
    TRows(const TRows&) = delete; // the index points into rows_
    TRows& operator=(const TRows&) = delete;
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }
    // Gives the row that reads an element, or null. It can differ from the first row of that name,
    // because Custom rows without a Read function are not in this index.
    const TRow<T>* Reader(std::string_view name) const { return readers_.Find(name); }
    // Asks for any row of that name, also one that only writes, so a true result does not by
    // itself promise that Reader finds a row.
    bool Has(std::string_view name) const { return named_.Find(name) != nullptr; }

private:
    std::vector<TRow<T>> rows_;
    // Two indexes over the same rows: named_ holds the first row of each name, readers_ the first
    // one that can read. They differ in MethodRows, where SqlProc occurs twice and only the second
    // row reads.
    TNameIndex<T> named_;
    TNameIndex<T> readers_;
};

// Text that does not convert to a number counts as zero and so as not set: "1" gives true, while
// "0" and "yes" give false.
bool FlagOf(const std::string& text) {
    return ServerTextToInteger(text).value_or(0) != 0;
}

std::int32_t IntegerOf(const std::string& text) {
    return ServerTextToIntDef(text, 0);
}

// Writes the fields of one item as child elements of parent, in table order. Plain kinds leave out
// what a reader would assume anyway, such as an unset flag or an empty text, so importing code has
// to start from those same defaults.
template <typename T> void WriteRows(TXmlParent parent, const T& item, const TRows<T>& rows) {
    for (const TRow<T>& row : rows) {
        if (row.ReadOnly)
            continue;
        if (row.Kind == TKind::Custom) {
            row.Write(parent, item);
            continue;
        }
        if (row.Kind == TKind::Flag) {
            // An unset flag leaves no element at all, which is why a reader that starts from a
            // true value must clear it first, as ReadClassChildren does for ProcedureBlock.
            if (item.*std::get<bool T::*>(row.Member))
                XmlAddTextElement(parent, row.Name, "1");
            continue;
        }
        // From here on the kinds are all texts. An Integer row has a std::int32_t pointer and
        // would make std::get throw, so each Integer row in the tables is also ReadOnly and has
        // been passed over above.
        const std::string& text = item.*std::get<std::string T::*>(row.Member);
        switch (row.Kind) {
        case TKind::Text:
            if (!text.empty())
                XmlAddTextElement(parent, row.Name, text);
            break;
        case TKind::CData:
            if (!text.empty())
                XmlAddCDataElement(parent, row.Name, text);
            break;
        case TKind::Trimmed: {
            // Only the written copy is trimmed; the field keeps its blanks. A text of nothing but
            // blanks trims to an empty one and is left out.
            const std::string_view trimmed = Trim(text);
            if (!trimmed.empty())
                XmlAddTextElement(parent, row.Name, trimmed);
            break;
        }
        case TKind::Upper:
        case TKind::Lowered:
            if (!text.empty())
                XmlAddTextElement(parent, row.Name, Upper(text));
            break;
        case TKind::Unless:
            // Not tested for being empty: a reader that finds no element assumes the default, so
            // an emptied field has to be written to be told apart from it.
            if (text != row.Default)
                XmlAddTextElement(parent, row.Name, text);
            break;
        default:
            break;
        }
    }
}

// Applies one child element through the rows; false when no row takes it.
template <typename T> bool ReadRow(T& item, TXmlElement e, const TRows<T>& rows, TXmlLog* log) {
    if (e.type() != pugi::node_element)
        return false;
    // Reader only returns rows that can read, so the Custom branch below may call row.Read without
    // a null check.
    const TRow<T>* found = rows.Reader(e.name());
    if (!found)
        return false;
    const TRow<T>& row = *found;
    if (row.Kind == TKind::Custom) {
        row.Read(item, e, log);
        return true;
    }
    // Reading goes by the type of the field pointer instead of by Kind, so Text, CData, Trimmed,
    // Upper and Unless rows are all read alike. Lowered is the one text kind that changes what was
    // read: "INSERT" is stored as "insert".
    if (auto field = std::get_if<std::string T::*>(&row.Member)) {
        std::string& text = item.**field;
        // The text is read straight into the field, which saves a temporary string for each text
        // element.
        XmlElementTextTo(e, text);
        if (row.Kind == TKind::Lowered)
            text = Lower(text);
        return true;
    }
    // Flags and numbers need the text only for parsing, so it is read into a local string here.
    const std::string text = XmlElementText(e);
    if (auto flag = std::get_if<bool T::*>(&row.Member))
        item.** flag = FlagOf(text);
    else if (auto number = std::get_if<std::int32_t T::*>(&row.Member))
        item.** number = IntegerOf(text);
    return true;
}

template <typename T> bool HasRow(const TRows<T>& rows, const TXmlElement& e) {
    return e.type() == pugi::node_element && rows.Has(e.name());
}

// Every child element through the rows; the rest is reported unless quiet.
template <typename T>
void ReadChildren(T& item, TXmlElement element, const TRows<T>& rows, TXmlLog* log, bool quiet = false) {
    // Text nodes and comments between the elements are skipped without a report; only an element
    // that no row takes is reported. With quiet set, such elements are dropped silently.
    for (TXmlElement c = element.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && !ReadRow(item, c, rows, log) && !quiet)
            XmlReportUnknownTag(c, log);
}

// ---- Parameter lists of properties, queries and projections -------------------------------------

void WriteParameterLines(TXmlParent parent, const TStringList& lines) {
    for (const std::string& line : lines) {
        // Only the first "=" divides a line, so "A=B=C" becomes the name "A" and the value "B=C".
        // A line without one, such as "X", becomes the name "X" with an empty value, because
        // substr up to npos takes the whole line.
        const std::size_t eq = line.find('=');
        TXmlParent e = XmlAddChildElement(parent, "Parameter");
        XmlSetAttribute(e, "name", line.substr(0, eq));
        XmlSetAttribute(e, "value", eq == std::string::npos ? std::string() : line.substr(eq + 1));
    }
}

void ReadParameterLine(TStringList& lines, TXmlElement e) {
    // Built in its place in the list, without a text per piece.
    std::string& line = lines.emplace_back(XmlAttribute(e, "name"));
    // The "=" is added even when the value is empty, so a parameter named "X" without a value is
    // stored as "X=".
    line += '=';
    line += XmlAttribute(e, "value");
}

// ---- Member tables, in the writer's order --------------------------------------------------------

using M = TCacheMethod;

// The row order is the order of the elements in the written file, so moving a row changes the
// output. The two SqlProc rows also depend on their order and on which of them has a Read
// function.
const TRows<M>& MethodRows() {
    static const TRows<M> rows{
        {"ClassMethod",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const M& m) {
             if (m.ClassMethod)
                 XmlAddTextElement(p, "ClassMethod", "1");
         },
         [](M& m, TXmlElement e, TXmlLog*) {
             // One element sets two fields; writing looks at ClassMethod alone. WebMethod further
             // down is handled the same way with its own pair.
             m.ClassMethod = m.ClassMethodItem = FlagOf(XmlElementText(e));
         }},
        {"CodeMode", TKind::Unless, &M::CodeMode, false, text::kDefaultCodeMode},
        {"Description", TKind::CData, &M::Description},
        {"Final", TKind::Flag, &M::Final},
        {"ReturnType", TKind::Text, &M::ReturnType},
        {"FormalSpec", TKind::Text, &M::FormalSpec},
        {"Implementation",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const M& m) {
             // The code with a CR LF after its last line, in one text kept for every method
             // so that no memory is asked for each time.
             thread_local std::string code;
             // assign keeps the capacity the buffer gained from earlier methods, and being
             // thread_local it needs no lock. Each call replaces the whole content, so nothing of
             // the previous method stays behind.
             code.assign(m.Code.Text());
             if (!m.Code.empty())
                 code += "\r\n";
             // In these two modes the body is written as a single line: it is trimmed, and the
             // line ends left inside are removed without putting a blank in their place. The lines
             // "x+" and "1" become "x+1". In the other modes the lines are written as they are,
             // with the closing line end.
             if (m.CodeMode == "expression" || m.CodeMode == "call")
                 XmlAddCDataElement(p, "Implementation", ReplaceAll(Trim(code), "\r\n", ""));
             else
                 XmlAddCDataElement(p, "Implementation", code);
         },
         [](M& m, TXmlElement e, TXmlLog*) { m.Code = XmlElementLines(e); }},
        {"Private", TKind::Flag, &M::Private},
        // The older dictionary's keyword; its element is written under the newer name.
        {"SqlProc",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const M& m) {
             // The row has no Read function, so a SqlProc element is read by the later SqlProc row
             // into SqlProcExt, while SQLProc is read into SqlProc. On writing, both fields
             // produce an element named SqlProc, each at the place of its own row.
             if (m.SqlProc)
                 XmlAddTextElement(p, "SqlProc", "1");
         },
         nullptr},
        {"SQLProc", TKind::Flag, &M::SqlProc, true},
        {"GenerateAfter", TKind::Text, &M::GenerateAfter},
        {"NotForProperty", TKind::Flag, &M::NotForProperty},
        {"NotInheritable", TKind::Flag, &M::NotInheritable},
        {"SqlName", TKind::Text, &M::SqlName},
        {"PlaceAfter", TKind::Text, &M::PlaceAfter},
        {"Language", TKind::Text, &M::Language},
        {"ProcedureBlock", TKind::Flag, &M::ProcedureBlock},
        {"Abstract", TKind::Flag, &M::Abstract},
        {"ClientName", TKind::Text, &M::ClientName},
        {"PublicList", TKind::Text, &M::PublicList},
        {"SqlProc", TKind::Flag, &M::SqlProcExt},
        {"WebMethod",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const M& m) {
             if (m.WebMethod)
                 XmlAddTextElement(p, "WebMethod", "1");
         },
         [](M& m, TXmlElement e, TXmlLog*) { m.WebMethod = m.WebMethodItem = FlagOf(XmlElementText(e)); }},
        {"SoapBindingStyle", TKind::Text, &M::SoapBindingStyle},
        {"SoapBodyUse", TKind::Text, &M::SoapBodyUse},
        {"ServerOnly", TKind::Flag, &M::ServerOnly},
        {"SoapNameSpace", TKind::Text, &M::SoapNameSpace},
        {"SequenceNumber", TKind::Integer, &M::SequenceNumber, true},
    };
    return rows;
}

using P = TCacheProperty;

// MultiDimensional has a second row with another spelling that is ReadOnly: files using either
// spelling fill the same field, and only the first spelling is written.
const TRows<P>& PropertyRows() {
    static const TRows<P> rows{
        {"Calculated", TKind::Flag, &P::Calculated},
        {"Cardinality", TKind::Text, &P::Cardinality},
        {"Collection",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const P& x) {
             // A kind for which CollectionWord gives no word leaves no element, so
             // ReadClassChildren sets ckNone before the rows are applied.
             const std::string_view word = CollectionWord(x.Collection);
             if (!word.empty())
                 XmlAddTextElement(p, "Collection", word);
         },
         [](P& x, TXmlElement e, TXmlLog*) {
             const std::string word = XmlElementText(e);
             // An empty element leaves the kind as it was; otherwise the present kind is handed to
             // the conversion along with the word.
             if (!word.empty())
                 x.Collection = CollectionKindOf(word, x.Collection);
         }},
        {"Description", TKind::CData, &P::Description},
        {"Final", TKind::Flag, &P::Final},
        {"InitialExpression", TKind::Text, &P::InitialExpression},
        {"Inverse", TKind::Text, &P::Inverse},
        {"MultiDimensional", TKind::Flag, &P::MultiDimensional},
        {"MultiDimansional", TKind::Flag, &P::MultiDimensional, true},
        {"NotInheritable", TKind::Flag, &P::NotInheritable},
        {"Parameter",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const P& x) { WriteParameterLines(p, x.Parameters); },
         [](P& x, TXmlElement e, TXmlLog*) { ReadParameterLine(x.Parameters, e); }},
        {"Private", TKind::Flag, &P::Private},
        {"Relationship", TKind::Flag, &P::Relationship},
        {"Required", TKind::Flag, &P::Required},
        {"SqlCollation", TKind::Text, &P::SqlCollation},
        {"SqlColumnNumber", TKind::Text, &P::SqlColumnNumber},
        {"SqlComputeCode", TKind::Text, &P::SqlComputeCode},
        {"SqlComputed", TKind::Flag, &P::SqlComputed},
        {"SqlComputeOnChange", TKind::Text, &P::SqlComputeOnChange},
        {"SqlFieldName", TKind::Text, &P::SqlFieldName},
        {"SqlListDelimiter", TKind::Text, &P::SqlListDelimiter},
        {"SqlListType", TKind::Upper, &P::SqlListType},
        {"Transient", TKind::Flag, &P::Transient},
        {"Type", TKind::Text, &P::Type},
        {"ClientName", TKind::Text, &P::ClientName},
        {"ReadOnly", TKind::Flag, &P::ReadOnly},
    };
    return rows;
}

using Q = TCacheQuery;

// SQLName is a second, ReadOnly name for SqlName. The parameter lines are written at the place of
// the Parameter row, one element for each line of the list.
const TRows<Q>& QueryRows() {
    static const TRows<Q> rows{
        {"Description", TKind::CData, &Q::Description},
        {"FormalSpec", TKind::Text, &Q::FormalSpec},
        {"Parameter",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const Q& x) { WriteParameterLines(p, x.Parameters); },
         [](Q& x, TXmlElement e, TXmlLog*) { ReadParameterLine(x.Parameters, e); }},
        {"SqlName", TKind::Text, &Q::SqlName},
        {"SQLName", TKind::Text, &Q::SqlName, true},
        {"SqlProc", TKind::Flag, &Q::SqlProc},
        {"SqlQuery", TKind::Text, &Q::SqlQuery},
        {"SqlView", TKind::Flag, &Q::SqlView},
        {"SqlViewName", TKind::Text, &Q::SqlViewName},
        {"Type", TKind::Text, &Q::Type},
        {"Final", TKind::Flag, &Q::Final},
        {"NotInheritable", TKind::Flag, &Q::NotInheritable},
        {"Private", TKind::Flag, &Q::Private},
        {"WebMethod", TKind::Flag, &Q::WebMethod},
    };
    return rows;
}

using A = TCacheParameter;

const TRows<A>& ParameterRows() {
    static const TRows<A> rows{
        {"Default", TKind::Text, &A::Default}, {"Description", TKind::CData, &A::Description},
        {"Final", TKind::Flag, &A::Final},     {"Constraint", TKind::Text, &A::Constraint},
        {"Flags", TKind::Text, &A::Flags},     {"Type", TKind::Text, &A::Type},
    };
    return rows;
}

using I = TCacheIndex;

const TRows<I>& IndexRows() {
    static const TRows<I> rows{
        {"Condition", TKind::Text, &I::Condition},
        {"Data", TKind::Text, &I::Data},
        {"Description", TKind::CData, &I::Description},
        {"Extent", TKind::Flag, &I::Extent},
        {"IdKey", TKind::Flag, &I::IdKey},
        {"PrimaryKey", TKind::Flag, &I::PrimaryKey},
        {"Properties", TKind::Text, &I::Properties},
        {"SqlName", TKind::Text, &I::SqlName},
        {"Type", TKind::Text, &I::Type},
        {"Unique", TKind::Flag, &I::Unique},
        {"SequenceNumber", TKind::Integer, &I::SequenceNumber, true},
    };
    return rows;
}

using T = TCacheTrigger;

// Event and Time are held in lower case in the model and in upper case in the file; the Lowered
// kind converts both ways, so the rest of the program can compare with lower case words. Final and
// SqlName are accepted from a file but not written.
const TRows<T>& TriggerRows() {
    static const TRows<T> rows{
        {"Code", TKind::Text, &T::Code},
        {"Description", TKind::CData, &T::Description},
        {"Event", TKind::Lowered, &T::Event},
        {"Order", TKind::Text, &T::Order},
        {"Time", TKind::Lowered, &T::Time},
        {"Final", TKind::Flag, &T::Final, true},
        {"SqlName", TKind::Text, &T::SqlName, true},
    };
    return rows;
}

using F = TForeignKey;

const TRows<F>& ForeignKeyRows() {
    static const TRows<F> rows{
        {"Description", TKind::CData, &F::Description},
        {"OnDelete", TKind::Text, &F::OnDelete},
        {"OnUpdate", TKind::Text, &F::OnUpdate},
        {"Properties", TKind::Text, &F::Properties},
        {"ReferencedClass", TKind::Text, &F::ReferencedClass},
        {"ReferencedKey", TKind::Text, &F::ReferencedKey},
        {"SqlName", TKind::Text, &F::SqlName},
    };
    return rows;
}

using J = TCacheProjection;

const TRows<J>& ProjectionRows() {
    static const TRows<J> rows{
        {"Description", TKind::CData, &J::Description},
        {"Type", TKind::Text, &J::Type},
        {"Parameter",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const J& x) { WriteParameterLines(p, x.Parameters); },
         [](J& x, TXmlElement e, TXmlLog*) { ReadParameterLine(x.Parameters, e); }},
        {"SequenceNumber", TKind::Integer, &J::SequenceNumber, true},
    };
    return rows;
}

using U = TCacheUDLTextDefinition;

// The two numbers have Custom rows because they are written whatever their value, zero included,
// and WriteRows has no form for a number. Type is a second name read into TextType, so if a file
// has both, the later element decides.
const TRows<U>& UDLTextRows() {
    static const TRows<U> rows{
        {"TextType",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const U& x) { XmlAddTextElement(p, "TextType", std::to_string(x.TextType)); },
         [](U& x, TXmlElement e, TXmlLog*) { x.TextType = IntegerOf(XmlElementText(e)); }},
        {"Type", TKind::Integer, &U::TextType, true},
        {"SequenceNumber",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const U& x) {
             XmlAddTextElement(p, "SequenceNumber", std::to_string(x.SequenceNumber));
         },
         [](U& x, TXmlElement e, TXmlLog*) { x.SequenceNumber = IntegerOf(XmlElementText(e)); }},
        {"Content",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const U& x) { XmlAddCDataElement(p, "Content", JoinLines(x.Content)); },
         [](U& x, TXmlElement e, TXmlLog*) { x.Content = XmlElementLines(e).ToList(); }},
    };
    return rows;
}

// ---- The class header ---------------------------------------------------------------------------

using H = TCacheClassHeader;

// Ties one ClassType word to the header flag it stands for.
struct TClassType {
    const char* Word;
    bool H::*Flag;
};
// One list serves both directions, so a word added here is written and read alike. The order is
// the order in which the elements are written when more than one flag is set.
constexpr TClassType kClassTypes[] = {
    {"serial", &H::Serial},
    {"persistent", &H::Persistent},
    {"datatype", &H::Datatype},
    {"view", &H::View},
};

const TRows<H>& HeaderRows() {
    static const TRows<H> rows{
        {"ClassType",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const H& h) {
             // The kind is spread over separate flags, so an element is written for each one set,
             // and none when the class has none of these kinds.
             for (const TClassType& t : kClassTypes)
                 if (h.*t.Flag)
                     XmlAddTextElement(p, "ClassType", t.Word);
         },
         [](H& h, TXmlElement e, TXmlLog* log) {
             // Each element stands for the whole kind: the last one wins.
             const std::string word = XmlElementText(e);
             // All flags are cleared before the word is looked up. After "serial" followed by
             // "view" only View is left, and an unknown word leaves every flag clear and is
             // reported.
             for (const TClassType& t : kClassTypes)
                 h.*t.Flag = false;
             for (const TClassType& t : kClassTypes)
                 if (word == t.Word) {
                     h.*t.Flag = true;
                     return;
                 }
             XmlReportUnknownTag(e, log);
         }},
        {"CompileAfter", TKind::Text, &H::CompileAfter},
        {"Description", TKind::CData, &H::Description},
        {"DdlAllowed", TKind::Flag, &H::DdlAllowed},
        {"Owner", TKind::Text, &H::Owner},
        {"Super", TKind::Text, &H::Super},
        {"Final", TKind::Flag, &H::Final},
        {"IncludeCode", TKind::Text, &H::IncludeCode},
        {"IncludeGenerator", TKind::Text, &H::IncludeGenerator},
        {"SqlCategory", TKind::Text, &H::SqlCategory},
        {"SqlRowIdName", TKind::Text, &H::SqlRowIdName},
        {"SqlRowIdPrivate", TKind::Flag, &H::SqlRowIdPrivate},
        {"Hidden", TKind::Flag, &H::Hidden},
        {"ClientDataType", TKind::Text, &H::ClientDataType},
        {"Language", TKind::Text, &H::Language},
        {"OdbcType", TKind::Text, &H::OdbcType},
        {"ProcedureBlock", TKind::Flag, &H::ProcedureBlock},
        {"SqlRoutinePrefix", TKind::Text, &H::SqlRoutinePrefix},
        {"ViewQuery", TKind::Trimmed, &H::ViewQuery},
        {"Abstract", TKind::Flag, &H::Abstract},
        {"Dynamic", TKind::Flag, &H::Dynamic},
        {"Import", TKind::Trimmed, &H::Import},
        {"SqlTableName", TKind::Trimmed, &H::SqlTableName},
        {"StorageStrategy", TKind::Trimmed, &H::StorageStrategy},
        {"Modified", TKind::Flag, &H::Modified},
        {"TimeChanged", TKind::Trimmed, &H::TimeChanged},
        {"TimeCreated", TKind::Text, &H::TimeCreated, true},
        {"SoapBodyUse", TKind::Unless, &H::SoapBodyUse, false, text::kDefaultSoapBodyUse},
        {"SoapBindingStyle", TKind::Unless, &H::SoapBindingStyle, false, text::kDefaultSoapBindingStyle},
    };
    return rows;
}

// Starts the element of one member with its name as an attribute, which is where ReadMember takes
// it from; the tables hold no row for the name.
template <typename R> TXmlParent MemberElement(TXmlParent cls, const char* kind, const R& member) {
    TXmlParent e = XmlAddChildElement(cls, kind);
    XmlSetAttribute(e, "name", member.Name);
    return e;
}

template <typename R>
void WriteMembers(TXmlParent cls, const char* kind, const TOwnedList<R>& list, const TRows<R>& rows) {
    // A member gets its element even when no row has anything to write, so its name is kept.
    for (const auto& member : list) {
        TXmlParent e = MemberElement(cls, kind, member);
        WriteRows(e, member, rows);
        XmlAddClosingLine(e);
    }
}

// ---- Storages -----------------------------------------------------------------------------------

// Each item of a collection as an element named after it, its fields through the rows.
template <typename R, typename L>
void WriteItems(TXmlParent parent, const char* kind, const L& list, const TRows<R>& rows,
                bool closingLine = false) {
    // The name goes into an attribute before the rows are written. Count is asked on each turn, so
    // the list must not change meanwhile; the writers only get it as const.
    for (int i = 0; i < list.Count(); ++i) {
        const R& item = list.GetItem(i);
        TXmlParent e = XmlAddChildElement(parent, kind);
        XmlSetAttribute(e, "name", item.Name);
        WriteRows(e, item, rows);
        if (closingLine)
            XmlAddClosingLine(e);
    }
}

// The tables below run in the writer's order; what the writer leaves out is read only.

using S = TStorageDefinition;

// The keywords both storage forms begin with.
const TRows<S>& StorageRows() {
    // The ReadOnly rows are still in the table so that ReadStorage can fill their fields through
    // the same lookup.
    static const TRows<S> rows{
        {"Type", TKind::Text, &S::Type},
        {"DataLocation", TKind::Text, &S::DataLocation},
        {"IndexLocation", TKind::Text, &S::IndexLocation},
        {"IdLocation", TKind::Text, &S::IdLocation},
        {"DefaultData", TKind::Text, &S::DefaultData},
        {"Description", TKind::CData, &S::Description},
        {"State", TKind::Text, &S::State},
        {"StreamLocation", TKind::Text, &S::StreamLocation, true},
        {"SqlRowIdProperty", TKind::Text, &S::SqlRowIdProperty, true},
        // Written in the SQL form only, after the binding's keywords.
        {"SqlChildSub", TKind::Text, &S::SqlChildSub, true},
        {"Final", TKind::Flag, &S::Final, true},
        {"SequenceNumber", TKind::Integer, &S::SequenceNumber, true},
    };
    return rows;
}

using B = TSQLDefinition;

// None of these names occurs in StorageRows. ReadStorage relies on that: it asks this table first,
// and a shared name would never reach the storage's own field.
const TRows<B>& BindingRows() {
    static const TRows<B> rows{
        {"IdExpression", TKind::Text, &B::IdExpression},
        {"SqlRowIdName", TKind::Text, &B::RowIdName},
        {"SqlTableNumber", TKind::Text, &B::TableNumber},
    };
    return rows;
}

using RS = TSQLMapRowIdSpecDefinition;
const TRows<RS>& RowIdRows() {
    static const TRows<RS> rows{
        {"Expression", TKind::Text, &RS::Expression},
        {"Field", TKind::Text, &RS::Field},
    };
    return rows;
}
// Kept by the dictionary for its own bookkeeping; the file's values are not the model's.
bool SkippedRowIdTag(const TXmlElement& e) {
    return XmlIsNamed(e, "ClassName") || XmlIsNamed(e, "MapName") || XmlIsNamed(e, "StorageName");
}

using DD = TSQLMapDataDefinition;
const TRows<DD>& MapDataRows() {
    static const TRows<DD> rows{
        {"Delimiter", TKind::Text, &DD::Delimiter},
        {"Node", TKind::Text, &DD::Node},
        {"Piece", TKind::Text, &DD::Piece},
        {"RetrievalCode", TKind::Text, &DD::RetrievalCode},
    };
    return rows;
}

using IC = TSQLMapInvalidCondition;
const TRows<IC>& InvalidConditionRows() {
    static const TRows<IC> rows{
        {"Expression", TKind::Text, &IC::Expression},
    };
    return rows;
}

using AV = TSQLMapSubAccessvar;
const TRows<AV>& AccessvarRows() {
    static const TRows<AV> rows{
        {"Code", TKind::Text, &AV::Code},
        {"Variable", TKind::Text, &AV::Variable},
    };
    return rows;
}

using SS = TSQLMapSubscriptDefinition;
// The nested collections stand as Custom rows between the plain ones so that their elements keep
// their place, for example Invalidcondition between Expression and LoopInitValue. They have no
// Read function because ReadSubscript handles these elements itself before it asks the rows.
const TRows<SS>& SubscriptRows() {
    static const TRows<SS> rows{
        // Written, but not read back.
        {"AccessType",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const SS& s) {
             if (!s.AccessType.empty())
                 XmlAddTextElement(p, "AccessType", s.AccessType);
         },
         nullptr},
        {"Delimiter", TKind::Text, &SS::Delimiter},
        {"Expression", TKind::Text, &SS::Expression},
        {"Invalidcondition",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const SS& s) {
             WriteItems(p, "Invalidcondition", s.InvalidConditions, InvalidConditionRows());
         },
         nullptr},
        {"LoopInitValue", TKind::Text, &SS::LoopInitValue},
        {"NextCode", TKind::Text, &SS::NextCode},
        {"StartValue", TKind::Text, &SS::StartValue},
        {"StopExpression", TKind::Text, &SS::StopExpression},
        {"StopValue", TKind::Text, &SS::StopValue},
        {"Accessvar",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const SS& s) { WriteItems(p, "Accessvar", s.AccessVars, AccessvarRows()); },
         nullptr},
        {"DataAccess", TKind::Text, &SS::DataAccess, true},
        {"NullMarker", TKind::Text, &SS::NullMarker, true},
    };
    return rows;
}

using MD = TSQLMapDefinition;

// RowIdSpec, Data and Subscript are written here but read by ReadSqlMap, since each element adds
// an item to a list and has a level of its own below it.
const TRows<MD>& MapRows() {
    static const TRows<MD> rows{
        {"Type", TKind::Text, &MD::Type},
        {"Global", TKind::Text, &MD::Global},
        {"PopulationPct", TKind::Text, &MD::PopulationPct},
        {"PopulationType", TKind::Text, &MD::PopulationType},
        {"Structure", TKind::Text, &MD::Structure},
        {"RowIdSpec",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const MD& m) { WriteItems(p, "RowIdSpec", m.RowIdSpecs, RowIdRows()); },
         nullptr},
        {"Data",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const MD& m) { WriteItems(p, "Data", m.Data, MapDataRows()); },
         nullptr},
        {"Subscript",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const MD& m) { WriteItems(p, "Subscript", m.Subscripts, SubscriptRows()); },
         nullptr},
        {"Condition", TKind::Text, &MD::Condition, true},
        {"ConditionFields", TKind::Text, &MD::ConditionFields, true},
        {"RowReference", TKind::Text, &MD::RowReference, true},
        {"ConditionalWithHostVars", TKind::Flag, &MD::ConditionalWithHostVars, true},
    };
    return rows;
}

using SV = TStorageDataValueDefinition;
const TRows<SV>& DataValueRows() {
    static const TRows<SV> rows{
        {"Value", TKind::Text, &SV::Value},
    };
    return rows;
}

using SD = TStorageDataDefinition;
// The Type field travels as StorageDataType. The Value row only writes; ReadStorage takes Value
// elements apart before it asks this table.
const TRows<SD>& StorageDataRows() {
    static const TRows<SD> rows{
        {"Structure", TKind::Text, &SD::Structure},
        {"Attribute", TKind::Text, &SD::Attribute},
        {"Subscript", TKind::Text, &SD::Subscript},
        {"Location", TKind::Text, &SD::Location},
        {"StorageDataType", TKind::Text, &SD::Type},
        // A value without text is not written.
        {"Value",
         TKind::Custom,
         {},
         false,
         nullptr,
         [](TXmlParent p, const SD& d) {
             for (int k = 0; k < d.Values.Count(); ++k) {
                 const SV& v = d.Values.GetItem(k);
                 // Tested before the element is made, so an empty value leaves neither the outer
                 // element nor its name.
                 if (v.Value.empty())
                     continue;
                 TXmlParent e = XmlAddChildElement(p, "Value");
                 XmlSetAttribute(e, "name", v.Name);
                 // The row writes an inner element with the same name as the outer one, giving a
                 // named Value that contains a plain Value with the text. ReadStorage expects this
                 // double level.
                 WriteRows(e, v, DataValueRows());
                 XmlAddClosingLine(e);
             }
         },
         nullptr},
    };
    return rows;
}

using SI = TStorageIndexDefinition;
const TRows<SI>& StorageIndexRows() {
    static const TRows<SI> rows{
        {"Location", TKind::Text, &SI::Location},
    };
    return rows;
}

// The form for storages described by data and index definitions. The storage's own keywords come
// first, then the Data elements with a closing line each, then the Index elements without one.
void WriteDefaultStorage(TXmlParent s, const S& st) {
    WriteRows(s, st, StorageRows());
    WriteItems(s, "Data", st.DataDefinitions, StorageDataRows(), true);
    WriteItems(s, "Index", st.IndexDefinitions, StorageIndexRows());
}

void WriteSqlStorage(TXmlParent s, const S& st, const B& sql) {
    WriteRows(s, st, StorageRows());
    WriteRows(s, sql, BindingRows());
    // Written by hand because its place is after the binding's keywords, while its row in
    // StorageRows would put it before them. That row is ReadOnly so that the keyword is not
    // written twice.
    if (!st.SqlChildSub.empty())
        XmlAddTextElement(s, "SqlChildSub", st.SqlChildSub);
    WriteItems(s, "SQLMap", sql.Maps, MapRows());
}

void WriteStorages(TXmlParent cls, const TCacheClass& c, int major) {
    // The three known types are put through the same normalization as the type of each storage
    // below, for the same server version, so that the comparison is between names of one form.
    const std::string plain = NormalizeClassName("%Library.CacheStorage", major);
    const std::string serial = NormalizeClassName("%Library.CacheSerialState", major);
    const std::string sqlType = NormalizeClassName("%Library.CacheSQLStorage", major);
    for (int i = 0; i < c.Storages.Count(); ++i) {
        const TStorageDefinition& st = c.Storages.GetItem(i);
        const std::string type = NormalizeClassName(st.Type, major);
        const TSQLDefinition* sql = st.GetSQLBinding();
        // GetSQLBinding may give null, so hasMaps carries the null check as well; that is what
        // makes it right to dereference sql further down.
        const bool hasMaps = sql && sql->Maps.Count() > 0;
        // A storage of a type other than these three gets no element.
        if (type != plain && type != serial && type != sqlType)
            continue;
        TXmlParent s = XmlAddChildElement(cls, "Storage");
        XmlSetAttribute(s, "name", st.Name);
        // Both conditions are needed for the SQL form. A storage of the SQL type that has no maps
        // is written in the default form, and so is a storage of one of the other two types even
        // if it has a binding with maps.
        if (type == sqlType && hasMaps)
            WriteSqlStorage(s, st, *sql);
        else
            WriteDefaultStorage(s, st);
        XmlAddClosingLine(s);
        XmlAddLineFeed(cls);
    }
}

// Fills one subscript from its element. The two nested lists are taken by name first, as their
// rows in SubscriptRows cannot read; all other elements go through the rows, and what is left over
// is reported.
void ReadSubscript(TSQLMapSubscriptDefinition& sub, TXmlElement e, TXmlLog* log) {
    for (TXmlElement c = e.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const std::string_view name = c.name();
        if (name == "Accessvar") {
            TSQLMapSubAccessvar& av = sub.AccessVars.Add();
            av.Name = XmlAttribute(c, "name");
            ReadChildren<AV>(av, c, AccessvarRows(), log, true);
        } else if (name == "Invalidcondition") {
            TSQLMapInvalidCondition& ic = sub.InvalidConditions.Add();
            ic.Name = XmlAttribute(c, "name");
            // Only the first child element counts: it is taken when it is named Expression, and
            // anything else in the condition is passed over without a report.
            const TXmlElement first = XmlFirstChildElement(c);
            if (first && XmlIsNamed(first, "Expression"))
                ic.Expression = XmlElementText(first);
        } else if (!ReadRow<SS>(sub, c, SubscriptRows(), log)) {
            XmlReportUnknownTag(c, log);
        }
    }
}

// Fills one map from its element. Each RowIdSpec, Data or Subscript element adds one item, so the
// lists keep the order of the file; repeated elements add further items and do not replace earlier
// ones.
void ReadSqlMap(TSQLMapDefinition& map, TXmlElement e, TXmlLog* log) {
    for (TXmlElement c = e.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const std::string_view name = c.name();
        if (name == "RowIdSpec") {
            TSQLMapRowIdSpecDefinition& r = map.RowIdSpecs.Add();
            r.Name = XmlAttribute(c, "name");
            // The rows are asked first, and only what they refuse is checked against the tags to
            // skip, so those are dropped without a report while other strange tags still show up.
            for (TXmlElement k = c.first_child(); k; k = k.next_sibling())
                if (k.type() == pugi::node_element && !ReadRow<RS>(r, k, RowIdRows(), log) &&
                    !SkippedRowIdTag(k))
                    XmlReportUnknownTag(k, log);
        } else if (name == "Data") {
            TSQLMapDataDefinition& d = map.Data.Add();
            d.Name = XmlAttribute(c, "name");
            ReadChildren<DD>(d, c, MapDataRows(), log);
        } else if (name == "Subscript") {
            TSQLMapSubscriptDefinition& sub = map.Subscripts.Add();
            sub.Name = XmlAttribute(c, "name");
            ReadSubscript(sub, c, log);
        } else if (!ReadRow<MD>(map, c, MapRows(), log)) {
            XmlReportUnknownTag(c, log);
        }
    }
}

void ReadStorage(TCacheClass& cls, TXmlElement e, TXmlLog* log) {
    TStorageDefinition& st = cls.AddStorage(XmlAttribute(e, "name"));
    // Takes the class name from cls, so the name must be set before the children are read, as
    // XmlImportClass does.
    st.ClassName = cls.Name;
    for (TXmlElement c = e.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        // Named once: the branches compare lengths before bytes.
        const std::string_view name = c.name();
        if (name == "Index") {
            TStorageIndexDefinition& x = st.IndexDefinitions.Add();
            x.Name = XmlAttribute(c, "name");
            ReadChildren<SI>(x, c, StorageIndexRows(), log);
        } else if (name == "Data") {
            TStorageDataDefinition& d = st.DataDefinitions.Add();
            d.Name = XmlAttribute(c, "name");
            for (TXmlElement k = c.first_child(); k; k = k.next_sibling()) {
                if (k.type() != pugi::node_element)
                    continue;
                // The outer Value carries the name and its first child element, also named Value,
                // the text. If that first child is missing or has another name, the item is still
                // added, with the text it was created with.
                if (std::string_view(k.name()) == "Value") {
                    TStorageDataValueDefinition& v = d.Values.Add();
                    v.Name = XmlAttribute(k, "name");
                    const TXmlElement first = XmlFirstChildElement(k);
                    if (first && XmlIsNamed(first, "Value"))
                        v.Value = XmlElementText(first);
                } else if (!ReadRow<SD>(d, k, StorageDataRows(), log)) {
                    XmlReportUnknownTag(k, log);
                }
            }
        } else if (name == "SQLMap") {
            TSQLMapDefinition& map = st.AddSQLMap();
            map.Name = XmlAttribute(c, "name");
            // The map has its name before its content is read; unknown tags inside it are reported
            // by ReadSqlMap itself.
            ReadSqlMap(map, c, log);
        } else if (HasRow(BindingRows(), c)) {
            // The binding is asked for only once a binding keyword has turned up, which is why
            // HasRow is tested first: a storage without such keywords does not get a binding
            // through this branch.
            ReadRow<B>(st.EnsureSQLBinding(), c, BindingRows(), log);
        } else if (!ReadRow<S>(st, c, StorageRows(), log)) {
            XmlReportUnknownTag(c, log);
        }
    }
}

// A comment holding a report kept with the class: its name between the braces of the first
// line, its bytes as hex lines between the first backslash and the next "/".
void ReadReportResource(TCacheClass& cls, const std::string& comment) {
    // Ordinary comments are common in XML, so one whose first line does not match the mask is left
    // alone and changes nothing in the class.
    const std::vector<std::string> lines = SplitLines(comment);
    if (lines.empty() || !MatchesMask(lines.front(), text::kXmlReportResourceMask, true))
        return;
    const std::string& first = lines.front();
    const std::size_t open = first.find('{');
    const std::size_t close = first.find('}');
    std::string name;
    // The first brace of each sort is used. For "a{Main}b" open is 1 and close is 6, so 4 letters
    // from position 2 give "Main". With a brace missing, or the closing one standing first, the
    // name stays empty.
    if (open != std::string::npos && close != std::string::npos && close > open)
        name = first.substr(open + 1, close - open - 1);
    const std::string whole = JoinLines(lines);
    std::string hex;
    const std::size_t slash = whole.find('\\');
    if (slash != std::string::npos) {
        hex = whole.substr(slash + 1);
        // The search for "/" begins after the backslash, so slashes earlier in the comment do no
        // harm. In "x\4142/y" the text after the backslash is "4142/y", end is 4, and "4142"
        // remains. Without a closing "/" the hex text is dropped as a whole.
        const std::size_t end = hex.find('/');
        if (end != std::string::npos)
            hex.resize(end);
        else
            hex.clear();
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    HexLinesToStream(buffer, SplitLines(hex));
    buffer.close();
    // The size is passed along with the pointer, since the decoded bytes may contain zeros and
    // must not be cut at the first one. The item is added even when the name or the bytes came out
    // empty.
    cls.AddStreamItem(name, std::string_view(data.constData(), static_cast<std::size_t>(data.size())), 0, 0);
    cls.HasDesign = true;
}

// Creates a member through add and then applies its child elements. The name comes first because
// add needs it, and add may set starting values, which the elements then override.
template <typename R, typename Add>
void ReadMember(TXmlElement e, const TRows<R>& rows, TXmlLog* log, Add&& add, bool quiet = false) {
    R& member = add(XmlAttribute(e, "name"));
    ReadChildren<R>(member, e, rows, log, quiet);
}

void ReadClassChildren(TCacheClass& cls, TXmlElement element, TXmlLog* log) {
    for (TXmlElement c = element.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_comment) {
            // Comments are looked at only directly below the class element, and the text is
            // converted before the mask is compared.
            ReadReportResource(cls, XmlToAnsi(c.value()));
            continue;
        }
        if (c.type() != pugi::node_element)
            continue;
        const std::string_view name = c.name();
        if (name == "Method")
            ReadMember<M>(c, MethodRows(), log, [&](const std::string& n) -> M& {
                // The starting values undo whatever AddMethod gives: the writer leaves out the
                // default CodeMode and an unset ProcedureBlock, so a missing element has to mean
                // exactly these values. The return type M& is spelled out because a deduced one
                // would be a copy, which ReadMember's reference could not bind to.
                M& m = cls.AddMethod(n);
                m.CodeMode = text::kDefaultCodeMode;
                m.ProcedureBlock = false;
                return m;
            });
        else if (name == "Property")
            ReadMember<P>(c, PropertyRows(), log, [&](const std::string& n) -> P& {
                P& p = cls.AddProperty(n);
                // No Collection element is written for a property without a collection, so the
                // kind must be ckNone unless an element says otherwise.
                p.Collection = ckNone;
                return p;
            });
        else if (name == "Query")
            ReadMember<Q>(c, QueryRows(), log, [&](const std::string& n) -> Q& { return cls.AddQuery(n); });
        else if (name == "Parameter")
            ReadMember<A>(c, ParameterRows(), log,
                          [&](const std::string& n) -> A& { return cls.AddParameter(n); });
        else if (name == "Index")
            ReadMember<I>(c, IndexRows(), log, [&](const std::string& n) -> I& { return cls.AddIndex(n); });
        else if (name == "Trigger")
            ReadMember<T>(c, TriggerRows(), log,
                          [&](const std::string& n) -> T& { return cls.AddTrigger(n); });
        else if (name == "ForeignKey")
            ReadMember<F>(c, ForeignKeyRows(), log,
                          [&](const std::string& n) -> F& { return cls.AddForeignKey(n); });
        else if (name == "Projection")
            ReadMember<J>(
                c, ProjectionRows(), log,
                [&](const std::string& n) -> J& {
                    J& j = cls.AddProjection(n);
                    // The projection holds the name of its class itself, so this too relies on the
                    // class name having been set already. Unknown tags in a projection are not
                    // reported, because quiet is passed as true.
                    j.ClassName = cls.Name;
                    return j;
                },
                true);
        else if (name == "UDLText") {
            // The text is filled while still held by the local pointer and handed to the class
            // only when complete, so an exception during reading frees it and leaves no half-read
            // entry in UDLTexts.
            std::unique_ptr<U> u = cls.NewUDLText(XmlAttribute(c, "name"));
            ReadChildren<U>(*u, c, UDLTextRows(), log, true);
            cls.UDLTexts.Append(std::move(u));
        } else if (name == "Storage")
            ReadStorage(cls, c, log);
        else if (!ReadRow<H>(cls, c, HeaderRows(), log))
            XmlReportUnknownTag(c, log);
    }
}

} // namespace

// Reads one class element into cls. The work runs inside XmlGuarded, which also receives
// errorText. An exception part of the way through leaves in cls what had been read up to then,
// with FullyLoaded not set by this function.
bool XmlImportClass(TXmlElement element, TCacheClass& cls, TXmlLog* log, std::string* errorText) {
    return XmlGuarded(errorText, [&] {
        const std::string name = XmlAttribute(element, "name");
        // Raised before cls is touched, so an element without a name leaves the model as it was.
        if (name.empty())
            throw ETarvelUserError(text::kXmlNoClassName);
        // Has to come before the children, since storages and projections copy cls.Name while they
        // are read.
        cls.SetClassName(name);
        ReadClassChildren(cls, element, log);
        // Runs after the children because it works from the methods, which are only complete once
        // the whole element has been read.
        cls.LoadDesignFromMethods();
        // The file holds the whole class: a save removes what the server has beyond it.
        cls.FullyLoaded = true;
    });
}

// Fills the element out, which the caller has already made, with the whole class. The result is
// always true; a failure can only leave this function as an exception.
bool XmlExportClass(TXmlParent out, TCacheClass& cls) {
    // A version of -1 is treated as 5. The number is used only for normalizing the type names of
    // the storages.
    const int major = cls.ServerVersion == -1 ? 5 : cls.ServerVersion;
    XmlSetAttribute(out, "name", cls.Name);
    // The type argument has to be given: item would be deduced as TCacheClass and the rows as
    // TCacheClassHeader, and the two would conflict.
    WriteRows<H>(out, cls, HeaderRows());
    WriteMembers(out, "Query", cls.Queries, QueryRows());
    WriteMembers(out, "Parameter", cls.Parameters, ParameterRows());
    WriteMembers(out, "Index", cls.Indices, IndexRows());
    WriteMembers(out, "Trigger", cls.Triggers, TriggerRows());
    WriteMembers(out, "ForeignKey", cls.ForeignKeys, ForeignKeyRows());
    WriteMembers(out, "Method", cls.Methods, MethodRows());
    WriteMembers(out, "Property", cls.Properties, PropertyRows());
    // Storages do not go through WriteMembers, because their type decides both whether they are
    // written and in which form.
    WriteStorages(out, cls, major);
    WriteMembers(out, "Projection", cls.Projections, ProjectionRows());
    WriteMembers(out, "UDLText", cls.UDLTexts, UDLTextRows());
    return true;
}

} // namespace fenrik
