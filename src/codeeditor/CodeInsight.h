#pragma once
// The code templates: named snippets a code editor expands with Ctrl+J, one list per editor
// language, kept in an XML file in the settings folder. The older binary file is merged in once.
// Texts are byte strings in the program's code page, like every other user text.

#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

struct TCodeInsight {
    std::string Name; // compared without regard to case
    std::string Description;
    std::string Code; // "|" marks where the caret goes
};
using TCodeInsightList = std::vector<TCodeInsight>;

// The language numbers of the lists; an editor's language follows its highlighter.
enum TTemplateLanguage : int { clObjectScript = 0, clBasic = 1, clCsp = 2 };

class TCodeInsightAdaptor {
public:
    explicit TCodeInsightAdaptor(std::string fileName) : fileName_(std::move(fileName)) {}

    const std::string& FileName() const { return fileName_; }

    // Appends the file's templates to the lists. A missing file reads nothing; a file that is not
    // well-formed XML reads nothing and answers false with ErrorText.
    bool Load();
    // Writes the three lists, replacing the file only once all of it is written; raises
    // ETarvelUserError when it cannot.
    void Save() const;
    // Merges the older file's templates whose names are new into the ObjectScript list, saves,
    // and only then deletes the older file. A missing file is no error. An unreadable one raises
    // ETarvelUserError and merges nothing; a failed save raises too, keeps the older file (so the
    // next start merges it again) and keeps the merged templates for this run.
    void ImportOldFile(const std::string& fileName);

    // 1 the Basic list, 2 the CSP list, any other value the ObjectScript list.
    TCodeInsightList& ListOf(int language);
    const TCodeInsightList& ListOf(int language) const;
    // The first template of that name, case ignored; -1 when none.
    static int IndexOfName(const std::string& name, const TCodeInsightList& list);
    const TCodeInsight* Find(int language, const std::string& name) const;
    std::string GetCode(int language, const std::string& name) const;
    // Appends a template with its code trimmed of blanks and control characters at both ends. The
    // reference holds until the list grows again.
    TCodeInsight& AddTemplate(TCodeInsightList& list, const std::string& name, const std::string& description,
                              const std::string& code);

    const std::string& ErrorText() const { return errorText_; }

private:
    std::string fileName_;
    TCodeInsightList lists_[3];
    std::string errorText_;
};

// The store as the main window opens it: the template file loaded, then the older file merged
// in, unless the template file could not be read (it is never overwritten then). A failure is
// answered as one text for the user (empty when all went well) and never stops the caller.
std::string OpenCodeTemplates(TCodeInsightAdaptor& store, const std::string& oldFileName);

// The file bytes of both formats, apart from the disk so they are tested and fuzzed alone.
// ReadTemplateXml appends to the store's lists; a root other than "Templates" reads nothing.
bool ReadTemplateXml(std::string_view bytes, TCodeInsightAdaptor& store, std::string& error);
std::string WriteTemplateXml(const TCodeInsightAdaptor& store);
// Records of three strings (name, description, code), each a 32-bit little-endian byte count and
// the bytes; a count past the end is an error and nothing is appended.
bool ReadOldTemplates(std::string_view bytes, TCodeInsightList& list, std::string& error);

} // namespace fenrik
