#pragma once
// The server's time stamp of a document (class, routine, CSP file) and what it takes to ask for
// it: whether a class exists on the server and has a method, and the conversions between the
// server's $HOROLOG form ("day,seconds") and the ODBC form ("2024-05-02 10:00:00"). The routine
// and CSP editors keep the stamp of what they show; the changed-on-server check compares it.

#include <string>

namespace fenrik {

class TServerRequests;

// The class is compiled on the server. Both class names pass the class-name rule of the server's
// major version first.
bool ServerClassExists(TServerRequests& server, const std::string& className, int majorVersion);
// The class's definition is in the server's class dictionary, compiled or not. From major version
// 5 the dictionary is "%Dictionary.ClassDefinition", below it "%ClassDefinition".
bool ServerClassDefined(TServerRequests& server, const std::string& className, int majorVersion);

// The class's definition on the server has a method of exactly that name. The dictionary class is
// chosen by the version number (major plus minor tenths).
bool ServerClassHasMethod(TServerRequests& server, const std::string& className,
                          const std::string& methodName, double versionNumber, int majorVersion);

// The document's stamp in the ODBC form: a class is named with ".cls" appended, routines and CSP
// files by their names. From version 5 the server's routine manager answers; below it the product's
// project class does when it is installed with a "TS" method; otherwise the stamp is empty.
std::string GetObjectTimeStamp(TServerRequests& server, const std::string& documentName, double versionNumber,
                               int majorVersion);

std::string ServerDateToODBC(TServerRequests& server, const std::string& horolog);
std::string ServerODBCToHorolog(TServerRequests& server, const std::string& odbc);

// The seconds between the times of day of two ODBC stamps, as the server computes them.
int ServerTimeOfDayDistance(TServerRequests& server, const std::string& odbcA, const std::string& odbcB);

} // namespace fenrik
