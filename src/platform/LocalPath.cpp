/*
 * Converts between UTF-8 local paths and code-page text, always by way of QString, and takes paths
 * apart or joins them.
 */
#include "platform/LocalPath.h"

#include "platform/CodePage.h"

#include <QFileInfo>

namespace fenrik {

QString LocalPath(std::string_view path) {
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

std::string LocalPathText(const QString& path) {
    return path.toStdString();
}

// For display only: characters outside the code page turn into '?', so the result may no longer
// name the file.
std::string ShownPath(std::string_view path) {
    return FromQString(LocalPath(path));
}

std::string LocalFileName(std::string_view name) {
    return LocalPathText(ToQString(name));
}

std::string FolderOfPath(std::string_view path) {
    return LocalPathText(QFileInfo(LocalPath(path)).absolutePath());
}

std::string JoinLocalPath(std::string_view folder, std::string_view fileName) {
    std::string out(folder);
    // An empty folder gives the bare file name, not one under the root.
    if (!out.empty() && out.back() != '/' && out.back() != '\\')
        out += '/';
    return out + std::string(fileName);
}

std::string LocalPathExtension(std::string_view path) {
    // Takes what follows the last dot: "a.tar.GZ" gives ".gz".
    const QString suffix = QFileInfo(LocalPath(path)).suffix().toLower();
    return suffix.isEmpty() ? std::string() : "." + LocalPathText(suffix);
}

} // namespace fenrik
