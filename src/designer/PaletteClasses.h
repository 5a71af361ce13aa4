#pragma once
// The palette classes: where each appears on the component palettes, and the classes registered for
// streaming so that the design reader and the generator find classes by name.

#include "designer/ComponentMetadata.h"

#include <set>
#include <string>
#include <vector>

namespace fenrik {

struct TPaletteClassInfo {
    const char* ClassName;
    const char* Extends;
    const char* Page; // empty: not on the palette
    int Position;     // on its page, from 1
    int Glyph;        // in the main window's control images
    bool Web;         // also on the web-form palette
};

// Every palette class, in the order of declaration.
const std::vector<TPaletteClassInfo>& PaletteClasses();
const TPaletteClassInfo* FindPaletteClass(const std::string& className);

struct TPalleteItem {
    std::string ClassName;
    int ImageIndex = -1;
};

struct TPalletePage {
    std::string Caption;
    std::vector<TPalleteItem> Items;
};

// The palette of a form class, of a web form class, and of anything else.
std::vector<TPalletePage> BuildFormPalette();
std::vector<TPalletePage> BuildWebPalette();
std::vector<TPalletePage> BuildEmptyPalette();

// Registrations for streaming, in their order.
const std::vector<std::string>& PaletteUnitRegistrations();   // when the palette classes load
const std::vector<std::string>& GeneratorUnitRegistrations(); // graphic classes of pictures
const std::vector<std::string>& ChartUnitRegistrations();     // the chart pack's classes
const std::vector<std::string>& MainWindowUnregistrations();  // the class library's classes ours replace
const std::vector<std::string>& MainWindowRegistrations();    // at main-window creation (one twice)

// The classes found by name when a design is read or converted.
class TStreamRegistry {
public:
    void Register(const std::string& className);
    void Unregister(const std::string& className);
    bool IsRegistered(const std::string& className) const;
    // The metadata of a registered class; null when it is not registered. Stands for creating a default
    // instance of the class: what a caller learns from one (a collection's item class) is in it.
    const TComponentClassInfo* CreateDefaultInstance(const std::string& className) const;
    std::vector<std::string> Names() const;

private:
    std::set<std::string> FNames; // lower case
    std::vector<std::string> FOrder;
};

// The registry with the palette, generator and chart units loaded.
TStreamRegistry& StreamRegistry();
// The main window's step: the replaced classes out, then its list in.
void RegisterMainWindowClasses(TStreamRegistry& registry);

// Every registration of every list whose class the metadata does not describe, or whose description
// is incomplete (a missing ancestor, property type or event signature); empty when all are complete.
std::vector<std::string> CheckRegistrationMetadata(const TComponentMetadata& metadata,
                                                   const std::vector<std::string>& classNames);

} // namespace fenrik
