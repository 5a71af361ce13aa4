#pragma once
// The form-class generator's walk over a design: every object and property turned into the lines
// of the generated methods, the control properties, the handlers and the named streams, without
// touching the class. The generator applies the result only when the whole design went through,
// so a design refused on one of its lines leaves the class as it was.

#include "classmodel/ClassMembers.h"
#include "designer/ComponentMetadata.h"
#include "designer/DesignModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fenrik {

class TCacheClass;
class TStreamRegistry;

struct TGeneratorWarning {
    std::string Text;
    std::string Method; // the method the warning concerns
};

// What one run of the generator makes of a design.
struct TGeneratedForm {
    struct TControl {
        std::string Name;
        std::string Type; // the server wrapper class
        bool Static = false;
    };
    struct THandler {
        std::string Name;
        const TTypeInfo* Event = nullptr;
    };
    struct TStream {
        std::string Name;
        std::string Bytes;
        std::int32_t StartPos = 0;
        std::int32_t EndPos = 0;
    };

    TStringList Initialization;
    TStringList DestroyLines; // the resource removals, before the closing quit
    std::vector<TControl> Controls;
    std::vector<THandler> Handlers;
    std::vector<TStream> Streams;
    std::vector<TGeneratorWarning> Warnings;
};

struct TGeneratorSettings {
    bool OptimizedInitialization = false;
    bool CreateEventMethods = false;
    int ServerVersion = 5;
    const TStreamRegistry* Registry = nullptr;
    const TComponentMetadata* Metadata = nullptr;
};

// Walks the design (read from text whose lines are designLines, for the positions of binary data
// in the stored design). cls is only read: its properties named like controls are checked. Raises
// EDesignTextError naming the line of a value or name that cannot become code, and ETarvelUserError
// for a picture of an unregistered class.
TGeneratedForm WalkDesign(const TDesign& design, const std::vector<std::string>& designLines,
                          const TCacheClass& cls, const TGeneratorSettings& settings);

// A design string as an ObjectScript literal: the text in double quotes with inner quotes doubled,
// line breaks as "_$c(13,10)_", "_$c(13)_" and "_$c(10)_"; an empty text gives fallback.
std::string DesignStringLiteral(const std::string& text, const std::string& fallback);

} // namespace fenrik
