#pragma once
// One file format of a model: its reader and its writer in one object, apart from the model and
// apart from the file. Every format the program reads or writes (class CDL text, XML export,
// class and form definition files, the binary project file) is one implementation, so that the
// import and export commands, their tests and their fuzz targets treat all formats alike.
//
// A codec works on the file's bytes (Windows-1251 text, or binary): opening, writing through a
// QSaveFile and choosing the file stay with the caller, so a failed write never leaves half a file
// and a codec is tried without touching the disk.
//
// Failures of the input are expected (a file from elsewhere, cut short, of another version), so
// they are answered, not thrown: false, with a text for the user in ErrorText. A failed Read
// leaves the model as it was; a failed Write leaves bytes as they were. Faults of the program
// itself still raise.

#include <string>
#include <string_view>

namespace fenrik::classmodel {

template <typename TModel> class TFileCodec {
public:
    virtual ~TFileCodec() = default;

    // Fills model from the bytes of a file of this format.
    virtual bool Read(std::string_view bytes, TModel& model) = 0;
    // The model as the bytes of a file of this format.
    virtual bool Write(const TModel& model, std::string& bytes) = 0;
    // Why the last Read or Write failed, naming where in the input when it can; empty after a
    // success.
    virtual std::string ErrorText() const = 0;
};

} // namespace fenrik::classmodel
