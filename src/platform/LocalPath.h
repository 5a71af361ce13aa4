#pragma once
// Local paths: names of files and folders on this machine travel through the program as UTF-8 byte
// strings (what the file dialogs give and the settings keep), while server names and the texts of
// messages are code-page text. Every conversion between a local path and anything else goes
// through here, so a Windows-1251 name never reaches the file system read as UTF-8.

#include <QString>
#include <string>
#include <string_view>

namespace fenrik {

// The path for Qt's file classes.
QString LocalPath(std::string_view path);
// A path Qt gives, as the program keeps it.
std::string LocalPathText(const QString& path);
// The path as a message shows it, in the code page.
std::string ShownPath(std::string_view path);
// A code-page name (a class, routine, global, CSP file or project) as a file name: two different
// names give two different file names.
std::string LocalFileName(std::string_view name);
// The absolute path of the folder the path lies in.
std::string FolderOfPath(std::string_view path);
// The file name in the folder; a folder that ends in a separator gets no second one.
std::string JoinLocalPath(std::string_view folder, std::string_view fileName);
// The extension with its dot, in lower case; empty when the file name has none.
std::string LocalPathExtension(std::string_view path);

} // namespace fenrik
