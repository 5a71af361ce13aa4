/*
 * Holds the built-in functions and variables as tables and turns them into a dictionary for
 * completion lists and argument hints. The constructors feed the table rows through the two add
 * methods into one list of entries, with names folded to lower case. Argument lookup searches
 * those entries directly, while the display and insert lists are built from them together, at the
 * first request for either. Entries therefore have to be added before that first request to show
 * up in the lists. Where names clash, the order of the entries decides which one a lookup finds.
 */
#include "codeeditor/FuncDictionary.h"

#include "codeeditor/Strings.h"
#include "codeeditor/TextFormat.h"
#include "platform/CodePage.h"

namespace fenrik {

namespace {

// Only the Latin capitals are folded, as the stored names are compared with folded input.
QString LowerLatin(QString s) {
    // The string was passed by value, so folding it in place leaves the caller's text as it was.
    // Letters beyond A to Z, accented ones included, keep their case.
    for (QChar& c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return s;
}

// The counterpart for lookups, with the same limit to Latin letters: both sides of a comparison
// have to go through it to match.
QString UpperLatin(QString s) {
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return s;
}

// One function of the table, made of plain literals that are turned into strings when a dictionary
// is constructed.
struct TFuncRow {
    const char* Name;
    const char* ShortName; // nullptr: the same as the name
    // Arguments are separated by commas, with optional ones in braces; ShortTemplate relies on the
    // first brace to find where the optional part starts.
    const char* Args;
};

// Row order matters, because a lookup takes the first row whose name or short name fits: "$ZP" is
// the short name of both $ZPOSITION and $ZPREVIOUS and gives the arguments of the former. Some
// short forms, such as $LB, also have a row of their own and so appear as separate items in the
// list; their arguments should be kept equal to those of the long form. Neighbouring literals
// without a comma between them join into one argument text.
const TFuncRow kCacheFunctions[] = {
    {"$ASCII", "$A", "expression,{position}"},
    {"$BIT", nullptr, "bitstring,position,{bitvalue}"},
    {"$BITCOUNT", nullptr, "bitstring,{bitvalue}"},
    {"$BITFIND", nullptr, "bitstring,bitvalue,{position}"},
    {"$BITLOGIC", nullptr, "string_expression"},
    {"$CASE", nullptr, "expression,case:value,{case:value},{...},{default}"},
    {"$CHAR", "$C", "expression,{...}"},
    {"$DATA", "$D", "variable,{target}"},
    {"$EXTRACT", "$E", "expression,{from},{to}"},
    {"$FIND", "$F", "string,substring,{position}"},
    {"$FNUMBER", "$FN", "inumber,format,{decimal}"},
    {"$GET", "$G", "variable,{default}"},
    {"$INCREMENT", "$I", "variable,{num}"},
    {"$INUMBER", "$IN", "fnumber,format,{erropt}"},
    {"$JUSTIFY", "$J", "expression,width,{decimal}"},
    {"$LENGTH", "$L", "expression,{delimiter}"},
    {"$LIST", "$LI", "list,{position},{end}"},
    {"$LISTBUILD", "$LB", "element,{...}"},
    {"$LB", nullptr, "element,{...}"},
    {"$LISTDATA", "$LD", "list,{position}"},
    {"$LD", nullptr, "list,{position}"},
    {"$LISTFIND", "$LF", "list,value,{startafter}"},
    {"$LF", nullptr, "list,value,{startafter}"},
    {"$LISTGET", "$LG", "list,{position},{default}"},
    {"$LG", nullptr, "list,{position},{default}"},
    {"$LISTLENGTH", "$LL", "list"},
    {"$NAME", "$NA", "variable,{integer}"},
    {"$NEXT", "$N", "variable"},
    {"$NUMBER", "$NUM", "number,{format},{min},{max}"},
    {"$ORDER", "$O", "variable,{direction},{target}"},
    {"$PIECE", "$P", "plist,delimiter,{from},{to}"},
    {"$QLENGTH", "$QL", "namevalue"},
    {"$QSUBSCRIPT", "$QS", "namevalue,intexpr"},
    {"$QUERY", "$Q", "reference,[{-1}],{target}"},
    {"$RANDOM", "$R", "range"},
    {"$REVERSE", "$RE", "string"},
    {"$SELECT", "$S", "expression:value,{...}"},
    {"$STACK", "$ST", "context_level,{code_string}"},
    {"$TEXT", "$T", "location"},
    {"$TRANSLATE", "$TR", "string,identifier,{associator}"},
    {"$VIEW", "$VI", "offset,{mode},{length}"},
    {"$ZABS", nullptr, "n"},
    {"$ZARCCOS", nullptr, "n"},
    {"$ZARCSIN", nullptr, "n"},
    {"$ZARCTAN", nullptr, "n"},
    {"$ZBITAND", nullptr, "bitstring1,bitstring2"},
    {"$ZBITCOUNT", nullptr, "bitstring"},
    {"$ZBITFIND", nullptr, "bitstring,truthval,{position}"},
    {"$ZBITGET", nullptr, "bitstring,position"},
    {"$ZBITLEN", nullptr, "bitstring"},
    {"$ZBITNOT", nullptr, "bitstring"},
    {"$ZBITOR", nullptr, "bitstring1,bitstring2"},
    {"$ZBITSET", nullptr, "bitstring,position,truthval"},
    {"$ZBITSTR", nullptr, "size,{truthval}"},
    {"$ZBITXOR", nullptr, "bitstring1,bitstring2"},
    {"$ZBOOLEAN", nullptr, "arg1,arg2,bit_op"},
    {"$ZCONVERT", nullptr, "string,mode,{trans}"},
    {"$ZCVT", nullptr, "string,mode,{trans}"},
    {"$ZCOS", nullptr, "n"},
    {"$ZCOT", nullptr, "n"},
    {"$ZCRC", nullptr, "string,mode,{expression}"},
    {"$ZCSC", nullptr, "n"},
    {"$ZCYC", "$ZC", "string"},
    {"$ZDATE", "$ZD",
     "Hdate,{dformat},{monthlist},{yearopt},{startwin},{endwin},{mindate},{maxdate},{erropt}"},
    {"$ZDATEH", nullptr,
     "date,{dformat},{monthlist},{yearopt},{startwin},{endwin},{mindate},{maxdate},{erropt}"},
    {"$ZDH", nullptr,
     "date,{dformat},{monthlist},{yearopt},{startwin},{endwin},{mindate},{maxdate},{erropt}"},
    {"$ZDATETIME", nullptr,
     "Hdatetime,{dformat},{tformat},{precision},{monthlist},{yearopt},{startwin},{endwin},{mindate},{maxdate}"
     ","
     "{erropt}"},
    {"$ZDT", nullptr,
     "Hdatetime,{dformat},{tformat},{precision},{monthlist},{yearopt},{startwin},{endwin},{mindate},{maxdate}"
     ","
     "{erropt}"},
    {"$ZDATETIMEH", nullptr,
     "datetime,{dformat},{tformat},{monthlist},{yearopt},{startwin},{endwin},{mindate},{maxdate},{erropt}"},
    {"$ZDTH", nullptr,
     "datetime,{dformat},{tformat},{monthlist},{yearopt},{startwin},{endwin},{mindate},{maxdate},{erropt}"},
    {"$ZEXP", nullptr, "n"},
    {"$ZF", nullptr, "\"function_name\",{args}"},
    {"$ZHEX", "$ZH", "arg"},
    {"$ZINCREMENT", "$ZINCR", "variable,{num}"},
    {"$ZISWIDE", "$ZIS", "\"char\""},
    {"$ZLASCII", "$ZLA", "string,{position}"},
    {"$ZLCHAR", "$ZLC", "n"},
    {"$ZLN", nullptr, "n"},
    {"$ZLOG", nullptr, "n"},
    {"$ZNAME", nullptr, "string"},
    {"$ZNEXT", nullptr, "global-reference"},
    {"$ZORDER", nullptr, "variable"},
    {"$ZPOSITION", "$ZP", "expression,field,{pitch}"},
    {"$ZPOWER", nullptr, "num,n"},
    {"$ZPREVIOUS", "$ZP", "variable"},
    {"$ZSEARCH", "$ZSE", "target"},
    {"$ZSEC", nullptr, "n"},
    {"$ZSEEK", nullptr, "offset,{mode}"},
    {"$ZSIN", nullptr, "n"},
    {"$ZSORT", nullptr, "variable,{direction}"},
    {"$ZSQR", nullptr, "n"},
    {"$ZSTRIP", nullptr, "string,action,{removechar},{keepchar}"},
    {"$ZTAN", nullptr, "n"},
    {"$ZTIME", "$ZT", "Htime,{format},{precision},{erropt}"},
    {"$ZTIMEH", nullptr, "time,{format},{erropt}"},
    {"$ZTH", nullptr, "time,{format},{erropt}"},
    {"$ZU", nullptr, "index,{params}"},
    {"$ZWCHAR", "$ZWC", "n"},
    {"$ZWASCII", "$ZWA", "string,{position}"},
    {"$ZWIDTH", "$ZW", "expression,{pitch}"},
    {"$ZWPACK", "$ZWP", "\"string\""},
    {"$ZWBPACK", "$ZWBP", "\"string\""},
    {"$ZWUNPACK", "$ZWUNP", "\"string\""},
    {"$ZWBUNPACK", "$ZWBUNP", "\"string\""},
    {"$ZZDEC", nullptr, "hex-string"},
    {"$ZZENKAKU", "$ZZ", "expression,{flag1},{flag2}"},
    {"$ZZHEX", nullptr, "expression"},
};

// A variable has no arguments, so its row needs just the two names.
struct TVarRow {
    const char* Name;
    const char* ShortName; // nullptr: the same as the name
};

// Several names here also occur among the functions, for example $STACK, $ZORDER and the short
// name $P. The constructor adds the functions first, so a lookup of such a name gives the
// function's arguments.
const TVarRow kCacheVariables[] = {
    {"$DEVICE", nullptr},     {"$ECODE", "$EC"},      {"$ESTACK", "$ES"},
    {"$ETRAP", "$ET"},        {"$HOROLOG", "$H"},     {"$IO", "$I"},
    {"$JOB", "$J"},           {"$KEY", "$K"},         {"$PRINCIPAL", "$P"},
    {"$QUIT", "$Q"},          {"$STACK", "$ST"},      {"$STORAGE", "$S"},
    {"$TEST", "$T"},          {"$TLEVEL", "$TL"},     {"$X", nullptr},
    {"$Y", nullptr},          {"$ZA", nullptr},       {"$ZB", nullptr},
    {"$ZCHILD", "$ZC"},       {"$ZEOF", nullptr},     {"$ZERR", nullptr},
    {"$ZHOROLOG", "$ZH"},     {"$ZIO", "$ZI"},        {"$ZJOB", nullptr},
    {"$ZMODE", nullptr},      {"$ZN", nullptr},       {"$ZNSPACE", nullptr},
    {"$ZORDER", "$ZO"},       {"$ZPARENT", "$ZP"},    {"$ZPI", nullptr},
    {"$ZPOS", nullptr},       {"$ZREFERENCE", "$ZR"}, {"$ZSTORAGE", "$ZS"},
    {"$ZTIMESTAMP", nullptr}, {"$ZTS", nullptr},      {"$ZTRAP", "$ZT"},
    {"$ZVERSION", "$ZV"},
};

// This table has no column for short names; its constructor passes an empty one.
struct TBasicRow {
    const char* Name;
    const char* Args;
};

// An empty argument text marks a function without arguments, such as Now. A name may have two rows
// for two argument forms, as WeekdayName does: both become list items, and a lookup returns the
// first, "weekday,{firstdayofweek}".
const TBasicRow kBasicFunctions[] = {
    {"Abs", "number"},
    {"Asc", "string"},
    {"Atn", "number"},
    {"Chr", "charcode"},
    {"Cos", "number"},
    {"Date", ""},
    {"DateAdd", "interval,number,date"},
    {"DateConvert", "date"},
    {"DateDiff", "interval,date1,date2,{firstdayofweek},{firstweekofyear}"},
    {"DatePart", "interval,date,{firstdayofweek},{firstweekofyear}"},
    {"DateSerial", "year,month,day"},
    {"DateTimeConvert", "datetime"},
    {"Day", "date"},
    {"Exists", "varname"},
    {"Exp", "number"},
    {"Int", "number"},
    {"Fix", "number"},
    {"Hex", "number"},
    {"Hour", "time"},
    {"Increment", "varname,change"},
    {"InStr", "start,{string1},{string2},{compare}"},
    {"InStrRev", "string1,string2,{start},{compare}"},
    {"IsObject", "expression"},
    {"Join", "list,{delimiter}"},
    {"LCase", "string"},
    {"Left", "string,length"},
    {"Len", "string,{delimiter}"},
    {"List", "list,to,{from}"},
    {"ListBuild", "element,{element},{...}"},
    {"ListExists", "list,position"},
    {"ListFind", "list,value,{start}"},
    {"ListGet", "list,position,{default}"},
    {"ListLength", "list"},
    {"Lock", "varname,{timeout}"},
    {"Log", "number"},
    {"Mid", "string,start,{length}"},
    {"Minute", "time"},
    {"Month", "date"},
    {"MonthName", "month,{abbreviate}"},
    {"Now", ""},
    {"Oct", "number"},
    {"Piece", "varname,delimiter,{from},{to}"},
    {"Replace", "expression,find,replacewith,{start},{count},{compare}"},
    {"Right", "string,length"},
    {"Rnd", "number"},
    {"Round", "expression,{numdecimalplaces}"},
    {"Second", "time"},
    {"Sgn", "number"},
    {"Sin", "number"},
    {"Space", "number"},
    {"Split", "expression,{delimiter},{count},{compare}"},
    {"Sqr", "number"},
    {"StrComp", "string1,string2,{compare}"},
    {"String", "number,character"},
    {"StrReverse", "string1"},
    {"Tan", "number"},
    {"Time", ""},
    {"TimeConvert", "time"},
    {"Timer", ""},
    {"TimeSerial", "hour,minute,second"},
    {"Traverse", "varname,{direction},{target}"},
    {"LTrim", "string"},
    {"RTrim", "string"},
    {"Trim", "string"},
    {"UCase", "string"},
    {"Unlock", "varname"},
    {"WeekdayName", "weekday,{firstdayofweek}"},
    {"WeekdayName", "weekday,{abbreviate},{firstdayofweek}"},
    {"Year", "date"},
};

// The template up to its first optional argument, with "..." for the rest.
QString ShortTemplate(const QString& args) {
    const int brace = args.indexOf(QLatin1Char('{'));
    // "expression,{position}" becomes "expression,...", and "n", which has no brace, stays whole.
    // The cut falls behind the comma, so the dots stand in the place of the next argument.
    return brace < 0 ? args : args.left(brace) + QLatin1String("...");
}

} // namespace

void TCustomFuncInfo::AddFunction(const QString& name, const QString& shortName, const QString& args) {
    // The arguments keep their case, as they are shown and not compared. The last value is the
    // variable mark: 0 here, 1 in AddVariable.
    entries_.push_back({LowerLatin(name), LowerLatin(shortName), args, 0});
}

void TCustomFuncInfo::AddVariable(const QString& name, const QString& shortName) {
    // The argument text stays empty, so a lookup of a variable gives the same answer as one of an
    // unknown name.
    entries_.push_back({LowerLatin(name), LowerLatin(shortName), QString(), 1});
}

// Folds the name asked for and the stored names alike, so case does not matter: "$Piece", "$PIECE"
// and "$p" all lead to "plist,delimiter,{from},{to}". The search runs through the entries in the
// order they were added and stops at the first hit on either name.
QString TCustomFuncInfo::GetArguments(const QString& name) const {
    const QString key = UpperLatin(name);
    for (const TCFunc& f : entries_)
        if (UpperLatin(f.Name) == key || UpperLatin(f.ShortName) == key)
            return f.Args;
    // An unknown name gives an empty text, which callers cannot tell from a function without
    // arguments.
    return {};
}

void TCustomFuncInfo::BuildLists() {
    // Both lists grow by one in each step, so the same index in the two belongs to the same entry.
    // A change that skips or sorts entries in one has to do the same in the other.
    for (const TCFunc& f : entries_) {
        // Variables and functions have their own display patterns; the function's one also takes
        // the shortened arguments.
        itemList_ << (f.IsVariable ? FormatText(text::kItemVar, {f.Name})
                                   : FormatText(text::kItemDictFunction, {f.Name, ShortTemplate(f.Args)}));
        insertList_ << f.ShortName;
    }
}

const QStringList& TCustomFuncInfo::GetItemList() {
    // An empty list stands for "not built yet". A second build would append all entries again, so
    // this check is what keeps them from doubling. With no entries at all, the build runs on each
    // call and adds nothing.
    if (itemList_.isEmpty())
        BuildLists();
    // The caller gets a reference to the member, not a copy, so it is valid no longer than this
    // object.
    return itemList_;
}

const QStringList& TCustomFuncInfo::GetInsertList() {
    // Testing the item list is enough, since both lists are filled in the same loop. Whichever of
    // the two getters is called first does the work for both.
    if (itemList_.isEmpty())
        BuildLists();
    return insertList_;
}

TCacheFuncInfo::TCacheFuncInfo() {
    // A row without a short name passes its full name twice, so the insert list has a usable text
    // for it: $BIT is inserted as "$bit", $ASCII as "$a".
    for (const TFuncRow& r : kCacheFunctions)
        AddFunction(UiText(r.Name), UiText(r.ShortName ? r.ShortName : r.Name), UiText(r.Args));
    // The variables have to follow the functions: in the other order a lookup of "$STACK" would
    // stop at the variable and give no arguments.
    for (const TVarRow& r : kCacheVariables)
        AddVariable(UiText(r.Name), UiText(r.ShortName ? r.ShortName : r.Name));
}

TCacheBasicFuncInfo::TCacheBasicFuncInfo() {
    // Names are folded on the way in, so "DateAdd" is stored, and handed to the display pattern,
    // as "dateadd".
    for (const TBasicRow& r : kBasicFunctions)
        AddFunction(UiText(r.Name), QString(), UiText(r.Args));
}

} // namespace fenrik
