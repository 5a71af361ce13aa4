// The full save of a class through the server's class-definition objects.

#include "classmodel/ClassSave.h"

#include "classmodel/CacheClass.h"
#include "classmodel/ClassLoader.h"
#include "classmodel/DictionaryWrite.h"
#include "classmodel/Strings.h"
#include "platform/Errors.h"
#include "serverlink/Helpers.h"
#include "serverlink/NameGrammar.h"

namespace fenrik::classmodel {

namespace {

// The class fronts: from major version 5 the dictionary's, below it the older one.
constexpr const char* DictionaryClass = "%Dictionary.ClassDefinition";
constexpr const char* OlderClass = "%ClassDefinition";

void CheckNames(TCacheClass& c, const std::string& var) {
    // Names become literals and variable names of the commands: refuse what does not fit first.
    for (const std::string* name : {&c.Name, &c.OldName})
        if (!name->empty())
            CheckServerName(TServerName::Class, *name);
    CheckServerName(TServerName::Variable, var);
}

} // namespace

bool TClassSaver::Save() {
    TCacheClass& c = cls_;
    c.SetConnection(&server_);
    const std::string var = c.GetServerVarName();
    CheckNames(c, var);

    if (c.HasDesign)
        c.StoreDesignInMethod(true);
    // The extended version's answer gives the major version too.
    c.GetServerVersionEx();
    const bool dictionaryFront = c.GetServerVersion() >= 5;
    const char* front = dictionaryFront ? DictionaryClass : OlderClass;
    const std::string quoted = ServerValueLiteral(c.Name);

    constexpr const char* exprExists = "##class(%s).%%ExistsId(%s)";
    constexpr const char* cmdNew = "s %s=##class(%s).%%New(%s)";
    // The dictionary's front opens without a concurrency lock, as the load does.
    constexpr const char* cmdOpenDictionary = "s %s=##class(%s).%%OpenId(%s,0)";
    constexpr const char* cmdOpenOlder = "s %s=##class(%s).%%OpenId(%s)";
    constexpr const char* exprDeleteClass = "$$Delete^%%apiOBJ(%s)";

    TDictionaryWriter writer(server_, c, var, TWritePass::wpFullSave);
    int done = 0;
    const int total = writer.MemberCount() + 2;
    const auto step = [&] {
        ++done;
        c.DoProgress(text::kSavingClass, ProgressPercent(done, total));
    };
    try {
        const bool exists = server_.GetValue(Format(exprExists, {front, quoted})) != "0";
        if (!exists)
            server_.Execute(Format(cmdNew, {var, front, quoted}));
        else
            server_.Execute(Format(dictionaryFront ? cmdOpenDictionary : cmdOpenOlder, {var, front, quoted}));
        writer.Header(dictionaryFront);
        c.SaveServerObject(var);
        step();
        // A class new to the server holds no members: everything is created.
        if (exists)
            writer.ReadServerMembers();
        writer.Members(step);
        c.SaveServerObject(var);
        writer.SaveStorages();
        step();
        c.CloseServerObject(var);
        writer.RemoveStale();
        // The class under its new name is whole; only now does the old one go.
        if (!c.OldName.empty() && c.OldName != c.Name)
            writer.CheckedCall(Format(exprDeleteClass, {ServerValueLiteral(c.OldName)}), c.OldName,
                               text::kCannotDeleteClass);
    } catch (...) {
        // The first error is the one reported; the variables go when the server still answers.
        try {
            writer.KillTemporaries();
            server_.Kill(var);
        } catch (...) {
        }
        throw;
    }
    writer.KillTemporaries();
    server_.Kill(var);
    c.Modified = false;
    c.OldName = c.Name;
    return true;
}

void TClassSaver::SaveStorages(const std::string& classVar) {
    cls_.SetConnection(&server_);
    TDictionaryWriter(server_, cls_, classVar, TWritePass::wpFullSave).SaveStorages();
}

void TClassSaver::SaveSQLMaps(const std::string& classVar, const std::string& storageVar,
                              const TStorageDefinition& storage) {
    cls_.SetConnection(&server_);
    TDictionaryWriter(server_, cls_, classVar, TWritePass::wpFullSave)
        .SaveSQLMaps(storageVar, storage, false);
}

} // namespace fenrik::classmodel

namespace fenrik {

bool TCacheClass::SaveToServer() {
    return classmodel::TClassSaver(Server(), *this).Save();
}

} // namespace fenrik
