#pragma once
// One "Class" element of an XML export file: a class model written into it and a new model
// filled from it. The element names are the class dictionary's keywords; writer and reader do
// not cover quite the same fields (the reader takes a few read-only ones, and a few written ones
// come back changed), which XmlClassTest lists field by field.

#include "projects/XmlLayer.h"

namespace fenrik {

class TCacheClass;

// Fills an empty "Class" element, created and placed by the caller in a document or in a text
// being written (TXmlTextWriter), from the model. Storage
// types are compared in the form of the model's server version (asked of the server when the
// model has a connection and does not know it yet); a server error there reaches the caller.
bool XmlExportClass(TXmlParent element, TCacheClass& cls);

// Fills cls, a new model, from the element; unknown child elements are reported into log. The
// model is marked fully loaded, so that saving it removes on the server what the file's class no
// longer has. False, with the reason in errorText, when the element has no name or reading fails;
// the caller then discards the model.
bool XmlImportClass(TXmlElement element, TCacheClass& cls, TXmlLog* log, std::string* errorText = nullptr);

} // namespace fenrik
